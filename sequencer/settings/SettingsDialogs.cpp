/*
 * Runs each settings sheet or dialog modally and carries out what has to follow it. The sheets
 * write into the song or the settings record during their own OK, so the steps here start from
 * values already in place and only save them, pass them on or refresh the views. Where a song must
 * not play meanwhile, a PausedSong on the stack stops it and starts it again when the function
 * returns, by whatever path.
 */
#include "SettingsDialogs.h"

#include "rOstraIds.h"

#include "common/ConfigSettings.h"
#include "common/WaitCursor.h"
#include "document/COstraDoc.h"
#include "settings/EchoDlg.h"
#include "settings/MIDIDevicePages.h"
#include "settings/ProgramSettingSheet.h"
#include "settings/RecordSettingSheet.h"
#include "settings/SettingSheet.h"
#include "settings/SoundFontBankDlg.h"
#include "settings/TimebaseDlg.h"

#include "seqcore/CMusic.h"

namespace {

// Pauses a playing song for as long as it lives; the song plays on afterwards.
class PausedSong {
public:
    // Whether the song was playing is noted before the pause, so a song that stood still is not
    // started by the destructor.
    explicit PausedSong(CMusic* song) : m_song(song), m_wasPlaying(song->IsPlay()) {
        if (m_wasPlaying) {
            const WaitCursor wait;
            m_song->Pause(1, 1);
        }
    }
    ~PausedSong() {
        if (m_wasPlaying)
            m_song->Play(1);
    }
    // A copy would start the song a second time when it is destroyed, so copying is ruled out.
    PausedSong(const PausedSong&) = delete;
    PausedSong& operator=(const PausedSong&) = delete;

private:
    CMusic* m_song;
    bool m_wasPlaying;
};

// Runs a sheet of the song's own settings; after OK they go to "Config.ini".
template <typename Sheet>
int RunSongSheet(COstraDoc& document, UINT captionId, QWidget* parent) {
    // Sheet must be constructible from the bundle, the song, the caption id and the parent, in
    // that order.
    Sheet sheet(document.Strings(), document.GetMusic(), captionId, parent);
    const int result = sheet.DoModal();
    if (result == IDOK)
        document.Settings().WriteSongSettings(document.GetMusic());
    return result;
}

} // namespace

int SelectMIDIDevices(COstraDoc& document, QWidget* parent) {
    CMusic* song = document.GetMusic();
    CSelectMIDIDevicesSheet sheet(document.Strings(), song, document.Settings(),
                                  str::DevicesCaption, parent);
    // Lives to the end of the function, so the song plays again only after the devices are updated
    // and the views told, and also after a cancel.
    const PausedSong paused(song);
    const int result = sheet.DoModal();
    if (result == IDOK) {
        {
            // The inner block ends the wait cursor before the views are updated.
            const WaitCursor wait;
            song->UpdateOutDevice();
        }
        document.UpdateAllViews(nullptr, HINT_NEW_SONG);
    }
    return result;
}

int RunProgramSettings(COstraDoc& document, QWidget* parent) {
    CProgramSettingSheet sheet(document.Strings(), document.Settings(), str::ProgramCaption,
                               parent);
    const int result = sheet.DoModal();
    // The timer page has filled the settings record by the time DoModal returns IDOK; this stores
    // what it put there.
    if (result == IDOK)
        document.Settings().WriteTimerSystem();
    return result;
}

int RunRecordSettings(COstraDoc& document, QWidget* parent) {
    return RunSongSheet<CRecordSettingSheet>(document, str::RecordCaption, parent);
}

int RunSongSettings(COstraDoc& document, QWidget* parent) {
    return RunSongSheet<CSettingSheet>(document, str::SettingsCaption, parent);
}

int RunTimebase(COstraDoc& document, QWidget* parent) {
    CTimebaseDlg dialog(document.Strings(), document.GetMusic(), parent);
    const int result = dialog.DoModal();
    // The song plays on while this dialog is open; only a real change goes to ChangeTimebase,
    // which pauses it. OK with the old timebase leaves song and views alone.
    if (result == IDOK && dialog.GetTimebase() != document.GetMusic()->GetTimebase())
        ChangeTimebase(document, dialog.GetTimebase());
    return result;
}

bool ChangeTimebase(COstraDoc& document, WORD timebase) {
    CMusic* song = document.GetMusic();
    const PausedSong paused(song);
    bool changed = false;
    {
        const WaitCursor wait;
        changed = song->SetTimebase(timebase, 1) != 0;
    }
    // Done for a refused timebase too; only the return value tells the caller the difference.
    document.UpdateAllViews(nullptr, HINT_ALL);
    // The song has moved its position into the new ticks already: the tracks only take their
    // places at it again.
    song->SetPosition(song->GetPosition(), -1, 1);
    return changed;
}

int RunEcho(COstraDoc& document, QWidget* parent) {
    CEchoDlg dialog(document.Strings(), document.GetMusic(), document.Settings(), parent);
    return dialog.DoModal();
}

int RunSoundFontBanks(COstraDoc& document, QWidget* parent) {
    CSoundFontBankDlg dialog(document.Strings(), parent);
    // Must come before DoModal: the dialog fills its table from the song as it opens, and its song
    // pointer is null until set here.
    dialog.SetMusic(document.GetMusic());
    return dialog.DoModal();
}
