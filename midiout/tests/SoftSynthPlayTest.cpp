#include "BackendFixture.h"

#include "platform/testing/OfflineSynth.h"

using platform::testing::OfflineSynth;

// The software synthesizer as the mapper, played by the timer and rendered offline.
class SoftSynthPlay : public BackendFixture {
protected:
    platform::MidiOutDeviceList Devices() override { return {synth.Device()}; }

    OfflineSynth synth;
};

TEST_F(SoftSynthPlay, ANoteOnTheMapperSoundsForItsDurationThenFallsSilent) {
    MakeSong();
    // An organ holds its note at full level until the note-off.
    SetEvents(Track(0), {Event(0, EVT_CHANNEL, 0x0013C0), Note(1, 60, 100)});
    Track(0).device = -1;
    Play({&Track(0)});
    const int tenth = OfflineSynth::SAMPLE_RATE / 10;
    EXPECT_LT(synth.Peak(tenth), 1e-4f);
    Tick(2);
    EXPECT_GT(synth.Peak(tenth), 0.01f);
    Tick(99);
    EXPECT_GT(synth.Peak(tenth), 0.01f); // the note's last tick
    Tick();
    synth.Render(OfflineSynth::SAMPLE_RATE); // the release and the reverb's tail
    EXPECT_LT(synth.Peak(tenth), 1e-4f);
}
