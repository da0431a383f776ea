/*
 * Computes the two spelling tables and answers staff-distance and key-signature questions. The
 * static table comes from a search over the steps of each key's scale. The drawing table takes
 * over its key-0 row and then works outward one sharp or flat at a time, so each row needs its
 * inner neighbour finished first.
 */
#include "editors/score/NoteSpelling.h"

#include <cstdlib>

namespace {

// Pitch class of each diatonic step C D E F G A B.
constexpr std::array<int, 7> kWhite{0, 2, 4, 5, 7, 9, 11};

// Rounds down where plain division would round towards zero: -1 / 7 gives -1, so step -1 becomes
// degree 6 of the octave below, the B at 59.
int FloorDiv(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// The sounding pitch of a staff step in a key (the key's sharps raise, its flats lower).
int StepPitch(int step, int key) {
    const int octave = FloorDiv(step, 7);
    const int degree = step - octave * 7;
    int pitch = 60 + octave * 12 + kWhite[std::size_t(degree)];
    // In key 1, step 3 is F at 65 and becomes 66. The key must lie within -7..7, as it indexes the
    // order arrays.
    for (int i = 0; i < std::abs(key); ++i) {
        const int altered = key > 0 ? NoteSpelling::kSharpOrder[std::size_t(i)]
                                    : NoteSpelling::kFlatOrder[std::size_t(i)];
        if (altered == kWhite[std::size_t(degree)])
            pitch += key > 0 ? 1 : -1;
    }
    return pitch;
}

SpellingTable MakeStatic() {
    SpellingTable table{};
    for (int key = -7; key <= 7; ++key) {
        SpellingRow& row = table[std::size_t(key + 7)];
        // Step -36 is a B at pitch -1, or 0 or -2 once a key alters it, so the search starts at or
        // below note 0 in every key. Notes rise, so step never has to go back.
        int step = -36;
        for (int note = 0; note < 128; ++note) {
            while (StepPitch(step + 1, key) <= note)
                ++step;
            row[std::size_t(note)] = {std::int8_t(step), std::int8_t(note - StepPitch(step, key))};
        }
    }
    return table;
}

} // namespace

namespace NoteSpelling {

const SpellingTable& Static() {
    static const SpellingTable table = MakeStatic();
    return table;
}

SpellingTable BuildDrawingTable() {
    SpellingTable table{};
    SpellingRow& base = table[7];
    base = Static()[7];
    bool flip = true;
    for (int note = 0; note < 128; ++note) {
        SpellingEntry& e = base[std::size_t(note)];
        if (e.code != ACC_SHARP)
            continue;
        // The first sharp turns flat, the next stays. An octave has five such notes, so the
        // pattern swaps between octaves: note 1 is a flat, note 13 a sharp.
        if (flip)
            e = {std::int8_t(e.step + 1), ACC_FLAT};
        flip = !flip;
    }
    for (int sign : {1, -1}) {
        const auto& order = sign > 0 ? kSharpOrder : kFlatOrder;
        for (int n = 1; n <= 7; ++n) {
            const SpellingRow& source = table[std::size_t(7 + sign * (n - 1))];
            SpellingRow& row = table[std::size_t(7 + sign * n)];
            for (int note = 0; note < 128; ++note) {
                const SpellingEntry src = source[std::size_t(note)];
                const int q = note % 12;
                SpellingEntry out = src;
                for (int i = 0; i < n; ++i) {
                    const int altered = order[std::size_t(i)];
                    if (q == altered) {
                        out = {src.step, ACC_NATURAL};
                        break;
                    }
                    // The scale's own note: a sharp key's raised step, a flat key's lowered one.
                    if ((sign > 0 && q == altered + 1) || (sign < 0 && q + 1 == altered)) {
                        // In key 1, note 66 comes in as a flat on step 4 and leaves as a plain
                        // step 3.
                        if (src.code == ACC_SHARP)
                            out = {std::int8_t(src.step + (sign > 0 ? 0 : 1)), ACC_NONE};
                        else if (src.code == ACC_FLAT)
                            out = {std::int8_t(src.step - (sign > 0 ? 1 : 0)), ACC_NONE};
                        break;
                    }
                }
                row[std::size_t(note)] = out;
            }
        }
    }
    return table;
}

bool CloseOnStaff(int key, int guess, int candidate) {
    const SpellingRow& row = Row(Static(), key);
    return std::abs(row[std::size_t(candidate)].step - row[std::size_t(guess)].step) < 2;
}

bool IsKeyAltered(int key, int pitchClass) {
    for (int i = 0; i < std::abs(key) && i < 7; ++i) {
        // Adding 12 keeps the remainder positive for pitch class 0.
        if (key > 0 && (pitchClass - 1 + 12) % 12 == kSharpOrder[std::size_t(i)])
            return true;
        if (key < 0 && (pitchClass + 1) % 12 == kFlatOrder[std::size_t(i)])
            return true;
    }
    return false;
}

} // namespace NoteSpelling
