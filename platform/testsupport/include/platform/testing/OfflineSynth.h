#pragma once
// The software synthesizer without an audio driver, rendered on demand, for sound checks.

#include "platform/SoftSynthDevice.h"

#include <memory>
#include <vector>

namespace platform::testing {

class OfflineSynth {
public:
    static constexpr int SAMPLE_RATE = 44100; // FluidSynth's default

    OfflineSynth();

    // The device to put in a device list; it renders only when Render is called.
    std::shared_ptr<SoftSynthDevice> Device() const { return m_device; }

    // The next `frames` frames, left and right interleaved.
    std::vector<float> Render(int frames);
    // The largest absolute sample of the next `frames` frames of both channels.
    float Peak(int frames);

private:
    std::shared_ptr<SoftSynthDevice> m_device;
};

} // namespace platform::testing
