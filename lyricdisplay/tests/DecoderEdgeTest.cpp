// The own decoders on small hand-made files: the limits they keep and the files they refuse.

#include "PictureFixtures.h"

#include "decoders/Dib.h"

using namespace picturefixtures;

namespace {

void Put16(Bytes& b, std::size_t at, std::uint32_t v) {
    b[at] = std::uint8_t(v), b[at + 1] = std::uint8_t(v >> 8);
}

// An 8-bit RLE bitmap of width x height with a grey colour table and the given runs.
Bytes Rle8(std::uint32_t width, std::uint32_t height, const Bytes& runs) {
    Bytes b(54 + 1024, 0);
    b[0] = 'B', b[1] = 'M';
    Put32(b, 10, 54 + 1024);
    Put32(b, 14, 40), Put32(b, 18, width), Put32(b, 22, height);
    Put16(b, 26, 1), Put16(b, 28, 8), Put32(b, 30, 1);
    for (int i = 0; i < 256; ++i)
        b[54 + 4 * i] = b[55 + 4 * i] = b[56 + 4 * i] = std::uint8_t(i);
    b.insert(b.end(), runs.begin(), runs.end());
    return b;
}

// A GIF89a of width x height with a 256-entry grey table, the blocks between table and image,
// the LZW minimum code size and the coded data (one sub-block).
Bytes Gif(std::uint32_t width, std::uint32_t height, const Bytes& blocks, std::uint8_t codeSize,
          const Bytes& data, bool interlaced = false) {
    Bytes b = {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0xF7, 0, 0};
    Put16(b, 6, width), Put16(b, 8, height);
    for (int i = 0; i < 256; ++i)
        b.insert(b.end(), {std::uint8_t(i), std::uint8_t(i), std::uint8_t(i)});
    b.insert(b.end(), blocks.begin(), blocks.end());
    b.insert(b.end(), {0x2C, 0, 0, 0, 0, 0, 0, 0, 0, std::uint8_t(interlaced ? 0x40 : 0)});
    Put16(b, b.size() - 5, width), Put16(b, b.size() - 3, height);
    b.push_back(codeSize);
    b.push_back(std::uint8_t(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    b.insert(b.end(), {0, 0x3B});
    return b;
}

// 9-bit LZW codes packed least significant bit first (the code size stays 9 for short data).
Bytes Codes9(const std::vector<std::uint32_t>& codes) {
    Bytes out;
    std::uint32_t bits = 0, count = 0;
    for (std::uint32_t code : codes) {
        bits |= code << count;
        count += 9;
        while (count >= 8) {
            out.push_back(std::uint8_t(bits));
            bits >>= 8;
            count -= 8;
        }
    }
    if (count)
        out.push_back(std::uint8_t(bits));
    return out;
}

QImage Own(const Bytes& file) {
    return ReadOwn(file);
}

int Grey(const QImage& image, int x, int y) {
    return qRed(image.pixel(x, y));
}

TEST(DecoderEdge, FilesOf53BytesOrLessAreRefused) {
    Bytes file = Rle8(1, 1, {1, 9, 0, 1});
    file.resize(53);
    EXPECT_EQ(LoadOwnImage(file).code, DECODE_SHORT);
    EXPECT_EQ(LoadOwnImage(Bytes(200, 'X')).code, DECODE_SIGNATURE);
}

TEST(DecoderEdge, Rle8RowsArePaddedAndAnEarlyEndOfRowLeavesZeros) {
    // Row 0 (bottom): 5 pixels of 7; row 1: 2 pixels of 9, then end of row.
    const OwnImageResult result = LoadOwnImage(Rle8(5, 2, {5, 7, 0, 0, 2, 9, 0, 0, 0, 1}));
    ASSERT_EQ(result.code, DECODE_OK) << result.error;
    const auto layout = dib::Parse(result.dib);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->rowLength, 8u);
    const QImage image = DibToImage(result.dib);
    EXPECT_EQ(Grey(image, 4, 1), 7); // the bottom row
    EXPECT_EQ(Grey(image, 1, 0), 9);
    EXPECT_EQ(Grey(image, 2, 0), 0);
}

TEST(DecoderEdge, RleRunsBeyondTheRowOrThePictureAreDropped) {
    // A run of 200 in a row of 3, an absolute run past the row, rows beyond the last.
    const QImage image = Own(Rle8(3, 1, {200, 5, 0, 0, 0, 4, 1, 2, 3, 4, 0, 0, 9, 9, 0, 1}));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(Grey(image, 2, 0), 5);
}

TEST(DecoderEdge, TheDeltaEscapeAndMissingEndMarkAreRefused) {
    OwnImageResult result = LoadOwnImage(Rle8(4, 4, {2, 1, 0, 2, 1, 1, 0, 1}));
    EXPECT_EQ(result.code, DECODE_STREAM);
    EXPECT_NE(result.error.find("delta"), std::string::npos);
    result = LoadOwnImage(Rle8(4, 1, {4, 1, 0, 0}));
    EXPECT_EQ(result.code, DECODE_STREAM);
    // An absolute run that claims more bytes than the file holds.
    EXPECT_EQ(LoadOwnImage(Rle8(255, 1, {0, 255, 1, 2})).code, DECODE_STREAM);
}

TEST(DecoderEdge, HeadersThatPointOutsideTheFileAreRefused) {
    const Bytes good = Rle8(2, 1, {2, 3, 0, 1});
    struct Damage {
        std::size_t at;
        std::uint32_t value;
    };
    for (const Damage& d : {Damage{10, 0xFFFFFFF0}, Damage{10, 20}, Damage{14, 0x7FFFFFF0},
                            Damage{18, 0}, Damage{22, 0}, Damage{22, 0x80000000},
                            Damage{18, 0x80000000}, Damage{28, 3}, Damage{30, 3}}) {
        Bytes bad = good;
        Put32(bad, d.at, d.value);
        const OwnImageResult result = LoadOwnImage(bad);
        EXPECT_NE(result.code, DECODE_OK) << "offset " << d.at << " value " << d.value;
        EXPECT_FALSE(result.error.empty());
    }
}

TEST(DecoderEdge, PicturesLargerThanTheDisplayTakesAreRefusedBeforeAllocation) {
    // 32768 x 32768 at 8 bits would be a gigabyte.
    const OwnImageResult result = LoadOwnImage(Rle8(32768, 32768, {0, 1}));
    EXPECT_EQ(result.code, DECODE_MEMORY);
    EXPECT_EQ(LoadOwnImage(Rle8(40000, 1, {0, 1})).code, DECODE_MEMORY);
}

TEST(DecoderEdge, GifWithEightBitCodesDecodesAndOthersAreRefused) {
    // Pixels 10, 20, 10 20 (code 258 = "10 20"), end.
    const Bytes data = Codes9({256, 10, 20, 258, 257});
    QImage image = Own(Gif(4, 1, {}, 8, data));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(Grey(image, 0, 0), 10);
    EXPECT_EQ(Grey(image, 3, 0), 20);
    const OwnImageResult four = LoadOwnImage(Gif(4, 1, {}, 4, data));
    EXPECT_EQ(four.code, DECODE_STREAM);
    EXPECT_NE(four.error.find("8-bit"), std::string::npos);
}

TEST(DecoderEdge, GifCodesNotYetDefinedAreRefused) {
    EXPECT_EQ(LoadOwnImage(Gif(4, 1, {}, 8, Codes9({256, 10, 300, 257}))).code, DECODE_STREAM);
    // Data that ends before the picture is full.
    EXPECT_EQ(LoadOwnImage(Gif(40, 40, {}, 8, Codes9({256, 10, 20}))).code, DECODE_STREAM);
}

TEST(DecoderEdge, AnimationsAreRefusedAndGraphicControlIsPassedOver) {
    const Bytes data = Codes9({256, 10, 20, 30, 40, 257});
    const Bytes control = {0x21, 0xF9, 4, 1, 0, 0, 5, 0, 0x21, 0xFE, 2, 'h', 'i', 0};
    const QImage image = Own(Gif(4, 1, control, 8, data));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(Grey(image, 2, 0), 30);
    const Bytes application = {0x21, 0xFF, 11,  'N', 'E', 'T', 'S', 'C', 'A', 'P',
                               'E',  '2',  '.', '0', 3,   1,   0,   0,   0};
    const OwnImageResult animated = LoadOwnImage(Gif(4, 1, application, 8, data));
    EXPECT_EQ(animated.code, DECODE_STREAM);
}

TEST(DecoderEdge, InterlacedRowsComeInTheirPlaces) {
    // Ten rows of one pixel, sent in pass order 0 8 | 4 | 2 6 | 1 3 5 7 9; pixel = 10 x row.
    const std::vector<std::uint32_t> order = {0, 8, 4, 2, 6, 1, 3, 5, 7, 9};
    std::vector<std::uint32_t> codes = {256};
    for (std::uint32_t row : order)
        codes.push_back(row * 10);
    codes.push_back(257);
    // Eight literal codes add entries up to 265, still 9 bits.
    const QImage image = Own(Gif(1, 10, {}, 8, Codes9(codes), true));
    ASSERT_FALSE(image.isNull());
    for (int y = 0; y < 10; ++y)
        EXPECT_EQ(Grey(image, 0, y), 10 * y) << "row " << y;
}

TEST(DecoderEdge, PcxPalettesComeFromTheHeaderOrTheFilesEnd) {
    // 16 colours in four planes: one pixel of value 0b1010 = 10.
    Bytes pcx(128, 0);
    pcx[0] = 0x0A, pcx[1] = 5, pcx[2] = 1, pcx[3] = 1, pcx[65] = 4;
    Put16(pcx, 66, 2);
    for (int i = 0; i < 16; ++i)
        pcx[16 + 3 * i] = std::uint8_t(i * 10), pcx[17 + 3 * i] = 1, pcx[18 + 3 * i] = 2;
    pcx.insert(pcx.end(), {0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x80, 0x00});
    QImage image = Own(pcx);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.pixel(0, 0), qRgb(100, 1, 2));

    // 256 colours: a run of three pixels of 200, the palette after the 0x0C mark.
    Bytes p8(128, 0);
    p8[0] = 0x0A, p8[1] = 5, p8[2] = 1, p8[3] = 8, p8[65] = 1;
    Put16(p8, 8, 2), Put16(p8, 66, 4);
    p8.insert(p8.end(), {0xC3, 200, 0});
    p8.push_back(0x0C);
    for (int i = 0; i < 256; ++i)
        p8.insert(p8.end(), {std::uint8_t(i), 7, std::uint8_t(255 - i)});
    image = Own(p8);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.pixel(2, 0), qRgb(200, 7, 55));
    p8[p8.size() - 769] = 0x0D; // no mark: no palette
    EXPECT_EQ(LoadOwnImage(p8).code, DECODE_STREAM);
}

