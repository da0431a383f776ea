#pragma once
// An input device for tests: the test hands in bytes as if they had arrived, on the calling
// thread, and can make opens fail.

#include "platform/MidiInDevice.h"

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace platform::testing {

class ScriptedMidiInDevice final : public MidiInDevice {
public:
    explicit ScriptedMidiInDevice(std::string name = "Scripted Input")
        : MidiInDevice(std::move(name)) {}
    ~ScriptedMidiInDevice() override { Close(); }

    void Inject(const std::vector<std::uint8_t>& bytes) { Receive(bytes.data(), bytes.size()); }
    void Inject(std::initializer_list<std::uint8_t> bytes) { Inject(std::vector(bytes)); }
    void FailOpens(bool fail) { m_failOpens = fail; }
    int Opens() const { return m_opens; }
    int Closes() const { return m_closes; }

protected:
    int DoOpen() override {
        if (m_failOpens) {
            return MIDI_ERROR;
        }
        ++m_opens;
        return MIDI_OK;
    }
    int DoClose() override {
        ++m_closes;
        return MIDI_OK;
    }

private:
    std::atomic<bool> m_failOpens{false};
    std::atomic<int> m_opens{0};
    std::atomic<int> m_closes{0};
};

} // namespace platform::testing
