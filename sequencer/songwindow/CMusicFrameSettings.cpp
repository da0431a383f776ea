// The song window's settings commands: devices, the play timer, the record channels, the song's
// settings, timebase, echo, SoundFont banks and wave slots, each through its sheet's or dialog's
// entry.
#include "CMusicFrame.h"

#include "rOstraIds.h"

#include "settings/SettingsDialogs.h"

#include "dialogs/CWaveDlg.h"

#include "platform/ResourceBundle.h"
#include "platform/SoftSynthDevice.h"
#include "seqcore/CEngine.h"
#include "seqcore/CMIDIOutDeviceManager.h"
#include "seqcore/CMusic.h"

#include <QStatusBar>

namespace {

// The command of each sheet or dialog but the devices'.
const struct {
    UINT id;
    int (*run)(COstraDoc&, QWidget*);
} kSheets[] = {
    {cmd::SoundFontBanks, &RunSoundFontBanks},
    {cmd::Timebase, &RunTimebase},
    {cmd::RecordSettings, &RunRecordSettings},
    {cmd::Settings, &RunSongSettings},
    {cmd::ProgramSettings, &RunProgramSettings},
    {cmd::MidiEcho, &RunEcho},
    {cmd::WaveSlots, &RunWaveSlots},
};

} // namespace

void CMusicFrame::OnSelectDevices(UINT) {
    SelectDevices();
}

int CMusicFrame::SelectDevices() {
    return SelectMIDIDevices(*m_document, this);
}

void CMusicFrame::TellWhenSilent() {
    const platform::MidiOutDeviceList devices = platform::MidiOutDevices();
    for (WORD port = 0; port < m_song->GetNumOutPorts(); ++port) {
        // The mapper is the list's first device; the null device makes no claim.
        const short device = m_song->OutPortToDevice(port);
        const std::size_t index = device == CMIDIOutDeviceManager::MAPPER ? 0 : std::size_t(device);
        const auto* synth =
            device >= CMIDIOutDeviceManager::MAPPER && index < devices.size()
                ? dynamic_cast<const platform::SoftSynthDevice*>(devices[index].get())
                : nullptr;
        if (synth != nullptr && synth->IsSilent()) {
            statusBar()->showMessage(Strings().LoadString(str::NoAudioDevice));
            return;
        }
    }
}

void CMusicFrame::OnSettings(UINT id) {
    for (const auto& sheet : kSheets) {
        if (sheet.id == id)
            sheet.run(*m_document, this);
    }
}

void CMusicFrame::OnUpdateTimerStopped(platform::CommandUI& ui) {
    // The play timer belongs to every song: no song of any window is playing.
    ui.Enable(GetEngine()->GetTimerID() == 0);
}
