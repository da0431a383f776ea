#pragma once
// How the score spells a MIDI note: its staff step counted in diatonic steps from middle C
// (note 60 = step 0, 72 = step 7) and the accidental drawn with it. A table has one row per key
// signature, -7 (seven flats) to +7 (seven sharps), of 128 entries.
//
// The static table spells every note on the highest step of the key's scale not above it (code
// 1 a semitone higher); the click test compares its steps. The drawing table starts from the
// key-0 row with alternating sharps and flats and derives each key's row from the one before
// by the key's sharps or flats, so that notes of the scale show no sign and others a sharp,
// flat or natural.

#include <array>
#include <cstdint>

enum Accidental : std::int8_t {
    ACC_NONE = 0,
    ACC_SHARP = 1,
    ACC_FLAT = -1,
    ACC_NATURAL = 2,
};

struct SpellingEntry {
    std::int8_t step = 0;
    std::int8_t code = ACC_NONE;

    bool operator==(const SpellingEntry&) const = default;
};

using SpellingRow = std::array<SpellingEntry, 128>;
using SpellingTable = std::array<SpellingRow, 15>;

namespace NoteSpelling {

// Pitch classes of the key-signature accidentals in the order they are added.
inline constexpr std::array<int, 7> kSharpOrder{5, 0, 7, 2, 9, 4, 11};
inline constexpr std::array<int, 7> kFlatOrder{11, 4, 9, 2, 7, 0, 5};

// The static table (row key + 7).
const SpellingTable& Static();
// The table the score draws with, built from the static key-0 row.
SpellingTable BuildDrawingTable();
// The row of a key, clamped to -7 .. 7.
inline const SpellingRow& Row(const SpellingTable& table, int key) {
    return table[std::size_t((key < -7 ? -7 : key > 7 ? 7 : key) + 7)];
}
// Whether candidate lies less than two staff steps from guess in the static row of key.
bool CloseOnStaff(int key, int guess, int candidate);
// Whether the pitch class is one the key alters (its sharps' pitch classes + 1, or its flats'
// pitch classes - 1), which a restored key sign shows.
bool IsKeyAltered(int key, int pitchClass);

} // namespace NoteSpelling