TEST(DecoderEdge, PcxScanLinesShorterThanTheWidthAreRefused) {
    Bytes pcx(200, 0);
    pcx[0] = 0x0A, pcx[3] = 8, pcx[65] = 3;
    Put16(pcx, 8, 99), Put16(pcx, 66, 10);
    EXPECT_EQ(LoadOwnImage(pcx).code, DECODE_STREAM);
    pcx[3] = 2; // 2 bits per pixel is not read
    EXPECT_EQ(LoadOwnImage(pcx).code, DECODE_STREAM);
}

TEST(DecoderEdge, LongChainsOfOneColourDecode) {
    // A large picture of one colour makes LZW strings of more than 2048 pixels.
    ScratchFolder folder;
    const int w = 2600, h = 1500;
    std::string ppm = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
    ppm.reserve(ppm.size() + std::size_t(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int i = y == 0 && x < 256 ? x : 0;
            ppm += char(i), ppm += char(255 - i), ppm += char(i / 2);
        }
    ScratchFolder::WriteText(folder.File("long.ppm"), ppm);
    ASSERT_EQ(RunTool("/usr/bin/convert '" + folder.File("long.ppm") + "' -type Palette GIF:'" +
                      folder.File("long.gif") + "'"),
              0);
    const Case c{"long.gif", "", "", Reference::GifToPnm};
    const QImage own = ReadOwn(ScratchFolder::ReadBytes(folder.File("long.gif")));
    ASSERT_FALSE(own.isNull());
    EXPECT_EQ(FirstDifference(own, ReadReference(folder, c)), "");
}

// A few hundred bytes that declare tens of millions of pixels are refused before a pixel is
// made; a large picture whose file can hold it still decodes.
TEST(DecoderEdge, PicturesFarLargerThanTheirFileAreRefusedBeforeTheyAreMade) {
    const OwnImageResult bmp = LoadOwnImage(Rle8(5889, 9472, {0, 1}));
    EXPECT_EQ(bmp.code, DECODE_MEMORY);
    EXPECT_EQ(bmp.error, kPixelsBeyondFile);
    const OwnImageResult gif = LoadOwnImage(Gif(7936, 11892, {}, 8, Codes9({256, 10, 257})));
    EXPECT_EQ(gif.code, DECODE_MEMORY);
    EXPECT_EQ(gif.error, kPixelsBeyondFile);

    EXPECT_EQ(LoadOwnImage(Rle8(2048, 2048, {0, 1})).code, DECODE_OK);
    Bytes held = Rle8(4096, 2048, {});
    for (std::uint32_t row = 0; row < 2048; ++row) { // runs of 255 pixels, then the row's end
        for (int run = 0; run < 17; ++run)
            held.insert(held.end(), {255, std::uint8_t(row)});
        held.insert(held.end(), {0, 0});
    }
    held.insert(held.end(), {0, 1});
    EXPECT_EQ(LoadOwnImage(held).code, DECODE_OK);
}

} // namespace
