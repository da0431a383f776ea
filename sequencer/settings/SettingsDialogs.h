#pragma once
// The song window's settings sheets and small dialogs, one entry each: it runs the sheet or
// dialog modally over the document's song with parent as owner, and then does what the song
// window does after it (writing "Config.ini", telling the views). Each returns the run's
// result, IDOK or IDCANCEL.
//
// GUI thread.

#include <records/WinTypes.h>

class COstraDoc;
class QWidget;

// The output and input devices of the song's ports (command 106, and at start-up when the
// first song has no output port). A playing song pauses for the sheet and plays on after it;
// after OK every song sends its set-up again and the views hear of a new song.
int SelectMIDIDevices(COstraDoc& document, QWidget* parent);

// The play timer (command 32869); after OK the timer goes to "Config.ini".
int RunProgramSettings(COstraDoc& document, QWidget* parent);

// The song's record channel table (command 32844); after OK the song's options go to
// "Config.ini".
int RunRecordSettings(COstraDoc& document, QWidget* parent);

// Metronome, synchronisation and options of the song (command 32868); after OK the song's
// options go to "Config.ini".
int RunSongSettings(COstraDoc& document, QWidget* parent);

// The song's timebase (command 32834): after OK with another timebase, ChangeTimebase.
int RunTimebase(COstraDoc& document, QWidget* parent);

// Gives the song a new timebase. Its ticks, position, From and Thru are rescaled once, by the
// song; the tracks are then seated again at the position, and the views updated. A playing
// song pauses for it and plays on. False when the song refused the timebase.
bool ChangeTimebase(COstraDoc& document, WORD timebase);

// The song's MIDI echo (command 32880); the dialog writes the options to "Config.ini" itself.
int RunEcho(COstraDoc& document, QWidget* parent);

// The song's SoundFont banks and synth mode (command 32792).
int RunSoundFontBanks(COstraDoc& document, QWidget* parent);
