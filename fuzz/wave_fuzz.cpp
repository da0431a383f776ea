// Wave files over arbitrary bytes: the file reader, then the file input device converting the
// samples to a capture format taken from the first bytes. Samples that read are put into a
// song as a wave, which is saved and loaded again.
#include "FuzzSong.h"

#include "platform/WaveFile.h"
#include "platform/WaveInDevice.h"
#include "platform/testing/FakeClock.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4)
        return 0;
    static const std::uint32_t rates[] = {500, 1000, 8000, 22050, 44100, 48000, 96000, 384000};
    const platform::WaveFormat capture = platform::WaveFormat::Pcm(
        std::uint16_t(1 + data[0] % 8), rates[data[1] % 8], std::uint16_t(8 * (1 + data[2] % 4)));
    const std::string path = fuzz::WriteInput("input.wav", data + 3, size - 3);

    platform::testing::FakeClock clock;
    platform::WaveFileInDevice device(path, clock);
    const int opened = device.Open(capture, nullptr);
    if (opened == platform::WAVE_OK && device.Close() != platform::WAVE_OK)
        std::abort();

    platform::WaveFileContents contents;
    if (platform::ReadWaveFile(path, contents) != platform::WAVE_FILE_OK)
        return 0;
    fuzz::Song song;
    if (!song->InsertWave(0) || !song->SetWaveName(0, "input") ||
        !song->SetWaveData(0, contents.data.data(), DWORD(contents.data.size())))
        return 0;
    tagWAVE* wave = song->GetWave(0);
    wave->channels = BYTE(contents.format.channels);
    wave->bitsPerSample = BYTE(contents.format.bitsPerSample);
    wave->sampleRate = contents.format.samplesPerSec;
    fuzz::CheckSavedSongLoadsAgain(*song, fuzz::Pick(data, size));
    return 0;
}
