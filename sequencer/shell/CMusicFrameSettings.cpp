// The song window's settings commands: devices, the play timer, the record channels, the song's
// settings, timebase, echo, SoundFont banks and wave slots, each through its sheet's or dialog's
// entry.
#include "CMusicFrame.h"

#include "SettingsDialogs.h"

#include "grid/CWaveDlg.h"

#include "seqcore/CEngine.h"

namespace {

// The command of each sheet or dialog but the devices'.
const struct {
    UINT id;
    int (*run)(COstraDoc&, QWidget*);
} kSheets[] = {
    {32792, &RunSoundFontBanks}, {32834, &RunTimebase},        {32844, &RunRecordSettings},
    {32868, &RunSongSettings},   {32869, &RunProgramSettings}, {32880, &RunEcho},
    {32795, &RunWaveSlots},
};

} // namespace

void CMusicFrame::OnSelectDevices(UINT) {
    SelectMIDIDevices(*m_document, this);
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
