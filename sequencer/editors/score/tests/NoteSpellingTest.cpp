// The note-spelling tables: the static table the click test reads and the drawing table.

#include "editors/score/NoteSpelling.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct SpellCase {
    int key;
    int note;
    int step;
    int code;
};

TEST(NoteSpelling, StaticTableSpellsOnTheHighestScaleStepNotAbove) {
    const SpellCase cases[] = {
        {0, 60, 0, 0},   {0, 61, 0, 1}, {0, 59, -1, 0}, {0, 0, -35, 0}, {0, 72, 7, 0},
        {0, 127, 39, 0}, {1, 66, 3, 0}, {1, 65, 2, 1},  {-1, 70, 6, 0}, {-1, 71, 6, 1},
        {-7, 71, 7, 0},  {7, 72, 6, 0}, {7, 60, -1, 0}, {-2, 63, 2, 0},
    };
    for (const SpellCase& c : cases) {
        const SpellingEntry e =
            NoteSpelling::Row(NoteSpelling::Static(), c.key)[std::size_t(c.note)];
        EXPECT_EQ((std::pair<int, int>{e.step, e.code}), (std::pair<int, int>{c.step, c.code}))
            << "key " << c.key << " note " << c.note;
    }
}

TEST(NoteSpelling, DrawingTableAlternatesSharpsAndFlatsAndFollowsTheKey) {
    const SpellingTable table = NoteSpelling::BuildDrawingTable();
    const SpellCase cases[] = {
        // Key 0: odd octaves C#, Eb, F#, Ab, A#; even octaves Db, D#, Gb, G#, Bb.
        {0, 61, 0, ACC_SHARP},
        {0, 63, 2, ACC_FLAT},
        {0, 66, 3, ACC_SHARP},
        {0, 68, 5, ACC_FLAT},
        {0, 70, 5, ACC_SHARP},
        {0, 49, -6, ACC_FLAT},
        {0, 51, -6, ACC_SHARP},
        {0, 54, -3, ACC_FLAT},
        {0, 56, -3, ACC_SHARP},
        {0, 58, -1, ACC_FLAT},
        {0, 60, 0, ACC_NONE},
        // G major: F# is plain, F needs a natural.
        {1, 66, 3, ACC_NONE},
        {1, 65, 3, ACC_NATURAL},
        // D major: C# plain (from the sharp spelling), C natural.
        {2, 61, 0, ACC_NONE},
        {2, 60, 0, ACC_NATURAL},
        // F major: Bb plain, B natural; E-flat major: Eb and Ab plain.
        {-1, 70, 6, ACC_NONE},
        {-1, 71, 6, ACC_NATURAL},
        {-3, 63, 2, ACC_NONE},
        {-3, 68, 5, ACC_NONE},
        {-3, 64, 2, ACC_NATURAL},
    };
    for (const SpellCase& c : cases) {
        const SpellingEntry e = NoteSpelling::Row(table, c.key)[std::size_t(c.note)];
        EXPECT_EQ((std::pair<int, int>{e.step, e.code}), (std::pair<int, int>{c.step, c.code}))
            << "key " << c.key << " note " << c.note;
    }
    // Every key's scale notes show no sign: the white keys of C and the key's own notes.
    for (int key = -7; key <= 7; ++key)
        for (int note = 24; note < 108; ++note) {
            const SpellingEntry stat =
                NoteSpelling::Row(NoteSpelling::Static(), key)[std::size_t(note)];
            if (stat.code == 0 && std::abs(key) < 6) {
                EXPECT_EQ(NoteSpelling::Row(table, key)[std::size_t(note)].code, ACC_NONE)
                    << "key " << key << " note " << note;
            }
        }
}

TEST(NoteSpelling, KeyAlteredPitchClasses) {
    EXPECT_TRUE(NoteSpelling::IsKeyAltered(1, 6));
    EXPECT_FALSE(NoteSpelling::IsKeyAltered(1, 1));
    EXPECT_TRUE(NoteSpelling::IsKeyAltered(2, 1));
    EXPECT_TRUE(NoteSpelling::IsKeyAltered(-1, 10));
    EXPECT_FALSE(NoteSpelling::IsKeyAltered(0, 6));
}

} // namespace
