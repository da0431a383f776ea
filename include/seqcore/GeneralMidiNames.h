#pragma once
// The names of the 128 General MIDI level 1 programs as the sequencer shows them: the program
// number from 0, a point, a blank and the name ("0. Acoustic Grand Piano").

namespace seqcore {

inline constexpr int GM_PROGRAMS = 128;

// The name of `program` (0 to 127); an empty text for any other number.
const char* GeneralMidiProgramName(int program);

} // namespace seqcore
