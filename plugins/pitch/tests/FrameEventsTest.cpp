// Frames into note events: held notes join, gaps end notes, velocities stay in 1..127.

#include "CHrkFrameList.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

HRKFRAME Frame(long ms, float n1, float s1 = 0.01f, float n2 = 0, float s2 = 0) {
    HRKFRAME f;
    f.note1 = n1;
    f.strength1 = s1;
    f.note2 = n2;
    f.strength2 = s2;
    f.level = 50;
    f.msec = ms;
    f.tick = ms * 2; // 2 ticks per ms keeps the two time lines apart
    return f;
}

CHrkFrameList List(const std::vector<HRKFRAME>& frames) {
    CHrkFrameList list;
    for (const HRKFRAME& f : frames)
        EXPECT_EQ(list.Append(f), 1);
    return list;
}

int NoteOf(const tagEVENT& e) {
    return int((e.msg >> 8) & 0x7F);
}
int VelocityOf(const tagEVENT& e) {
    return int((e.msg >> 16) & 0xFF);
}

constexpr long kGap = 80;

} // namespace

TEST(FrameEvents, NoteHeldOverFiveFramesIsOneEventToTheSixth) {
    const auto events = List({Frame(0, 69.2f), Frame(25, 68.8f), Frame(50, 69), Frame(75, 69),
                              Frame(100, 69), Frame(125, 60)})
                            .GetEvents(3, kGap);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(NoteOf(events[0]), 69);
    EXPECT_EQ(events[0].msg & 0xFF, 0x93u);
    EXPECT_EQ(events[0].tick, 0);
    EXPECT_EQ(events[0].duration, 250);
    EXPECT_EQ(events[0].durationMsec, 125);
    EXPECT_EQ(events[0].flags, 1);
}

TEST(FrameEvents, SilenceBetweenFramesEndsTheNote) {
    // Two notes a second apart with nothing heard between them.
    const auto events =
        List({Frame(0, 60), Frame(25, 60), Frame(1000, 62), Frame(1025, 62), Frame(1050, 64)})
            .GetEvents(0, kGap);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(NoteOf(events[0]), 60);
    EXPECT_EQ(events[0].durationMsec, 25 + kGap);
    EXPECT_EQ(events[0].duration, 2 * (25 + kGap));
    EXPECT_EQ(NoteOf(events[1]), 62);
    EXPECT_EQ(events[1].msec, 1000);
    EXPECT_EQ(events[1].durationMsec, 50);
}

TEST(FrameEvents, VelocitiesStayAudibleAndBelow128) {
    struct Case {
        float strength;
        int velocity;
    };
    // strength x 127 x 30: 0.0001 would give 0 (a silent note-on), 0.05 gives 190 (which wrapped).
    const Case cases[] = {{0.0001f, 1}, {0.01f, 38}, {0.05f, 127}, {10.0f, 127}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strength);
        EXPECT_EQ(NoteVelocity(c.strength), c.velocity);
        const auto events =
            List({Frame(0, 64, c.strength), Frame(25, 64, c.strength)}).GetEvents(0, kGap);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(VelocityOf(events[0]), c.velocity);
    }
}

TEST(FrameEvents, LouderLaterFrameRaisesTheVelocity) {
    const auto events = List({Frame(0, 64, 0.01f), Frame(25, 64, 0.01f), Frame(50, 64, 0.02f),
                              Frame(75, 64, 0.005f)})
                            .GetEvents(0, kGap);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(VelocityOf(events[0]), NoteVelocity(0.02f));
}

TEST(FrameEvents, TwoVoicesAndTheSameNoteInTwoSlots) {
    // Slot 2 repeats slot 1's note: the first voice takes it, the second does not start.
    const auto same =
        List({Frame(0, 60, 0.01f, 60, 0.01f), Frame(25, 60, 0.01f, 60, 0.01f), Frame(50, 0)})
            .GetEvents(0, kGap);
    EXPECT_EQ(same.size(), 2u); // voice 2 starts on the first frame only, then is matched
    const auto chord = List({Frame(0, 57, 0.01f, 64, 0.008f), Frame(25, 57, 0.01f, 64, 0.008f),
                             Frame(50, 57, 0.01f)})
                           .GetEvents(0, kGap);
    ASSERT_EQ(chord.size(), 2u);
    EXPECT_EQ(NoteOf(chord[0]), 57);
    EXPECT_EQ(NoteOf(chord[1]), 64);
    EXPECT_EQ(chord[1].durationMsec, 50);
}

