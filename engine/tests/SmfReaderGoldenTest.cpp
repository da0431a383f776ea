// Random Standard MIDI Files against golden fingerprints of the songs they load into: every
// event with its milliseconds, the maps, slots, ends and longest notes stay exactly as the
// reader gave them when the values were taken. The files mix running status, overlapping
// notes, every kind of message, meta events and system exclusive, under tempo changes.

#include "formats/CSMFReader.h"

#include "SmfTestSupport.h"
#include "SongDigest.h"

#include <random>

using namespace smftest;

namespace {

// Builds a file from a seed. All methods draw from one engine, so the bytes depend on how many
// draws are made and in what order: adding, removing or moving a single draw changes what follows
// it, and with it the golden digests.
class RandomSmf {
public:
    explicit RandomSmf(unsigned seed) : m_random(seed) {}

    // Below n.
    std::uint32_t Below(std::uint32_t n) { return std::uint32_t(m_random() % n); }

    Bytes File(int format, int tracks) {
        std::vector<Bytes> chunks;
        // Format 0 puts everything into one chunk and takes no notice of `tracks`. In format 1 the
        // count includes the conductor: 5 means a conductor and four music tracks.
        if (format == 0) {
            chunks.push_back(Conductor(true) + MusicEvents(400, true) + EndOfTrack());
        } else {
            chunks.push_back(Conductor(Below(2) == 0) + EndOfTrack(Below(50)));
            for (int t = 1; t < tracks; ++t)
                chunks.push_back(MusicTrack(t));
        }
        // The division is 96, 216, 336 or 456 ticks a quarter.
        return Smf(format, 96 + int(Below(4)) * 120, chunks);
    }

private:
    // Tempo changes at random gaps from tick 0 on, meters, keys, markers, texts and system
    // exclusive, and with `channels` a few channel events of its own.
    Bytes Conductor(bool channels) {
        Bytes out = Meta(0, 0x03, "Title") + Meta(0, 0x02, "(c)") + Meta(0, 0x51, Tempo());
        out = out + Ev(0, {0xF0, 0x03, 0x41, 0x10, 0xF7});
        for (int i = 0; i < 40; ++i) {
            // At least a quarter of the gaps are 0, so several events often share a tick and their
            // order within it counts too.
            const std::uint32_t delta = Below(4) == 0 ? 0 : Below(900);
            switch (Below(6)) {
            case 0:
                // Values in a braced list are evaluated from left to right, which keeps the draws
                // in a fixed order. The numerator runs from 2 to 7 over a denominator of 4,
                // written as the power 2.
                out = out + Meta(delta, 0x58, std::string{char(2 + Below(6)), char(2), 24, 8});
                break;
            case 1:
                out =
                    out + Meta(delta, 0x59, std::string{char(int(Below(15)) - 7), char(Below(2))});
                break;
            case 2:
                out = out + Meta(delta, 0x06, "mark " + std::to_string(i));
                break;
            case 3:
                // Without channel events this case ends in the tempo branch, so half of the six
                // cases then give a tempo change instead of a third.
                if (channels) {
                    out = out + Ev(delta, {BYTE(0xB0 | Below(16)), 7, BYTE(Below(128))});
                    break;
                }
                [[fallthrough]];
            default:
                out = out + Meta(delta, 0x51, Tempo());
                break;
            }
        }
        return out;
    }

    // Three bytes, highest first. The largest value, 1749999 or 0x1AB3EF, fits into them, and the
    // smallest, 250000, is 240 beats per minute.
    std::string Tempo() {
        const std::uint32_t us = 250000 + Below(1500000);
        return std::string{char(us >> 16), char(us >> 8), char(us)};
    }

    Bytes MusicTrack(int number) {
        Bytes out = Meta(0, 0x03, "Track " + std::to_string(number)) +
                    Meta(0, 0x21, std::string{char(Below(4))});
        out = out + MusicEvents(300 + Below(700), false);
        switch (Below(8)) {
        case 0: // no end-of-track event
            return out;
        case 1: // a damaged tail: a message cut short
            // The velocity byte of the note-on is missing and no end-of-track event follows.
            return out + Ev(5, {0x90, 60});
        default:
            return out + EndOfTrack(Below(200));
        }
    }

