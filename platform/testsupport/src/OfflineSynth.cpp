/*
 * Pulls audio straight from the synthesizer on the calling thread; each call, Peak included, moves
 * the sound forward.
 */
#include "platform/testing/OfflineSynth.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>

namespace platform::testing {

OfflineSynth::OfflineSynth()
    : m_device(std::make_shared<SoftSynthDevice>(DEFAULT_SOUNDFONT, SoftSynthDevice::Audio::None)) {
}

std::vector<float> OfflineSynth::Render(int frames) {
    std::vector<float> samples(2 * std::size_t(frames));
    // Both channels share one buffer: left starts at 0, right at 1, each stepping by 2.
    fluid_synth_write_float(m_device->Synth(), frames, samples.data(), 0, 2, samples.data(), 1, 2);
    return samples;
}

float OfflineSynth::Peak(int frames) {
    float peak = 0.0f;
    for (float sample : Render(frames)) {
        peak = std::max(peak, std::fabs(sample));
    }
    return peak;
}

} // namespace platform::testing
