/*
 * Converts between key numbers and names by splitting a key into pitch (key % 12) and octave (key
 * / 12). Both directions share the name tables; reading also accepts the other spelling of the
 * black keys. Event kinds are mapped separately, from type and status.
 */
#include "NoteNames.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace {

// Between them, one flat and one sharp name for every black key; names are written from the
// first table.
constexpr char kNamesOut[12][3] = {"C", "Db", "D", "Eb", "E", "F", "F#", "G", "G#", "A", "Bb", "B"};
constexpr char kNamesOther[12][3] = {"C",  "C#", "D",  "D#", "E",  "F",
                                     "Gb", "G",  "Ab", "A",  "A#", "B"};

constexpr int kHighestOctave = 10;

bool SameName(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        if (std::tolower(static_cast<unsigned char>(*a)) !=
            std::tolower(static_cast<unsigned char>(*b)))
            return false;
    }
    // Both must end together, otherwise "C" would match "C#".
    return *a == *b;
}

// The decimal octave at text; 0 when it is missing or unreadable, -1 when it is out of range.
int ReadOctave(const char* text) {
    char* end = nullptr;
    const long octave = std::strtol(text, &end, 10);
    // Nothing was read, so a bare "E" means octave 0; digits followed by other text still count.
    if (end == text)
        return 0;
    return octave < 0 || octave > kHighestOctave ? -1 : static_cast<int>(octave);
}

} // namespace

void NoteNumberToName(BYTE key, char* buffer) {
    // Key 61 is pitch 1, octave 5: "Db5". The longest names have four characters, which with the
    // terminator fill the 5 bytes.
    std::snprintf(buffer, 5, "%s%d", kNamesOut[key % 12], key / 12);
}

const char* NoteLabelTable() {
    // Built once, at the first call; the slot of key 60 starts at byte 300.
    static const std::array<char, 128 * 5> table = [] {
        std::array<char, 128 * 5> labels{};
        for (int key = 0; key < 128; ++key)
            NoteNumberToName(BYTE(key), &labels[std::size_t(key) * 5]);
        return labels;
    }();
    return table.data();
}

BYTE NoteNameToNumber(const char* text) {
    if (text == nullptr || text[0] == '\0')
        return 0xFF;
    char name[3] = {text[0], '\0', '\0'};
    const char* octaveText = text + 1;
    // Only the second character can be an accidental, so "b3" is B and "bb3" is B flat.
    if (text[1] == 'b' || text[1] == '#') {
        name[1] = text[1];
        octaveText = text + 2;
    }
    const int octave = ReadOctave(octaveText);
    if (octave < 0)
        return 0xFF;
    for (int pitch = 0; pitch < 12; ++pitch) {
        if (SameName(name, kNamesOut[pitch]) || SameName(name, kNamesOther[pitch])) {
            const int key = pitch + 12 * octave;
            // "G10" gives 7 + 120 = 127, the highest key; "G#10" gives 128 and is refused.
            return key > 127 ? 0xFF : static_cast<BYTE>(key);
        }
    }
    return 0xFF;
}

int GetEventKindIndex(BYTE type, BYTE status) {
    switch (type) {
    case 0:
        // The low four bits hold the MIDI channel, which does not matter to the kind.
        switch (status & 0xF0) {
        case 0xA0:
            return 1;
        case 0xB0:
            return 2;
        case 0xC0:
            return 3;
        case 0xD0:
            return 4;
        case 0xE0:
            return 5;
        default:
            return 0;
        }
    case 13:
        return 6;
    case 11:
        return 7;
    case 12:
        return 8;
    case 16:
    case 17:
    case 18:
    case 19:
    case 20:
        // Types 16 to 20 become 9 to 13, following on from the 8 above.
        return type - 7;
    default:
        return 0;
    }
}