    // Channel and system messages with running status; notes left open, doubled and closed
    // by either form of note-off.
    Bytes MusicEvents(std::uint32_t count, bool formatZero) {
        Bytes out;
        // The status byte last in force. 0 equals no status drawn below, so the first channel or
        // system message writes its own.
        BYTE running = 0;
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint32_t delta = Below(3) == 0 ? 0 : Below(240);
            const BYTE channel = BYTE(formatZero ? Below(16) : Below(3));
            // With only twelve keys, notes of the same key often overlap and note-offs often find
            // a note to close.
            const BYTE key = BYTE(48 + Below(12));
            BYTE status = 0;
            Bytes data;
            switch (Below(16)) {
            case 0:
            case 1:
            case 2:
            case 3:
                status = BYTE(0x90 | channel);
                // The velocity starts at 1 because a note-on of velocity 0 is a note-off, which
                // cases 6 and 7 produce on purpose.
                data = {key, BYTE(1 + Below(127))};
                break;
            case 4:
            case 5:
                status = BYTE(0x80 | channel);
                data = {key, 64};
                break;
            case 6:
            case 7:
                status = BYTE(0x90 | channel);
                data = {key, 0};
                break;
            case 8:
                status = BYTE(0xB0 | channel);
                data = {BYTE(Below(120)), BYTE(Below(128))};
                break;
            case 9:
                status = BYTE((Below(2) ? 0xC0 : 0xD0) | channel);
                data = {BYTE(Below(128))};
                break;
            case 10:
                status = BYTE((Below(2) ? 0xE0 : 0xA0) | channel);
                data = {BYTE(Below(128)), BYTE(Below(128))};
                break;
            case 11: {
                static const BYTE system[] = {0xF8, 0xFA, 0xFC, 0xF6, 0xF4, 0xF1, 0xF2};
                status = system[Below(7)];
                // 0xF1 is followed by one data byte and 0xF2 by two; the other statuses in the
                // table have none.
                data = status == 0xF1   ? Bytes{BYTE(Below(128))}
                       : status == 0xF2 ? Bytes{BYTE(Below(128)), BYTE(Below(128))}
                                        : Bytes{};
                break;
            }
            case 12:
                out = out + Ev(delta, {BYTE(Below(2) ? 0xF0 : 0xF7), 0x02, 0x7E, 0xF7});
                // No channel status equals 0xF0, so the next channel message is written with its
                // status byte and never leans on running status across system exclusive. The meta
                // branch sets 0xFF for the same reason.
                running = 0xF0;
                continue;
            case 13:
                if (!formatZero) {
                    static const BYTE metas[] = {0x01, 0x04, 0x05, 0x07, 0x7F, 0x21, 0x06};
                    out = out + Meta(delta, metas[Below(7)], "t" + std::to_string(i));
                    running = 0xFF;
                    continue;
                }
                [[fallthrough]];
            default:
                // These keys lie an octave up, from 60 to 71, while the note-offs above use 48 to
                // 59. The notes started here thus get no note-off and stay open to the end of
                // their track.
                status = BYTE(0x90 | channel);
                data = {BYTE(key + 12), BYTE(1 + Below(127))};
                break;
            }
            AppendVarLen(out, delta);
            // The status byte is left out only when a channel message repeats the one before it;
            // statuses from 0xF0 up are written each time.
            if (status != running || status >= 0xF0)
                out.push_back(status);
            running = status;
            out.insert(out.end(), data.begin(), data.end());
        }
        return out;
    }

    std::mt19937 m_random;
};

struct GoldenCase {
    unsigned seed;
    int format;
    int tracks;
    std::uint64_t digest;
};

class SmfReaderGoldenTest : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(SmfReaderGoldenTest, LoadsTheSongItAlwaysLoaded) {
    const GoldenCase c = GetParam();
    ScratchFolder folder;
    const std::string path = folder.File("random.mid");
    ScratchFolder::WriteBytes(path, RandomSmf(c.seed).File(c.format, c.tracks));
    Song song;
    CSMFReader reader;
    ASSERT_EQ(reader.Load(song.get(), path.c_str(), nullptr, nullptr), 1);
    // On a mismatch the message prints the digest that was found, in the form the table below
    // uses.
    EXPECT_EQ(songdigest::OfSong(*song), c.digest)
        << std::hex << "0x" << songdigest::OfSong(*song) << "ull";
}

INSTANTIATE_TEST_SUITE_P(RandomFiles, SmfReaderGoldenTest,
                         ::testing::Values(GoldenCase{1, 1, 2, 0xddca8ec7a5bf98d7ull},
                                           GoldenCase{2, 1, 5, 0x36fb22599ef311b1ull},
                                           GoldenCase{3, 1, 9, 0xe2b0d217e6fc6e7eull},
                                           GoldenCase{4, 1, 17, 0xc12c22cfb622b6c1ull},
                                           GoldenCase{5, 0, 1, 0xce20686bdb4198a3ull},
                                           GoldenCase{6, 0, 1, 0x7493069c1f2925d7ull},
                                           GoldenCase{7, 1, 3, 0x85d72ce25d8ee381ull},
                                           GoldenCase{8, 0, 1, 0xe778a305de69e69eull}));

} // namespace
