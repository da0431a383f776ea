#pragma once
// Carries what arrives on a song's MIDI inputs from the input thread to the GUI thread.
//
// The relay registers an MCB_MIDI_INPUT procedure on the song. On the input thread it copies the
// short message or the system-exclusive bytes and posts them to itself (a queued call); the
// handler then runs on the GUI thread, where it may touch windows and edit the song. The input
// thread never waits for the GUI thread. Inputs still queued when the relay is destroyed are
// dropped, so the handler never runs after the relay is gone.
//
// Make and destroy the relay on the GUI thread; the song must outlive it.

#include "records/WinTypes.h"
#include "seqcore/MusicCallback.h"

#include <QObject>

#include <functional>
#include <vector>

class CMusic;

struct MidiInput {
    // True for a system-exclusive dump (bytes), false for a short message.
    bool isLong = false;
    // The short message packed as the input gives it (status in the low byte).
    DWORD shortMessage = 0;
    // The short message's time stamp in milliseconds since its device started.
    DWORD timeStamp = 0;
    std::vector<BYTE> bytes;
};

class MidiInputRelay : public QObject {
public:
    using Handler = std::function<void(const MidiInput&)>;

    MidiInputRelay(CMusic* song, Handler handler, QObject* parent = nullptr);
    ~MidiInputRelay() override;

    MidiInputRelay(const MidiInputRelay&) = delete;
    MidiInputRelay& operator=(const MidiInputRelay&) = delete;

    // False when the song's callback list could not take the procedure.
    bool IsListening() const { return m_key >= 0; }

private:
    static BOOL InputProc(int key, DWORD mask, void* user, MCBPARAM p1, MCBPARAM p2, MCBPARAM p3);

    CMusic* m_song;
    Handler m_handler;
    int m_key = -1;
};
