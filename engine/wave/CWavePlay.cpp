/*
 * Plays one block of wave samples at a time through a wave output device. The public methods hand
 * their work to one owner thread and wait for it, so the state they share needs no lock, and the
 * Do helpers must run on that thread. A wave is set or loaded first, since opening the device
 * passes it the format held at that moment; Start then writes the block. When a block ends by
 * itself the device is closed too, so playing again needs another OpenWaveOutDev.
 */
#include "seqcore/CWavePlay.h"

#include "OwnerThread.h"

#include "platform/WaveFile.h"
#include "platform/WaveOutDevice.h"

#include <algorithm>
#include <cstdlib>

using platform::WaveFormat;

CWavePlay::CWavePlay()
    : m_format(WaveFormat::Pcm(1, 11025, 8)), m_owner(std::make_unique<seqcore::OwnerThread>()) {}

CWavePlay::~CWavePlay() {
    // The device is stopped and closed before the block is freed, as it may still be reading from
    // it.
    m_owner->Call([this] {
        DoStop();
        DoClose();
        std::free(m_owned);
        m_owned = nullptr;
    });
}

void CWavePlay::QueryDevices() {
    // The survey waits for the first call that needs its results: listing the sound card's
    // devices loads their libraries, which a program that never plays a wave does without.
    m_owner->Call([this] { m_surveyDue = true; });
}

void CWavePlay::Survey() const {
    if (!m_surveyDue)
        return;
    // Cleared first, so one QueryDevices leads to one survey however many calls follow.
    m_surveyDue = false;
    const platform::WaveOutDeviceList devices = platform::WaveOutDevices();
    m_numDevices = int(devices.size());
    m_caps.clear();
    // m_numDevices keeps the full count, while m_caps ends at MAX_SURVEYED_DEVICES and may be
    // shorter.
    for (int i = 0; i < m_numDevices && i < MAX_SURVEYED_DEVICES; ++i) {
        const platform::WaveDeviceCaps caps = devices[i]->Caps();
        m_caps.push_back(caps);
        // A stereo device that takes 44100 Hz but not 16 bits gives 2 channels, 44100 Hz and 8
        // bits.
        const std::uint32_t rate = caps.SupportsRate(44100) ? 44100 : 11025;
        const std::uint16_t bits = caps.SupportsBits(16) ? 16 : 8;
        m_format = WaveFormat::Pcm(std::max<std::uint16_t>(caps.channels, 1), rate, bits);
    }
}

BOOL CWavePlay::OpenWaveOutDev() {
    return m_owner->Call([this] {
        Survey();
        if (m_out)
            return TRUE;
        const platform::WaveOutDeviceList devices = platform::WaveOutDevices();
        // The mapper means the first device; another negative index is refused below.
        const int index = m_device == WAVE_MAPPER ? 0 : m_device;
        if (index < 0 || index >= int(devices.size())) {
            KeepError(platform::WAVE_BAD_DEVICE_ID);
            return FALSE;
        }
        // The device's own thread only reports; the owner thread stops and closes.
        const int result = devices[index]->Open(m_format, [this] {
            // The block's number is read when the device reports, not when the owner gets to it,
            // so OnBlockDone can tell an old report from a current one.
            const unsigned block = m_block.load();
            m_owner->Post([this, block] { OnBlockDone(block); });
        });
        if (result != platform::WAVE_OK) {
            KeepError(result);
            return FALSE;
        }
        // Set only after a successful Open, so a non-null m_out means an open device.
        m_out = devices[index];
        m_open = true;
        return TRUE;
    });
}

void CWavePlay::CloseWaveOutDev() {
    m_owner->Call([this] { DoClose(); });
}

void CWavePlay::DoClose() {
    if (!m_out)
        return;
    DoStop();
    // The device is let go even if closing fails; the failure only leaves its text.
    KeepError(m_out->Close());
    m_out.reset();
    m_open = false;
}

BOOL CWavePlay::Start() {
    return m_owner->Call([this] {
        if (!m_out) {
            KeepError(platform::WAVE_NOT_OPEN);
            return FALSE;
        }
        DoStop(); // one voice: a block still playing ends here
        // Raised after the stop and before the write: a report raised by stopping block 4 carries
        // 4 and is dropped once m_block is 5, while the new block's report carries 5.
        ++m_block;
        const int result = m_out->Write(m_data, m_size);
        KeepError(result);
        m_playing = result == platform::WAVE_OK;
        return BOOL(m_playing.load());
    });
}

void CWavePlay::Stop() {
    m_owner->Call([this] { DoStop(); });
}

// Does nothing to an idle device, so callers may stop twice. Clearing m_playing also makes a late
// report of the same block be ignored.
void CWavePlay::DoStop() {
    if (m_out && m_playing)
        KeepError(m_out->Reset());
    m_playing = false;
}

