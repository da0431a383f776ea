/*
 * Checks the conversions between MIDI key numbers and note names, and the index of an event's
 * kind. A key is octave times 12 plus its step from C, so "C5" is 60. Tables of worked pairs cover
 * each direction, and a round trip over keys 0 to 127 ties the two together.
 */
#include "common/NoteNames.h"

#include <gtest/gtest.h>

#include <string>

TEST(NoteNames, NumberToNameUsesTheFirstTableAndOctavesFromZero) {
    const struct {
        BYTE key;
        const char* name;
    } cases[] = {{0, "C0"},   {60, "C5"}, {61, "Db5"}, {63, "Eb5"},  {66, "F#5"},  {68, "G#5"},
                 {70, "Bb5"}, {71, "B5"}, {119, "B9"}, {120, "C10"}, {127, "G10"}, {13, "Db1"}};
    for (const auto& c : cases) {
        // The filler makes a missing terminator show. Names such as "F#10" need four characters
        // and the terminator, so five bytes are the least that will do.
        char buffer[5] = {'x', 'x', 'x', 'x', 'x'};
        NoteNumberToName(c.key, buffer);
        EXPECT_EQ(std::string(buffer), c.name) << int(c.key);
    }
}

TEST(NoteNames, NameToNumberReadsFlatsSharpsAndCase) {
    // Without an octave digit the octave is 0, so "Bb" is 10 and "Cx" is 0.
    const struct {
        const char* text;
        int key;
    } cases[] = {{"E4", 52}, {"c#5", 61}, {"Gb3", 42}, {"Db5", 61}, {"C#5", 61},  {"db5", 61},
                 {"DB4", 2}, {"C", 0},    {"a", 9},    {"Bb", 10},  {"G10", 127}, {"F#10", 126},
                 {"Ab0", 8}, {"g#2", 32}, {"B9", 119}, {"Cx", 0},   {"e-", 4}};
    for (const auto& c : cases)
        EXPECT_EQ(int(NoteNameToNumber(c.text)), c.key) << c.text;
}

TEST(NoteNames, NameToNumberRefusesUnknownNamesAndKeysOutOfRange) {
    // Octaves outside 0..10 and keys above 127 are no note, not a wrapped byte.
    for (const char* text :
         {"H3", "", "X", "#5", "G#10", "A10", "B10", "C11", "C-1", "Db-2", "C300", "E99999999999"})
        EXPECT_EQ(int(NoteNameToNumber(text)), 0xFF) << text;
    // 0xFF lies outside 0..127, so it cannot be mistaken for a key.
    EXPECT_EQ(int(NoteNameToNumber(nullptr)), 0xFF);
}

TEST(NoteNames, EveryKeyNameReadsBackToItsKey) {
    for (int key = 0; key < 128; ++key) {
        char buffer[5];
        NoteNumberToName(BYTE(key), buffer);
        EXPECT_EQ(int(NoteNameToNumber(buffer)), key) << buffer;
    }
}

// For type 0 the high half of the status decides, so 0xA3 gives 1 whatever its channel. Other
// types ignore the status, and unknown ones share index 0 with the notes.
TEST(NoteNames, EventKindIndexFollowsTheKindList) {
    const struct {
        BYTE type;
        BYTE status;
        int index;
    } cases[] = {{0, 0x90, 0}, {0, 0x80, 0}, {0, 0xA3, 1}, {0, 0xB0, 2}, {0, 0xCF, 3},
                 {0, 0xD1, 4}, {0, 0xE9, 5}, {0, 0xF0, 0}, {13, 0, 6},   {11, 0x90, 7},
                 {12, 0, 8},   {16, 0, 9},   {17, 0, 10},  {18, 0, 11},  {19, 0, 12},
                 {20, 0, 13},  {65, 0, 0},   {69, 0, 0},   {14, 0, 0},   {21, 0, 0},
                 {1, 0xB0, 0}, {255, 0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(GetEventKindIndex(c.type, c.status), c.index)
            << int(c.type) << " " << int(c.status);
}