TEST(FrameEvents, MelodySungOffPitchKeepsItsNotes) {
    // A singer some way flat or sharp, one note further off than the rest: each note is named
    // against the singer's own tuning instead of being rounded to the semitone beside it.
    const int notes[] = {60, 62, 64, 65};
    const float flat[] = {-0.38f, -0.45f, -0.55f, -0.40f};
    for (const float sign : {1.0f, -1.0f}) {
        SCOPED_TRACE(sign > 0 ? "flat" : "sharp");
        std::vector<HRKFRAME> frames;
        for (int i = 0; i < 4; ++i) {
            for (int f = 0; f < 8; ++f) {
                const float wobble = f % 2 ? 0.05f : -0.05f;
                frames.push_back(
                    Frame(i * 200 + f * 25, float(notes[i]) + sign * flat[i] + wobble));
            }
        }
        const auto events = List(frames).GetEvents(0, kGap);
        ASSERT_EQ(events.size(), 4u);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(NoteOf(events[size_t(i)]), notes[i]);
    }
}

TEST(FrameEvents, NoFramesNoEvents) {
    EXPECT_TRUE(CHrkFrameList().GetEvents(0, kGap).empty());
    EXPECT_TRUE(List({Frame(0, 60)}).GetEvents(0, kGap).empty());
}

namespace {

HRKFRAME Struck(long ms, float n1, long onset) {
    HRKFRAME f = Frame(ms, n1);
    f.onset = onset;
    return f;
}

// The frames of notes, one every 25 ms from each note's start to its end.
struct Played {
    int note;
    long from;
    long to;
    long onset = -1;
};
std::vector<HRKFRAME> FramesOf(const std::vector<Played>& played) {
    std::vector<HRKFRAME> frames;
    for (const Played& p : played) {
        for (long ms = p.from; ms < p.to; ms += 25)
            frames.push_back(ms == p.from && p.onset >= 0 ? Struck(ms, float(p.note), p.onset)
                                                          : Frame(ms, float(p.note)));
    }
    frames.push_back(Frame(played.back().to, 0));
    return frames;
}

std::vector<std::pair<int, long>> NotesAndStarts(const std::vector<tagEVENT>& events) {
    std::vector<std::pair<int, long>> out;
    for (const tagEVENT& e : events)
        out.emplace_back(NoteOf(e), long(e.msec));
    return out;
}

} // namespace

TEST(FrameEvents, OnsetSplitsARepeatedNoteAndTimesEachStart) {
    // One pitch struck three times without a gap; the onsets fall a little before the frames.
    const auto events = List(FramesOf({{64, 0, 200, 0}, {64, 200, 400, 190}, {64, 400, 500, 385}}))
                            .GetEvents(0, kGap, 60);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(NotesAndStarts(events),
              (std::vector<std::pair<int, long>>{{64, 0}, {64, 190}, {64, 385}}));
    EXPECT_EQ(events[0].durationMsec, 190);
    EXPECT_EQ(events[0].duration, 380);
    EXPECT_EQ(events[1].durationMsec, 195);
    EXPECT_EQ(events[2].tick, 770);
}

TEST(FrameEvents, OnsetJustAfterANoteBeganTimesItWithoutSplitting) {
    // The onset arrives with the second frame of the note it began.
    std::vector<HRKFRAME> frames = FramesOf({{60, 0, 150}, {62, 150, 300}});
    frames[7].onset = 140;
    const auto events = List(frames).GetEvents(0, kGap, 60);
    EXPECT_EQ(NotesAndStarts(events), (std::vector<std::pair<int, long>>{{60, 0}, {62, 140}}));
    EXPECT_EQ(events[0].durationMsec, 140);
}

TEST(FrameEvents, FragmentsOfVibratoAndGlidesAreHeld) {
    struct Case {
        const char* name;
        std::vector<Played> played;
        std::vector<std::pair<int, long>> notes;
    };
    const Case cases[] = {
        // A vibrato that touches the next semitone for one frame: one note.
        {"vibrato", {{67, 0, 200}, {68, 200, 225}, {67, 225, 400}}, {{67, 0}}},
        // A glide through a passing note into the sung one, struck at the glide's start.
        {"glide", {{60, 0, 200}, {63, 200, 250, 200}, {64, 250, 450}}, {{60, 0}, {64, 200}}},
        // A short repeat of the previous pitch after a dropout: joined to it.
        {"dropout", {{62, 0, 200}, {62, 250, 275}}, {{62, 0}}},
        // A fragment between notes of other pitches goes.
        {"lone fragment", {{60, 0, 200}, {71, 200, 225}, {64, 225, 400}}, {{60, 0}, {64, 225}}},
        // A struck note that settles a semitone higher: one note of the settled pitch.
        {"scoop", {{49, 0, 120, 0}, {50, 120, 400}}, {{50, 0}}},
        // A step of a semitone that is struck again stays two notes.
        {"semitone step", {{49, 0, 120, 0}, {50, 120, 400, 118}}, {{49, 0}, {50, 118}}},
        // Notes as long as the shortest stay.
        {"eighths", {{60, 0, 75}, {62, 75, 150}, {60, 150, 225}}, {{60, 0}, {62, 75}, {60, 150}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NotesAndStarts(List(FramesOf(c.played)).GetEvents(0, kGap, 60)), c.notes);
    }
}
