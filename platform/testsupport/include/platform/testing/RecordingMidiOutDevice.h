#pragma once
// An output device for tests: it keeps every message it is sent, with the time of an injectable
// clock, and can be told to refuse opens or sends.

#include "platform/Clock.h"
#include "platform/MidiOutDevice.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::testing {

struct RecordedMidiMessage {
    std::int64_t timeMs = 0;
    bool isLong = false;
    std::uint32_t shortMessage = 0;  // packed as sent, for short messages
    std::vector<std::uint8_t> bytes; // the message's bytes, short or long

    std::uint8_t Status() const { return bytes.empty() ? 0 : bytes[0]; }
};

class RecordingMidiOutDevice final : public MidiOutDevice {
public:
    explicit RecordingMidiOutDevice(Clock& clock, std::string name = "Recording Device")
        : MidiOutDevice(std::move(name)), m_clock(clock) {}

    std::vector<RecordedMidiMessage> Messages() const;
    void Clear();
    void FailOpens(bool fail) { m_failOpens = fail; }
    void FailSends(bool fail) { m_failSends = fail; }
    int Opens() const { return m_opens; }
    int Closes() const { return m_closes; }

protected:
    int DoOpen() override;
    int DoClose() override;
    int DoSendShort(std::uint32_t message) override;
    int DoSendLong(const std::uint8_t* data, std::size_t length) override;

private:
    void Keep(RecordedMidiMessage message);

    Clock& m_clock;
    mutable std::mutex m_recordMutex;
    std::vector<RecordedMidiMessage> m_messages;
    std::atomic<bool> m_failOpens{false};
    std::atomic<bool> m_failSends{false};
    std::atomic<int> m_opens{0};
    std::atomic<int> m_closes{0};
};

} // namespace platform::testing
