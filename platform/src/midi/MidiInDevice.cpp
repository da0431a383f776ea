/*
 * Parses a stream of MIDI bytes into short and system-exclusive messages for one handler. Open
 * sets the handler, Start lets input through, and Receive drops bytes outside that span. m_control
 * puts the opening, closing, starting and stopping calls in sequence and is taken before m_mutex,
 * which guards the handler and the parser's state. The handler runs with m_mutex held, so a slow
 * one holds up the other calls.
 */
#include "platform/MidiInDevice.h"

#include "platform/Clock.h"

namespace platform {

bool MidiInDevice::IsOpen() const {
    std::lock_guard lock(m_mutex);
    return m_handler != nullptr;
}

bool MidiInDevice::IsStarted() const {
    std::lock_guard lock(m_mutex);
    return m_started;
}

int MidiInDevice::Open(MidiInHandler* handler) {
    if (!handler) {
        return MIDI_INVALID_PARAM;
    }
    std::lock_guard control(m_control);
    if (IsOpen()) {
        return MIDI_ERROR;
    }
    // The handler is still null here, so input that arrives while the device opens is dropped, and
    // a failure leaves the device closed.
    if (int result = DoOpen(); result != MIDI_OK) {
        return result;
    }
    std::lock_guard lock(m_mutex);
    m_handler = handler;
    m_started = false;
    ClearPartial();
    return MIDI_OK;
}

int MidiInDevice::Close() {
    std::lock_guard control(m_control);
    {
        std::lock_guard lock(m_mutex);
        if (!m_handler) {
            return MIDI_NOT_OPEN;
        }
        m_handler = nullptr;
        m_started = false;
        ClearPartial();
    }
    // Outside the state lock: closing may wait for the input thread, which may be waiting
    // for that lock to find that the device is closed.
    return DoClose();
}

int MidiInDevice::Start() {
    std::lock_guard control(m_control);
    std::lock_guard lock(m_mutex);
    if (!m_handler) {
        return MIDI_NOT_OPEN;
    }
    // A second Start changes nothing, so time stamps keep counting from the first; after a Stop
    // they begin again at 0.
    if (!m_started) {
        m_started = true;
        m_startMs = SystemClock().NowMs();
        ClearPartial();
    }
    return MIDI_OK;
}

int MidiInDevice::Stop() {
    std::lock_guard control(m_control);
    std::lock_guard lock(m_mutex);
    if (!m_handler) {
        return MIDI_NOT_OPEN;
    }
    m_started = false;
    ClearPartial();
    return MIDI_OK;
}

int MidiInDevice::Reset() {
    return Stop();
}

void MidiInDevice::ClearPartial() {
    m_runningStatus = 0;
    m_dataCount = 0;
    m_inLong = false;
    m_longOverflow = false;
    m_long.clear();
}

void MidiInDevice::Receive(const std::uint8_t* bytes, std::size_t length) {
    std::lock_guard lock(m_mutex);
    if (!m_started || !m_handler) {
        return;
    }
    // Milliseconds since Start; 32 bits hold about 49.7 days.
    const auto timeMs = std::uint32_t(SystemClock().NowMs() - m_startMs);
    for (std::size_t i = 0; i < length; ++i) {
        Parse(bytes[i], timeMs);
    }
}

void MidiInDevice::Parse(std::uint8_t byte, std::uint32_t timeMs) {
    if (byte >= 0xF8) { // real time: at once, even inside another message
        m_handler->OnMidiShort(byte, timeMs);
        return;
    }
    if (byte == 0xF0) {
        ClearPartial();
        m_inLong = true;
        m_long.push_back(byte);
        return;
    }
    if (byte == 0xF7) {
        // An end byte without a beginning, or after an overflow, delivers nothing but still clears
        // the state.
        if (m_inLong && !m_longOverflow) {
            m_long.push_back(byte);
            m_handler->OnMidiLong(m_long.data(), m_long.size(), timeMs);
        }
        ClearPartial();
        return;
    }
    if (byte & 0x80) { // any other status ends an unfinished system-exclusive message
        ClearPartial();
        if (MidiShortMessageLength(byte) == 1) {
            m_handler->OnMidiShort(byte, timeMs);
        } else {
            m_runningStatus = byte;
        }
        return;
    }
    if (m_inLong) {
        // Keeps one place free for the closing 0xF7, so a delivered message has at most
        // MAX_LONG_MESSAGE bytes. A longer one is dropped whole, not cut.
        if (m_long.size() + 1 >= MAX_LONG_MESSAGE) {
            m_longOverflow = true;
        } else {
            m_long.push_back(byte);
        }
        return;
    }
    if (!m_runningStatus) {
        return; // a stray data byte
    }
    m_data[m_dataCount++] = byte;
    // Adding 1 counts the status byte: a note-on of length 3 goes on waiting after one data byte
    // and is complete after two.
    if (m_dataCount + 1 < MidiShortMessageLength(m_runningStatus)) {
        return;
    }
    // The status is the low byte, so 90 3C 40 becomes 0x403C90. The second data byte is left out
    // of two-byte messages, where m_data[1] may be a leftover.
    const std::uint32_t message = m_runningStatus | std::uint32_t(m_data[0]) << 8 |
                                  (m_dataCount > 1 ? std::uint32_t(m_data[1]) << 16 : 0);
    // The status stays, so further data bytes form a new message: 3E 40 next gives 0x403E90.
    m_dataCount = 0;
    if (m_runningStatus >= 0xF0) { // system common messages set no running status
        m_runningStatus = 0;
    }
    m_handler->OnMidiShort(message, timeMs);
}

} // namespace platform
