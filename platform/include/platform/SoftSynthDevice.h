#pragma once
// The built-in software synthesizer as an output device: FluidSynth with a General MIDI
// SoundFont, playing through FluidSynth's audio driver. Where no audio device exists it runs
// silently and still takes every message. This is what the MIDI mapper (device -1) means.

#include "platform/MidiOutDevice.h"

#include <atomic>
#include <memory>
#include <string>

typedef struct _fluid_synth_t fluid_synth_t;
typedef struct _fluid_hashtable_t fluid_settings_t;
typedef struct _fluid_audio_driver_t fluid_audio_driver_t;

namespace platform {

inline constexpr const char* DEFAULT_SOUNDFONT = "/usr/share/sounds/sf2/TimGM6mb.sf2";

class SoftSynthDevice final : public MidiOutDevice {
public:
    enum class Audio { Driver, None };

    // With Audio::None nothing is played: the owner renders the synthesizer's output itself.
    explicit SoftSynthDevice(std::string soundFont = DEFAULT_SOUNDFONT,
                             Audio audio = Audio::Driver);
    ~SoftSynthDevice() override;

    // The synthesizer itself, made on first use (SoundFont banks are loaded into it). FluidSynth's
    // calls are thread-safe; the device's own sends still go through SendShort and SendLong.
    fluid_synth_t* Synth();
    // True while it is open for the audio driver and no audio device took it: it takes every
    // message and no sound comes out.
    bool IsSilent() const { return m_silent; }

protected:
    int DoOpen() override;
    int DoClose() override;
    int DoSendShort(std::uint32_t message) override;
    int DoSendLong(const std::uint8_t* data, std::size_t length) override;

private:
    void Start();

    std::string m_soundFont;
    Audio m_audio;
    fluid_settings_t* m_settings = nullptr;
    fluid_synth_t* m_synth = nullptr;
    fluid_audio_driver_t* m_driver = nullptr;
    std::mutex m_startMutex;
    std::atomic<bool> m_silent{false}; // opened for the audio driver, which found no device
};

// The one synthesizer of the system's device list.
std::shared_ptr<SoftSynthDevice> SystemSynthesizer();

} // namespace platform
