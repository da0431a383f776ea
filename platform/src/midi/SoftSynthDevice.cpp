#include "platform/SoftSynthDevice.h"

#include "FluidApi.h"

namespace platform {
namespace {

void QuietAlsaError(const char*, int, const char*, int, const char*, ...) {}
void QuietFluidLog(int, const char*, void*) {}

// FluidSynth and ALSA report a missing audio device on stderr; the synthesizer then simply runs
// without sound, so their messages are dropped.
void SilenceLibraries(const FluidApi& fluid) {
    static std::once_flag once;
    std::call_once(once, [&fluid] {
        if (fluid.snd_lib_error_set_handler != nullptr)
            fluid.snd_lib_error_set_handler(QuietAlsaError);
        for (int level = 0; level < LAST_LOG_LEVEL; ++level) {
            fluid.fluid_set_log_function(level, QuietFluidLog, nullptr);
        }
    });
}

} // namespace

SoftSynthDevice::SoftSynthDevice(std::string soundFont, Audio audio)
    : MidiOutDevice("Software Synthesizer"), m_soundFont(std::move(soundFont)), m_audio(audio) {}

SoftSynthDevice::~SoftSynthDevice() {
    // Only a started device holds FluidSynth's objects, and it had the library.
    const FluidApi* fluid = m_synth != nullptr ? Fluid() : nullptr;
    if (fluid == nullptr) {
        return;
    }
    if (m_driver != nullptr) {
        fluid->delete_fluid_audio_driver(m_driver);
    }
    fluid->delete_fluid_synth(m_synth);
    fluid->delete_fluid_settings(m_settings);
}

void SoftSynthDevice::Start() {
    std::lock_guard lock(m_startMutex);
    const FluidApi* fluid = Fluid();
    if (m_synth != nullptr || fluid == nullptr) {
        return;
    }
    SilenceLibraries(*fluid);
    m_settings = fluid->new_fluid_settings();
    m_synth = fluid->new_fluid_synth(m_settings);
    // Without its SoundFont the synthesizer still takes every message; it only stays silent.
    if (m_synth != nullptr && !m_soundFont.empty()) {
        fluid->fluid_synth_sfload(m_synth, m_soundFont.c_str(), 1);
    }
}

fluid_synth_t* SoftSynthDevice::Synth() {
    Start();
    return m_synth;
}

int SoftSynthDevice::DoOpen() {
    Start();
    if (m_synth == nullptr) {
        return MIDI_ERROR;
    }
    if (m_audio == Audio::Driver) {
        m_driver = Fluid()->new_fluid_audio_driver(m_settings, m_synth);
        m_silent = m_driver == nullptr;
    }
    return MIDI_OK;
}

int SoftSynthDevice::DoClose() {
    const FluidApi& fluid = *Fluid();
    if (m_driver != nullptr) {
        fluid.delete_fluid_audio_driver(m_driver);
        m_driver = nullptr;
    }
    m_silent = false;
    fluid.fluid_synth_all_sounds_off(m_synth, -1);
    return MIDI_OK;
}

int SoftSynthDevice::DoSendShort(std::uint32_t message) {
    const int status = int(message & 0xFF);
    const int channel = status & 0x0F;
    const int data1 = int((message >> 8) & 0x7F);
    const int data2 = int((message >> 16) & 0x7F);
    const FluidApi& fluid = *Fluid();
    // FluidSynth's own results are not device errors (a note-off for a note that has already
    // died away "fails"), so they are not reported.
    switch (status & 0xF0) {
    case 0x80:
        fluid.fluid_synth_noteoff(m_synth, channel, data1);
        break;
    case 0x90:
        fluid.fluid_synth_noteon(m_synth, channel, data1, data2);
        break;
    case 0xA0:
        fluid.fluid_synth_key_pressure(m_synth, channel, data1, data2);
        break;
    case 0xB0:
        fluid.fluid_synth_cc(m_synth, channel, data1, data2);
        break;
    case 0xC0:
        fluid.fluid_synth_program_change(m_synth, channel, data1);
        break;
    case 0xD0:
        fluid.fluid_synth_channel_pressure(m_synth, channel, data1);
        break;
    case 0xE0:
        fluid.fluid_synth_pitch_bend(m_synth, channel, data1 | (data2 << 7));
        break;
    default:
        if (status == 0xFF) {
            fluid.fluid_synth_system_reset(m_synth);
        }
        break;
    }
    return MIDI_OK;
}

int SoftSynthDevice::DoSendLong(const std::uint8_t* data, std::size_t length) {
    // FluidSynth takes system exclusive without its F0 and F7 framing.
    if (data[0] != 0xF0) {
        return MIDI_INVALID_PARAM;
    }
    std::size_t end = data[length - 1] == 0xF7 ? length - 1 : length;
    if (end <= 1) {
        return MIDI_INVALID_PARAM;
    }
    Fluid()->fluid_synth_sysex(m_synth, reinterpret_cast<const char*>(data + 1), int(end - 1),
                               nullptr, nullptr, nullptr, 0);
    return MIDI_OK;
}

std::shared_ptr<SoftSynthDevice> SystemSynthesizer() {
    static std::shared_ptr<SoftSynthDevice> synth = std::make_shared<SoftSynthDevice>();
    return synth;
}

} // namespace platform
