#include "common/MidiInputRelay.h"

#include "seqcore/CMusic.h"

#include "platform/GuiThread.h"

#include <QMetaObject>

#include <utility>

MidiInputRelay::MidiInputRelay(CMusic* song, Handler handler, QObject* parent)
    : QObject(parent), m_song(song), m_handler(std::move(handler)) {
    m_key = m_song->RegisterCallback(MCB_MIDI_INPUT, &MidiInputRelay::InputProc, this);
}

MidiInputRelay::~MidiInputRelay() {
    // Returns once the input thread has left the procedure; what it posted before dies with
    // this object's pending events.
    if (m_key >= 0) {
        m_song->UnregisterCallback(m_key);
    }
}

// On the MIDI-input thread: copy, post, return.
BOOL MidiInputRelay::InputProc(int, DWORD mask, void* user, MCBPARAM p1, MCBPARAM p2, MCBPARAM p3) {
    auto* relay = static_cast<MidiInputRelay*>(user);
    if (!(mask & MCB_MIDI_INPUT)) {
        return TRUE;
    }
    MidiInput input;
    if (p1 & 2) {
        if (p2 == 0) {
            return TRUE;
        }
        const auto* data = reinterpret_cast<const BYTE*>(p2);
        input.isLong = true;
        input.bytes.assign(data, data + p3);
    } else {
        input.shortMessage = DWORD(p2);
        input.timeStamp = DWORD(p3);
    }
    QMetaObject::invokeMethod(
        relay,
        [relay, input = std::move(input)] {
            platform::AssertGuiThread("MidiInputRelay's handler");
            relay->m_handler(input);
        },
        Qt::QueuedConnection);
    return TRUE;
}
