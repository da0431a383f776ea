/*
 * Shares one output device among several users by counting opens: the first Open and the last
 * Close reach the device itself. One mutex covers the count and the device calls, so messages from
 * several threads go out one after another.
 */
#include "platform/MidiOutDevice.h"

namespace platform {

// The length includes the status byte; 0 marks data bytes and the system-exclusive bytes 0xF0 and
// 0xF7. The channel is masked off first, so 0x93 counts as 0x90 and gives 3.
int MidiShortMessageLength(std::uint8_t status) {
    if (status < 0x80) {
        return 0;
    }
    switch (status & 0xF0) {
    case 0xC0:
    case 0xD0:
        return 2;
    case 0xF0:
        break;
    default:
        return 3;
    }
    switch (status) {
    case 0xF0:
    case 0xF7:
        return 0;
    case 0xF1:
    case 0xF3:
        return 2;
    case 0xF2:
        return 3;
    default:
        return 1;
    }
}

bool MidiOutDevice::IsOpen() const {
    std::lock_guard lock(m_mutex);
    return m_openCount > 0;
}

int MidiOutDevice::Open() {
    std::lock_guard lock(m_mutex);
    if (m_openCount == 0) {
        if (int result = DoOpen(); result != MIDI_OK) {
            return result;
        }
    }
    ++m_openCount;
    return MIDI_OK;
}

int MidiOutDevice::Close() {
    std::lock_guard lock(m_mutex);
    if (m_openCount == 0) {
        return MIDI_NOT_OPEN;
    }
    if (m_openCount == 1) {
        // On failure the count stays at 1, so the device remains open and Close can be tried
        // again.
        if (int result = DoClose(); result != MIDI_OK) {
            return result;
        }
    }
    --m_openCount;
    return MIDI_OK;
}

int MidiOutDevice::SendShort(std::uint32_t message) {
    std::lock_guard lock(m_mutex);
    if (m_openCount == 0) {
        return MIDI_NOT_OPEN;
    }
    // The status sits in the low byte: 0x403C90 has status 0x90.
    if (MidiShortMessageLength(std::uint8_t(message & 0xFF)) == 0) {
        return MIDI_INVALID_PARAM;
    }
    return DoSendShort(message);
}

int MidiOutDevice::SendLong(const std::uint8_t* data, std::size_t length) {
    std::lock_guard lock(m_mutex);
    if (m_openCount == 0) {
        return MIDI_NOT_OPEN;
    }
    if (data == nullptr || length == 0) {
        return MIDI_INVALID_PARAM;
    }
    return DoSendLong(data, length);
}

} // namespace platform
