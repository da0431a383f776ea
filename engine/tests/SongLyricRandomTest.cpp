// A random walk of lyric edits on a song's lyric track, with damaged syllables mixed in, checked
// after every step: track order, syllable texts inside the lyric, one change line per prepare
// line and each inside the text, a rebuild that changes nothing more, and line texts that stay
// inside their buffer (the sanitizers watch the reads).

#include "SongFixture.h"
#include "TrackTestSupport.h"

#include <random>
#include <string>
#include <vector>

using namespace tracktest;

namespace {

using SongLyricWalk = SongTest;

// What must hold of a lyric track after any operation.
void ExpectLyricIntact(CTrack& t, int step) {
    SCOPED_TRACE(step);
    ExpectConsistent(t);
    if (!t.HasLyric())
        return;
    const DWORD size = t.GetLyricSize();
    long prepares = 0;
    for (const tagEVENT& e : Events(t)) {
        prepares += e.type == EVT_PREPARE_LINE;
        if (e.type == EVT_LYRIC) {
            ASSERT_LE((e.msg & 0xFFFF) + (e.msg >> 16), size);
        }
    }
    if (t.GetChangeLines() != nullptr) {
        ASSERT_EQ(long(t.GetNumChangeLines()), prepares);
        for (DWORD i = 0; i < t.GetNumChangeLines(); ++i) {
            const DWORD entry = DWORD(t.GetChangeLine(i));
            ASSERT_LE((entry & 0xFFFF) + (entry >> 16), size) << "line " << i;
        }
    }
    // A rebuild of a rebuilt lyric changes nothing.
    const std::string lyric(t.GetLyric(), size);
    const std::vector<tagEVENT> events = Events(t);
    ASSERT_TRUE(t.ReconstructLyric(1));
    ASSERT_EQ(std::string(t.GetLyric(), t.GetLyricSize()), lyric);
    const std::vector<tagEVENT> again = Events(t);
    for (std::size_t i = 0; i < events.size(); ++i) {
        ASSERT_EQ(again[i].msg, events[i].msg) << i;
        ASSERT_EQ(again[i].msg0, events[i].msg0) << i;
    }
    std::vector<char> page(std::size_t(size) * 3 + 1);
    ASSERT_TRUE(t.GenerateLyricText(page.data(), int(page.size())));
}

TEST_F(SongLyricWalk, LyricStaysIntactThroughRandomEdits) {
    CTrack& melody = *AddTrack(1);
    for (long i = 0; i < 200; ++i)
        ASSERT_TRUE(melody.InsertEvent(i * 90 + (i % 3) * 40, 60 + (i % 5) * 40, WORD(0),
                                       DWORD(0x90 | 60 << 8 | 100 << 16), BYTE(EVT_CHANNEL),
                                       BYTE(0), nullptr, 0));
    CTrack& t = *AddTrack(0);
    ASSERT_TRUE(song->SetLyricTrack(0));

    std::mt19937 rng(20261217);
    auto pick = [&rng](long n) { return std::uniform_int_distribution<long>(0, n - 1)(rng); };
    const char* words[] = {"la", "lu/li", "do/re\nmi", "a\r\nb/c", "/x//y/", "long/er\n\n"};
    for (int step = 0; step < 400; ++step) {
        const long count = t.GetNumEvents();
        const long op = pick(12);
        SCOPED_TRACE("operation " + std::to_string(op));
        switch (op) {
        case 0:
        case 1: {
            std::string text = words[pick(6)];
            t.InsertLyric(pick(20000), pick(200), text.data(), nullptr, 1);
            break;
        }
        case 2:
            Insert(t, Event(std::int32_t(pick(20000)), BYTE(EVT_LINE_BREAK + pick(2))));
            break;
        case 3:
            if (count > 0)
                t.DeleteEvent(DWORD(pick(count)), 1);
            break;
        case 4:
            if (count > 0) {
                std::string text = words[pick(6)];
                t.ChangeEventLyricText(DWORD(pick(count)), text.data());
            }
            break;
        case 5: {
            std::string text = words[pick(6)];
            const long tick = pick(20000);
            t.ConvertTextToEvent(tick, pick(2) ? -1 : tick + pick(600), text.data());
            break;
        }
        case 6:
            t.AutoSyncLyric(BYTE(1), pick(20000), pick(2) ? -1 : pick(20));
            break;
        case 7:
            t.AutoArrangeCLPL();
            break;
        case 8:
            t.AutoInsertImageChanges(100L, 10000L, 1L, 3L);
            break;
        case 9:
            t.AutoInsertImageChanges(pick(2000), 2000 + pick(3000));
            break;
        case 10:
            t.DeleteAllImageChanges();
            break;
        case 11:
            // Damage, as a file may bring it: a syllable pointing anywhere, read and then
            // rebuilt as a reader does.
            if (count > 0) {
                const DWORD index = DWORD(pick(count));
                tagEVENT* e = t.GetEvent(index, 1);
                if (e->type == EVT_LYRIC) {
                    e->msg = DWORD(rng());
                    char out[256];
                    ASSERT_LE(t.GetLyric(index, out), 255);
                    ASSERT_TRUE(t.ReconstructLyric(1));
                }
            }
            break;
        }
        ExpectLyricIntact(t, step);
        if (HasFatalFailure())
            return;
    }
}

} // namespace
