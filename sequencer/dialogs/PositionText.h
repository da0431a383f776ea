#pragma once
// The text forms of a song position (measure and beat from 1, tick within the beat from 0) and
// of a tempo, as the editing dialogs show and read them.

#include <records/WinTypes.h>

#include <QString>

class CMusic;

// Reads "measure beat tick" with any run of non-digits between the numbers ("5:2:10",
// "M5 B2 T10", "-5.2.10" alike). A missing or 0 beat is 1, a missing tick 0; a missing or 0
// measure, a measure above 32767, a beat above 99 or a tick above 999 fails. Text after the
// third number is ignored. 1 when valid, else 0 (the outputs are then 0 or partial).
int ParseMeasBeatTick(const char* text, int* measure, int* beat, int* tick);
// The same for the 16-bit positions some dialogs keep.
int ParseMeasBeatTick(const char* text, short* measure, short* beat, short* tick);

// Reads a tempo "digits[.digits]"; blanks anywhere are skipped. 1 and the value, or 0.
int ParseTempoText(const char* text, float* tempo);

// A song position, 1-based measure and beat, tick within the beat.
struct MeasBeatTick {
    int measure = 1;
    int beat = 1;
    int tick = 0;
};

// The display forms of a position.
enum class PositionForm {
    COMPACT, // "%d:%d:%d": copy, cut and paste
    SPACED,  // "%d : %d : %d": ramps
    PADDED,  // "%d:%02d:%03d": go to position, record region, tempo, meter and key entry
    BLANKS,  // "%d:%2d:%3d": from/thru
};

QString FormatPosition(const MeasBeatTick& position, PositionForm form);
// tick as a position of song.
MeasBeatTick TickToPosition(const CMusic& song, long tick);
QString FormatTick(const CMusic& song, long tick, PositionForm form);
// The absolute tick of a parsed (1-based) position of song.
long PositionToTick(const CMusic& song, const MeasBeatTick& position);
// Parses text and converts it to a tick of song; false when the text is not a position.
bool ParseTick(const CMusic& song, const QString& text, long* tick);
