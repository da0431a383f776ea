#pragma once
// The engine's wave player: one block of PCM samples at a time on a wave output device, for
// the wave events of a playing song, the preview of the wave slots dialog and the plug-ins'
// device switch. A single voice: starting a wave while one plays stops the first.
//
// Threads: the player's state belongs to its own owner thread; every member may be called from
// any thread and runs there in turn. When a block has played, the device reports to the owner
// thread, which stops the player and closes the device by itself.
//
// Samples: SetWave does not copy; the caller keeps the block alive while it plays, and calls
// ReleaseWave before it frees a block that may be playing. LoadWaveFile reads into a block of
// the player's own (from std::malloc), which TakeWaveData hands over to a caller.

#include "records/WinTypes.h"

#include "platform/WaveFormat.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class WaveOutDevice;
}
namespace seqcore {
class OwnerThread;
}

class CWavePlay {
public:
    static constexpr int MAX_SURVEYED_DEVICES = 10;
    static constexpr int WAVE_MAPPER = -1;

    // 8-bit mono PCM at 11,025 samples per second, no device open.
    CWavePlay();
    // Stops, closes the device and frees the player's own block.
    ~CWavePlay();
    CWavePlay(const CWavePlay&) = delete;
    CWavePlay& operator=(const CWavePlay&) = delete;

    // Counts the output devices and adapts the format to them: the channels of the device,
    // 44,100 Hz when it takes that rate (else 11,025), 16 bits when it takes them (else 8). The
    // last of the first ten devices decides. The survey runs when a call first needs it.
    void QueryDevices();
    BOOL OpenWaveOutDev();
    void CloseWaveOutDev();
    // Writes the block to the open device; false when the device refuses it.
    BOOL Start();
    void Stop();
    void SetWave(BYTE* data, long size);
    void SetWave(BYTE* data, long size, short bits, short channels, long rate);
    // Reads a RIFF WAVE file into a block of the player's own and takes its format; false when
    // the file cannot be read (GetFileResult tells why).
    BOOL LoadWaveFile(const char* path);
    // Stops the player when its block lies in [data, data + size), so the caller may free it.
    void ReleaseWave(const BYTE* data, DWORD size);
    // Hands the player's own block to the caller (free it with std::free), with its size.
    BYTE* TakeWaveData(DWORD* size);

    BOOL IsPlaying() const { return m_playing.load(); }
    BOOL IsOpen() const { return m_open.load(); }
    int GetNumDevices() const;
    // Capabilities of the first ten devices as surveyed by QueryDevices.
    std::vector<platform::WaveDeviceCaps> GetDeviceCaps() const;
    int GetDevice() const;
    // The device the next open uses: 0..n-1, or -1 for the system's default.
    void SetDevice(int device);
    platform::WaveFormat GetFormat() const;
    BYTE* GetWaveData() const;
    DWORD GetWaveSize() const;
    // The text of the last device error, empty when none.
    std::string GetErrorText() const;
    int GetFileResult() const;

private:
    // The survey QueryDevices asked for, when it is still due; the getters run it too.
    void Survey() const;
    void DoStop();
    void DoClose();
    void DoSetWave(BYTE* data, long size);
    void KeepError(int result);
    void OnBlockDone(unsigned block);

    // Touched on the owner thread only.
    // Filled by the survey, which runs when first needed, from the const getters as well.
    mutable std::vector<platform::WaveDeviceCaps> m_caps;
    mutable int m_numDevices = 0;
    mutable bool m_surveyDue = false;
    std::string m_errorText;
    int m_device = WAVE_MAPPER;
    mutable platform::WaveFormat m_format; // the survey adapts it
    BYTE* m_data = nullptr;                // the block the player plays
    DWORD m_size = 0;
    BYTE* m_owned = nullptr; // the block LoadWaveFile read, until handed over
    std::shared_ptr<platform::WaveOutDevice> m_out;
    int m_fileResult = 0;

    // Read from any thread.
    std::atomic<bool> m_playing{false};
    std::atomic<bool> m_open{false};
    std::atomic<unsigned> m_block{0}; // numbers the blocks written, to drop stale reports

    std::unique_ptr<seqcore::OwnerThread> m_owner; // last: ends first, before the state goes
};
