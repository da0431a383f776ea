/*
 * Checks the gzip and LZSS codecs and the XOR scrambler that can be laid over their output. Pack
 * and Unpack wrap a codec's two directions: Pack sizes its buffer from the codec's own bound, and
 * Unpack adds guard bytes to catch writes past the end. Inputs come from generators with fixed
 * seeds, so packed sizes and the effect of damage repeat from run to run. Some tests compare exact
 * packed bytes or edit them at fixed offsets, so a change in what a codec writes can break them
 * even if data still round-trips.
 */
#include "formats/CCodec.h"
#include "formats/CGzipCodec.h"
#include "formats/CLzssCodec.h"
#include "formats/Scramble.h"

#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdlib>
#include <random>
#include <string>

namespace {

using Bytes = std::vector<BYTE>;

// The buffer starts at the codec's upper bound and is cut to GetResultSize afterwards, which has
// to be read after Compress since it describes the last result.
Bytes Pack(CCodec& codec, const Bytes& input) {
    Bytes out(codec.GetMaxResultSize(DWORD(input.size())));
    EXPECT_EQ(codec.Compress(out.data(), input.data(), DWORD(input.size()), DWORD(out.size())), 1);
    out.resize(codec.GetResultSize());
    return out;
}

// Unpacks into a buffer of dstLen bytes followed by guard bytes that must stay untouched.
int Unpack(CCodec& codec, const Bytes& packed, DWORD dstLen, Bytes* result = nullptr) {
    // A nonzero fill, so that stray zero bytes written past the end show up as well.
    constexpr BYTE kGuard = 0xA5;
    Bytes out(std::size_t(dstLen) + 64, kGuard);
    int rc = codec.Decompress(out.data(), packed.data(), DWORD(packed.size()), dstLen);
    for (std::size_t i = dstLen; i < out.size(); ++i)
        EXPECT_EQ(out[i], kGuard) << "written past the output at " << i;
    out.resize(dstLen);
    // The buffer is handed over whatever the return code says, so callers check for 1 before they
    // use it.
    if (result)
        *result = out;
    return rc;
}

// The output sequence of mt19937 is fixed by the C++ standard, so a seed gives the same bytes on
// every platform.
Bytes Noise(std::size_t n, unsigned seed) {
    std::mt19937 random(seed);
    Bytes bytes(n);
    for (BYTE& b : bytes)
        b = BYTE(random());
    return bytes;
}

// Text-like data with repeats both near and farther back than the LZSS ring.
Bytes Phrases(std::size_t n) {
    static const std::string words[] = {"la ", "dee ", "da ", "somewhere ", "over the rainbow\n"};
    std::mt19937 random(7);
    Bytes bytes;
    while (bytes.size() < n) {
        // The 5 is the number of entries in words and has to follow it. As the seed is fixed, a
        // shorter result is a prefix of a longer one, apart from nothing but its length.
        const std::string& w = words[random() % 5];
        bytes.insert(bytes.end(), w.begin(), w.end());
    }
    bytes.resize(n);
    return bytes;
}

struct Input {
    const char* name;
    Bytes bytes;
};

// The runs of 17, 18 and 19 bytes sit around the longest LZSS match. A match stores its length
// minus 3 in four bits, so it covers at most 15 + 3 = 18 bytes, and 19 equal bytes are one literal
// plus one full match.
std::vector<Input> RoundTripInputs() {
    Bytes allValues(256);
    for (int i = 0; i < 256; ++i)
        allValues[std::size_t(i)] = BYTE(i);
    Bytes longRun(5000, 0x00);
    Bytes mixed = Noise(3000, 1);
    Bytes phrases = Phrases(9000);
    mixed.insert(mixed.end(), phrases.begin(), phrases.end());
    mixed.insert(mixed.end(), mixed.begin(), mixed.begin() + 3000); // a repeat beyond the ring
    return {
        {"empty", {}},
        {"one byte", {0x42}},
        {"seventeen", Bytes(17, 'x')},
        {"eighteen", Bytes(18, 'A')},
        {"nineteen", Bytes(19, 'A')},
        {"all byte values", allValues},
        {"zero run", longRun},
        {"noise", Noise(20000, 2)},
        {"phrases", Phrases(40000)},
        {"mixed", mixed},
    };
}

TEST(CodecTest, BothKindsRoundTripATableOfInputs) {
    for (int kind : {COMPRESSION_GZIP, COMPRESSION_LZSS}) {
        for (const Input& input : RoundTripInputs()) {
            SCOPED_TRACE(std::string(input.name) + " kind " + std::to_string(kind));
            auto codec = MakeCodec(kind);
            ASSERT_NE(codec, nullptr);
            Bytes packed = Pack(*codec, input.bytes);
            EXPECT_LE(packed.size(), codec->GetMaxResultSize(DWORD(input.bytes.size())));
            // A second codec object does the unpacking, so nothing remembered from packing can
            // help it.
            auto fresh = MakeCodec(kind);
            Bytes unpacked;
            ASSERT_EQ(Unpack(*fresh, packed, DWORD(input.bytes.size()), &unpacked), 1);
            EXPECT_EQ(unpacked, input.bytes);
        }
    }
    // Numbers that stand for no known kind give a null pointer, which callers have to check.
    EXPECT_EQ(MakeCodec(2), nullptr);
    EXPECT_EQ(MakeCodec(-1), nullptr);
}

// Flag byte 0x01 marks the first item as a literal (bit 0 set) and the second as a match (bit 1
// clear). The low nibble of the last byte is 14, so the match is 14 + 3 = 17 bytes long, and the
// other twelve bits name the place of the A. With one byte there to copy from, the unpacker has to
// copy byte by byte and read what it has just written.
TEST(CodecTest, LzssCodesARunAsALiteralAndAMatchIntoItself) {
    CLzssCodec codec;
    EXPECT_EQ(Pack(codec, Bytes(18, 'A')), (Bytes{0x01, 0x41, 0xEE, 0xFE}));
}

TEST(CodecTest, LzssGroupsEightItemsPerFlagByte) {
    CLzssCodec codec;
    Bytes eight = {1, 2, 3, 4, 5, 6, 7, 8};
    Bytes packed = Pack(codec, eight);
    ASSERT_EQ(packed.size(), 9u); // a full group and no extra flag byte
    EXPECT_EQ(packed[0], 0xFF);
    Bytes nine = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // The ninth literal opens a new group, whose flag byte 0x01 has just its lowest bit in use.
    EXPECT_EQ(Pack(codec, nine), (Bytes{0xFF, 1, 2, 3, 4, 5, 6, 7, 8, 0x01, 9}));
}

// Packer and unpacker both start from a ring full of zeros, so ten leading zeros are already a
// match without a literal before them: one flag byte and two match bytes. Changing the starting
// fill on one side would garble such data.
TEST(CodecTest, LzssLeadingZerosMatchTheZeroFilledRing) {
    CLzssCodec codec;
    Bytes packed = Pack(codec, Bytes(10, 0));
    ASSERT_EQ(packed.size(), 3u); // one match from the first byte on
    EXPECT_EQ(packed[0] & 1, 0);
    EXPECT_EQ(packed[2] & 0x0F, 10 - 3);
}

// Noise does not shrink, so 100 bytes cannot fit in 30. The buffer is really 40 bytes long, which
// lets the test see that the last 10 stay untouched.
TEST(CodecTest, CompressRefusesADestinationTooSmall) {
    Bytes input = Noise(100, 3);
    for (int kind : {COMPRESSION_GZIP, COMPRESSION_LZSS}) {
        auto codec = MakeCodec(kind);
        Bytes out(40, 0xA5);
        EXPECT_EQ(codec->Compress(out.data(), input.data(), 100, 30), 0) << kind;
        for (std::size_t i = 30; i < out.size(); ++i)
            EXPECT_EQ(out[i], 0xA5);
    }
    // Twice a tiny input does not hold a gzip member; the bound does.
    CGzipCodec gzip;
    Bytes small = {1, 2, 3};
    Bytes out(gzip.GetMaxResultSize(3));
    // The gzip header and trailer alone take 10 + 8 = 18 bytes, so 6 cannot do.
    EXPECT_EQ(gzip.Compress(out.data(), small.data(), 3, 6), 0);
    EXPECT_EQ(gzip.Compress(out.data(), small.data(), 3, DWORD(out.size())), 1);
}

// The caller has to know the exact unpacked size: one byte fewer or more is an error, just like
// cut or empty input. LZSS has no checksum, so there the size is what gives truncation away.
TEST(CodecTest, DamagedDataIsReportedAndNeverOverrunsTheOutput) {
    Bytes input = Phrases(5000);
    const DWORD n = DWORD(input.size());
    for (int kind : {COMPRESSION_GZIP, COMPRESSION_LZSS}) {
        SCOPED_TRACE(kind);
        auto codec = MakeCodec(kind);
        Bytes packed = Pack(*codec, input);
        // For gzip the cut falls inside the 8-byte trailer, so the packed data itself is whole and
        // the missing check values must be noticed.
        Bytes truncated(packed.begin(), packed.end() - 5);
        EXPECT_EQ(Unpack(*codec, truncated, n), -1);
        EXPECT_EQ(Unpack(*codec, packed, n - 1), -1); // would produce more than recorded
        EXPECT_EQ(Unpack(*codec, packed, n + 1), -1); // short output is never passed on
        EXPECT_EQ(Unpack(*codec, {}, n), -1);
        EXPECT_EQ(Unpack(*codec, packed, n), 1);
    }
}

// Each case changes one byte of a good member while the expected size stays right, so the codec
// has to find the damage in the member itself.
TEST(CodecTest, GzipChecksTheTrailerAndTheHeader) {
    Bytes input = Phrases(3000);
    const DWORD n = DWORD(input.size());
    CGzipCodec codec;
    Bytes packed = Pack(codec, input);
    ASSERT_GE(packed.size(), 18u);
    EXPECT_EQ(Bytes(packed.begin(), packed.begin() + 4), (Bytes{0x1F, 0x8B, 8, 0}));
    EXPECT_EQ(packed[8], 4) << "extra flags: packed at the fastest level";
    EXPECT_EQ(packed[9], 0x0B);

    struct Damage {
        const char* name;
        std::size_t at;
        BYTE xorWith;
    };
    // Offsets count from the end for the trailer, which is a 4-byte CRC followed by a 4-byte
    // length. The header is 10 bytes, so offset 12 is the third byte of the deflate data.
    const Damage damages[] = {
        {"crc", packed.size() - 8, 0x01}, {"length", packed.size() - 4, 0x01}, {"method", 2, 0x01},
        {"reserved flag", 3, 0x20},       {"deflate data", 12, 0xFF},
    };
    for (const Damage& d : damages) {
        Bytes bad = packed;
        bad[d.at] ^= d.xorWith;
        EXPECT_EQ(Unpack(codec, bad, n), -1) << d.name;
    }
}

// What the gzip codec writes is a plain gzip member: zlib's own gzip reader, as any older
// reader of the files, takes it whole and checks its trailer.
TEST(CodecTest, GzipMemberReadsWithAPlainGzipReader) {
    const Bytes input = Phrases(20000);
    CGzipCodec codec;
    const Bytes packed = Pack(codec, input);
    z_stream zs{};
    // Adding 16 to the window bits makes zlib expect a gzip header and trailer and nothing else.
    ASSERT_EQ(inflateInit2(&zs, 16 + MAX_WBITS), Z_OK);
    Bytes out(input.size() + 16);
    zs.next_in = const_cast<Bytef*>(packed.data());
    zs.avail_in = uInt(packed.size());
    zs.next_out = out.data();
    zs.avail_out = uInt(out.size());
    // With Z_FINISH and room for the whole output, a single call has to reach Z_STREAM_END, which
    // zlib returns for gzip once the CRC and length have matched.
    EXPECT_EQ(inflate(&zs, Z_FINISH), Z_STREAM_END);
    EXPECT_EQ(zs.avail_in, 0u) << "one member, nothing after it";
    out.resize(zs.total_out);
    inflateEnd(&zs);
    EXPECT_EQ(out, input);
    EXPECT_LT(packed.size(), input.size() / 2) << "still packed";
}

// Data past the first quarter mebibyte that packs poorly there is stored as it stands, data that
// packs well stays packed: both are one gzip member that unpacks to the input.
TEST(CodecTest, GzipStoresWhatPacksPoorlyAndPacksTheRest) {
    struct Case {
        const char* name;
        Bytes input;
        bool stored;
    } cases[] = {
        {"noise", Noise(700000, 5), true},
        {"phrases", Phrases(700000), false},
        {"phrases then noise",
         [] {
             Bytes bytes = Phrases(300000);
             const Bytes noise = Noise(300000, 6);
             bytes.insert(bytes.end(), noise.begin(), noise.end());
             return bytes;
         }(),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGzipCodec codec;
        const Bytes packed = Pack(codec, c.input);
        if (c.stored) {
            // Allows a tenth of a percent of growth, 700 bytes for 700000, which leaves room for
            // the header, the trailer and the small headers of stored blocks.
            EXPECT_LT(packed.size(), c.input.size() + c.input.size() / 1000);
        } else {
            // For phrases then noise the limit is 450000 of 600000 bytes. The noise takes about
            // 300000 of that however it is coded, so the phrases must shrink to about half or
            // less.
            EXPECT_LT(packed.size(), c.input.size() * 3 / 4);
        }
        Bytes unpacked;
        ASSERT_EQ(Unpack(codec, packed, DWORD(c.input.size()), &unpacked), 1);
        EXPECT_EQ(unpacked, c.input);
        EXPECT_EQ(packed[8], 4) << "the extra flags";
    }
}

// The optional header fields that other gzip writers set are skipped.
TEST(CodecTest, GzipAcceptsNameCommentExtraAndHeaderCrc) {
    Bytes input = Phrases(700);
    CGzipCodec codec;
    Bytes packed = Pack(codec, input);
    Bytes body(packed.begin() + 10, packed.end());
    Bytes header(packed.begin(), packed.begin() + 10);
    // The bits announce a header CRC, an extra field, a name and a comment. The fields must follow
    // in gzip's fixed order, which is extra, name, comment and then the CRC, whatever the order of
    // the bits.
    header[3] = 0x02 | 0x04 | 0x08 | 0x10;
    // A two-byte length, low byte first, and then that many bytes.
    Bytes extra = {3, 0, 'a', 'b', 'c'};
    header.insert(header.end(), extra.begin(), extra.end());
    header.insert(header.end(), {0}); // an empty name
    header.insert(header.end(), {'h', 'i', 0});
    // The header CRC is the low 16 bits of the CRC-32 over all header bytes before it, so it is
    // computed once the optional fields are in place.
    uLong crc = crc32(0L, header.data(), uInt(header.size()));
    header.insert(header.end(), {BYTE(crc), BYTE(crc >> 8)});
    Bytes member = header;
    member.insert(member.end(), body.begin(), body.end());
    Bytes unpacked;
    ASSERT_EQ(Unpack(codec, member, DWORD(input.size()), &unpacked), 1);
    EXPECT_EQ(unpacked, input);
    member[header.size() - 1] ^= 0xFF; // the header's CRC no longer matches
    EXPECT_EQ(Unpack(codec, member, DWORD(input.size())), -1);
}

// Builds a local zip entry: a 30-byte header, a 5-byte name, a 2-byte extra field and the deflate
// data. With a descriptor, flag bit 3 is set, the CRC and both sizes are zero in the header, and
// the real values follow the data behind a signature. A reader then has to find the end of the
// data from the deflate stream itself.
Bytes ZipEntry(const Bytes& deflated, DWORD crc, DWORD size, bool descriptor) {
    Bytes entry = {'P', 'K', 3, 4, 20, 0, BYTE(descriptor ? 8 : 0), 0, 8, 0, 0, 0, 0, 0};
    auto put32 = [&entry](DWORD v) {
        // Zip stores numbers low byte first.
        for (int i = 0; i < 4; ++i)
            entry.push_back(BYTE(v >> (8 * i)));
    };
    put32(descriptor ? 0 : crc);
    put32(descriptor ? 0 : DWORD(deflated.size()));
    put32(descriptor ? 0 : size);
    entry.insert(entry.end(), {5, 0, 2, 0, 's', 'o', 'n', 'g', 's', 0xFF, 0xFF});
    entry.insert(entry.end(), deflated.begin(), deflated.end());
    if (descriptor) {
        put32(0x08074B50);
        put32(crc);
        put32(DWORD(deflated.size()));
        put32(size);
    }
    return entry;
}

TEST(CodecTest, GzipUnpackerTakesADeflatedZipEntry) {
    Bytes input = Phrases(2000);
    const DWORD n = DWORD(input.size());
    CGzipCodec codec;
    Bytes member = Pack(codec, input);
    // Dropping gzip's 10-byte header and 8-byte trailer leaves the bare deflate stream, which is
    // what a zip entry holds.
    Bytes deflated(member.begin() + 10, member.end() - 8);
    DWORD crc = DWORD(crc32(0L, input.data(), n));
    for (bool descriptor : {false, true}) {
        SCOPED_TRACE(descriptor);
        Bytes unpacked;
        ASSERT_EQ(Unpack(codec, ZipEntry(deflated, crc, n, descriptor), n, &unpacked), 1);
        EXPECT_EQ(unpacked, input);
        // The wrong CRC is in the header in one round and in the descriptor in the other, so both
        // places have to be checked.
        EXPECT_EQ(Unpack(codec, ZipEntry(deflated, crc ^ 1, n, descriptor), n), -1);
    }
    Bytes stored = ZipEntry(deflated, crc, n, false);
    // Byte 8 is the low byte of the method field, where 8 means deflate and 0 means stored.
    stored[8] = 0; // a stored entry is not taken
    EXPECT_EQ(Unpack(codec, stored, n), -1);
}

// Scrambles and unscrambles a member, then hands it to the system's gzip tool. The test needs a
// shell and gzip on the path.
TEST(CodecTest, UnscrambledGzipMemberDecodesWithGzip) {
    Bytes input = Phrases(12345);
    CGzipCodec codec;
    Bytes packed = Pack(codec, input);
    seqcore::Scramble(packed.data(), DWORD(packed.size()), seqcore::kNativeScramble,
                      seqcore::kNativeScrambleSize);
    seqcore::Scramble(packed.data(), DWORD(packed.size()), seqcore::kNativeScramble,
                      seqcore::kNativeScrambleSize);
    ScratchFolder folder;
    std::string gz = folder.File("events.gz");
    std::string out = folder.File("events");
    ScratchFolder::WriteBytes(gz, packed);
    ASSERT_EQ(std::system(("gzip -dc '" + gz + "' > '" + out + "'").c_str()), 0);
    EXPECT_EQ(ScratchFolder::ReadBytes(out), input);
}

// XOR with the same table undoes itself, so one function serves both directions. LZSS has no
// checksum, so its refusal of the wrong table rests on the garbled data not unpacking to exactly
// the expected size.
TEST(CodecTest, ScramblingTwiceRestoresAndTheWrongTableIsRejected) {
    Bytes input = Phrases(4000);
    for (int kind : {COMPRESSION_GZIP, COMPRESSION_LZSS}) {
        SCOPED_TRACE(kind);
        auto codec = MakeCodec(kind);
        Bytes packed = Pack(*codec, input);
        Bytes stored = packed;
        seqcore::Scramble(stored.data(), DWORD(stored.size()), seqcore::kNativeScramble,
                          seqcore::kNativeScrambleSize);
        EXPECT_NE(stored, packed);
        Bytes wrong = stored;
        seqcore::Scramble(stored.data(), DWORD(stored.size()), seqcore::kNativeScramble,
                          seqcore::kNativeScrambleSize);
        EXPECT_EQ(stored, packed);
        seqcore::Scramble(wrong.data(), DWORD(wrong.size()), seqcore::kOlderScramble,
                          seqcore::kOlderScrambleSize);
        EXPECT_EQ(Unpack(*codec, wrong, DWORD(input.size())), -1);
    }
}

// The expected bytes come from a plain loop over table[i % size], so a faster scrambler must keep
// its place in the table across spans and in the leftover tail. Length 0 must change nothing.
TEST(CodecTest, ScrambleXorsEachByteWithTheTableByteOfItsPlace) {
    // Lengths around the whole spans the scrambler takes at once, for both tables.
    for (DWORD length : {0u, 1u, 23u, 159u, 160u, 161u, 191u, 192u, 193u, 100003u}) {
        for (bool older : {false, true}) {
            SCOPED_TRACE(testing::Message() << length << (older ? " older" : " native"));
            const BYTE* table = older ? seqcore::kOlderScramble : seqcore::kNativeScramble;
            const std::size_t size =
                older ? seqcore::kOlderScrambleSize : seqcore::kNativeScrambleSize;
            Bytes data(length);
            for (DWORD i = 0; i < length; ++i)
                data[i] = BYTE(i * 131 + 7);
            Bytes expected = data;
            for (DWORD i = 0; i < length; ++i)
                expected[i] ^= table[i % size];
            seqcore::Scramble(data.data(), length, table, size);
            EXPECT_EQ(data, expected);
        }
    }
}

// Random bytes as packed data: every outcome is a clean result, never a write past the output.
TEST(CodecTest, GarbageNeverWritesPastTheOutput) {
    for (unsigned seed = 0; seed < 200; ++seed) {
        // Sizes run from 1 to 600 bytes; seed 100, for instance, gives 1 + 700 % 600 = 101.
        Bytes garbage = Noise(1 + seed * 7 % 600, seed);
        if (seed % 3 == 0 && garbage.size() > 2) {
            garbage[0] = 0x1F; // past the magic, into the header and deflate parsers
            garbage[1] = 0x8B;
            garbage[2] = 8;
        }
        for (int kind : {COMPRESSION_GZIP, COMPRESSION_LZSS}) {
            auto codec = MakeCodec(kind);
            // Asks for 0 to 49 bytes of output, so the guard bytes begin early and an overrun is
            // likely to hit them.
            int rc = Unpack(*codec, garbage, seed % 50);
            EXPECT_TRUE(rc == 1 || rc == -1);
        }
    }
}

} // namespace
