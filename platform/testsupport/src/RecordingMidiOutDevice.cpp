/*
 * Turns each accepted send into a record of its bytes, which Keep stamps and stores under the
 * record mutex; a refused send leaves no record.
 */
#include "platform/testing/RecordingMidiOutDevice.h"

namespace platform::testing {

std::vector<RecordedMidiMessage> RecordingMidiOutDevice::Messages() const {
    std::lock_guard lock(m_recordMutex);
    // Copied under the lock, so the caller's list stays fixed while sends continue.
    return m_messages;
}

void RecordingMidiOutDevice::Clear() {
    std::lock_guard lock(m_recordMutex);
    m_messages.clear();
}

void RecordingMidiOutDevice::Keep(RecordedMidiMessage message) {
    message.timeMs = m_clock.NowMs();
    std::lock_guard lock(m_recordMutex);
    m_messages.push_back(std::move(message));
}

int RecordingMidiOutDevice::DoOpen() {
    // A refused open is not counted in Opens().
    if (m_failOpens) {
        return MIDI_ERROR;
    }
    ++m_opens;
    return MIDI_OK;
}

int RecordingMidiOutDevice::DoClose() {
    ++m_closes;
    return MIDI_OK;
}

int RecordingMidiOutDevice::DoSendShort(std::uint32_t message) {
    if (m_failSends) {
        return MIDI_ERROR;
    }
    RecordedMidiMessage kept;
    kept.shortMessage = message;
    // The status is the low byte and sets the length: 0x7F3C90, a note-on, is kept as 90 3C 7F.
    for (int i = 0; i < MidiShortMessageLength(std::uint8_t(message)); ++i) {
        kept.bytes.push_back(std::uint8_t(message >> (8 * i)));
    }
    Keep(std::move(kept));
    return MIDI_OK;
}

int RecordingMidiOutDevice::DoSendLong(const std::uint8_t* data, std::size_t length) {
    if (m_failSends) {
        return MIDI_ERROR;
    }
    RecordedMidiMessage kept;
    kept.isLong = true;
    kept.bytes.assign(data, data + length);
    Keep(std::move(kept));
    return MIDI_OK;
}

} // namespace platform::testing