// The samples are not copied: the caller's block must outlive its use here, until it is replaced
// or given to ReleaseWave.
void CWavePlay::SetWave(BYTE* data, long size) {
    m_owner->Call([this, data, size] { DoSetWave(data, size); });
}

void CWavePlay::SetWave(BYTE* data, long size, short bits, short channels, long rate) {
    m_owner->Call([this, data, size, bits, channels, rate] {
        // A survey still due would later overwrite the format set below, so it runs first.
        Survey();
        DoSetWave(data, size);
        m_format =
            WaveFormat::Pcm(std::uint16_t(channels), std::uint32_t(rate), std::uint16_t(bits));
    });
}

void CWavePlay::DoSetWave(BYTE* data, long size) {
    // The device must let go of the old block before anyone may free it.
    DoStop();
    // Passing the owned block in again keeps it owned instead of freeing the data about to be
    // used.
    if (m_owned && m_owned != data) {
        std::free(m_owned);
        m_owned = nullptr;
    }
    m_data = data;
    m_size = size > 0 ? DWORD(size) : 0;
}

BOOL CWavePlay::LoadWaveFile(const char* path) {
    return m_owner->Call([this, path] {
        // As in SetWave, a pending survey must not replace the file's format later. A failed load
        // leaves the current wave and format as they were.
        Survey();
        platform::WaveFileContents contents;
        const platform::WaveFileResult result =
            path ? platform::ReadWaveFile(path, contents) : platform::WAVE_FILE_CANNOT_OPEN;
        m_fileResult = result;
        if (result != platform::WAVE_FILE_OK)
            return FALSE;
        // Allocated with malloc to match the free calls. An empty file still asks for one byte, so
        // null can only mean failure.
        auto* block =
            static_cast<BYTE*>(std::malloc(std::max<std::size_t>(contents.data.size(), 1)));
        if (!block) {
            m_fileResult = platform::WAVE_FILE_TOO_LARGE;
            return FALSE;
        }
        std::copy(contents.data.begin(), contents.data.end(), block);
        DoSetWave(block, long(contents.data.size()));
        // Only now, because DoSetWave frees the previous m_owned; set earlier, that pointer would
        // be lost.
        m_owned = block;
        m_format = contents.format;
        return TRUE;
    });
}

// Forgets the wave if it starts inside the caller's memory, so that the caller may free it
// afterwards. With 100 bytes at address 1000, a wave at 1099 is dropped and one at 1100 stays;
// size 0 counts as 1.
void CWavePlay::ReleaseWave(const BYTE* data, DWORD size) {
    m_owner->Call([this, data, size] {
        if (!m_data || !data || m_data < data || m_data >= data + std::max<DWORD>(size, 1))
            return;
        DoStop();
        m_data = nullptr;
        m_size = 0;
    });
}

// Passes ownership to the caller, who releases the block with free. m_data still points to it, so
// call ReleaseWave before freeing it.
BYTE* CWavePlay::TakeWaveData(DWORD* size) {
    return m_owner->Call([this, size] {
        BYTE* block = m_owned;
        if (size)
            *size = block ? m_size : 0;
        m_owned = nullptr;
        return block;
    });
}

void CWavePlay::OnBlockDone(unsigned block) {
    // A report about a block that was stopped and replaced meanwhile is stale.
    if (block != m_block.load() || !m_playing)
        return;
    DoStop();
    DoClose();
}

// Success does not clear the text, so it tells of the last failure, even an older one.
void CWavePlay::KeepError(int result) {
    if (result != platform::WAVE_OK)
        m_errorText = platform::WaveErrorText(result).substr(0, 255);
}

int CWavePlay::GetNumDevices() const {
    return m_owner->Call([this] {
        Survey();
        return m_numDevices;
    });
}

std::vector<platform::WaveDeviceCaps> CWavePlay::GetDeviceCaps() const {
    return m_owner->Call([this] {
        Survey();
        return m_caps;
    });
}

int CWavePlay::GetDevice() const {
    return m_owner->Call([this] { return m_device; });
}

// The index is checked by the next OpenWaveOutDev; a device already open stays in use.
void CWavePlay::SetDevice(int device) {
    m_owner->Call([this, device] { m_device = device; });
}

WaveFormat CWavePlay::GetFormat() const {
    return m_owner->Call([this] {
        Survey();
        return m_format;
    });
}

BYTE* CWavePlay::GetWaveData() const {
    return m_owner->Call([this] { return m_data; });
}

DWORD CWavePlay::GetWaveSize() const {
    return m_owner->Call([this] { return m_size; });
}

std::string CWavePlay::GetErrorText() const {
    return m_owner->Call([this] { return m_errorText; });
}

int CWavePlay::GetFileResult() const {
    return m_owner->Call([this] { return m_fileResult; });
}
