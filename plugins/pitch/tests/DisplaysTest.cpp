// The pitch trace and the wave display as the recogniser's listeners: one point per notice at the
// note's height, gaps for silence, no more points than columns, the wave centred in a wide control,
// and the grid put back where points moved away.

#include "ToneSupport.h"
#include "TonegrabFixture.h"

#include "CHrkOscillo.h"
#include "CHrkWave.h"

class Displays : public TonegrabTest {
protected:
    // The recogniser runs on the file; the displays get a notice per tick.
    void Hear(const std::string& file, int ticks) {
        Listen(file);
        recognizer->SetMusic(song);
        recognizer->Rewind();
        ASSERT_EQ(recognizer->Start(), 1);
        for (int i = 0; i < ticks; ++i)
            Tick();
    }
};

TEST_F(Displays, TraceKeepsOnePointPerColumnAndShowsGapsForSilence) {
    ScratchFolder folder;
    const std::string file = MakeTone(folder, "a", "synth 3 sine 440 gain -6 pad 0 2");
    ASSERT_FALSE(file.empty());
    CHrkOscillo oscillo;
    oscillo.resize(50, 40);
    oscillo.show();
    oscillo.grab(); // paints the background and the grid
    const QImage empty = oscillo.Canvas().copy();
    Hear(file, 30);
    ASSERT_EQ(oscillo.GetCount(), 30);
    // Notes 40 to 80 span the height: 440 Hz (note 69, as its period names it) lies at 41 - 29.
    EXPECT_NEAR(recognizer->Analyzer().GetNote(0), 69.0f, 0.02f);
    EXPECT_EQ(oscillo.GetPoint(1), 12);
    Tick(3000); // the tone is over: a gap
    EXPECT_EQ(oscillo.GetPoint(0), -1);
    for (int i = 0; i < 60; ++i)
        Tick();
    EXPECT_EQ(oscillo.GetCount(), 50);
    oscillo.Reset();
    EXPECT_EQ(oscillo.GetCount(), 0);
    // Taking the points away puts the grid back.
    EXPECT_EQ(oscillo.Canvas(), empty);
}

TEST_F(Displays, WaveIsCentredInAControlWiderThanItsSamples) {
    ScratchFolder folder;
    const std::string file = MakeTone(folder, "a", "synth 2 sine 440 gain -12");
    ASSERT_FALSE(file.empty());
    CHrkWave wave;
    wave.resize(2600, 60);
    wave.show();
    QCoreApplication::sendPostedEvents();
    const int span = recognizer->Analyzer().GetWindowSamples() / 2;
    EXPECT_EQ(wave.GetLeft(), (2600 - span) / 2);
    EXPECT_EQ(wave.GetRight(), wave.GetLeft() + span);
    Hear(file, 10);
    int low = 60;
    int high = 0;
    for (int j = 0; j < span; ++j) {
        low = std::min<int>(low, wave.GetSample(j));
        high = std::max<int>(high, wave.GetSample(j));
    }
    // A quarter-scale sine swings a quarter of the height either way.
    EXPECT_NEAR(low, 30 - 15, 2);
    EXPECT_NEAR(high, 30 + 15, 2);
    wave.Reset();
    EXPECT_EQ(wave.GetSample(0), 30);
}
