#pragma once
// FluidSynth's functions, bound on first use: a program that never plays through the software
// synthesizer does not load FluidSynth and the many audio and window-system libraries it brings
// with it. The library is opened once and stays loaded; any thread may call Fluid().

#include <alsa/asoundlib.h>
#include <fluidsynth.h>

namespace platform {

// The functions of FluidSynth that the synthesizer device and the sound card use.
#define PLATFORM_FLUID_FUNCTIONS(X)                                                                \
    X(fluid_set_log_function)                                                                      \
    X(new_fluid_settings)                                                                          \
    X(delete_fluid_settings)                                                                       \
    X(new_fluid_synth)                                                                             \
    X(delete_fluid_synth)                                                                          \
    X(new_fluid_audio_driver)                                                                      \
    X(delete_fluid_audio_driver)                                                                   \
    X(fluid_synth_sfload)                                                                          \
    X(fluid_synth_sfunload)                                                                        \
    X(fluid_synth_set_bank_offset)                                                                 \
    X(fluid_synth_program_reset)                                                                   \
    X(fluid_synth_all_sounds_off)                                                                  \
    X(fluid_synth_system_reset)                                                                    \
    X(fluid_synth_noteoff)                                                                         \
    X(fluid_synth_noteon)                                                                          \
    X(fluid_synth_key_pressure)                                                                    \
    X(fluid_synth_cc)                                                                              \
    X(fluid_synth_program_change)                                                                  \
    X(fluid_synth_channel_pressure)                                                                \
    X(fluid_synth_pitch_bend)                                                                      \
    X(fluid_synth_sysex)

struct FluidApi {
#define PLATFORM_FLUID_POINTER(name) decltype(&::name) name = nullptr;
    PLATFORM_FLUID_FUNCTIONS(PLATFORM_FLUID_POINTER)
#undef PLATFORM_FLUID_POINTER
    // ALSA's, which FluidSynth brings; null when it does not.
    decltype(&::snd_lib_error_set_handler) snd_lib_error_set_handler = nullptr;
};

// The bound functions, or null when FluidSynth cannot be loaded (the synthesizer then has no
// sound and refuses to open).
const FluidApi* Fluid();

} // namespace platform
