#pragma once
// The song settings sheet: the metronome, the synchronisation (sending MIDI clock, following an
// external clock, the clock's port) and the options (controller state on moves, undo levels,
// autosave, frame rate). Each opened page writes its values into the song on OK.
//
// GUI thread.

#include "platform/PropertySheet.h"

class CMusic;

class CSettingSyncPage : public platform::PropertyPage {
public:
    CSettingSyncPage(const platform::ResourceBundle& bundle, CMusic* song);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CMusic* m_song;
};

class COptionPage : public platform::PropertyPage {
public:
    COptionPage(const platform::ResourceBundle& bundle, CMusic* song);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CMusic* m_song;
    int m_undoLevel = 0; // as the page opened
};

class CSettingSheet : public platform::PropertySheet {
public:
    CSettingSheet(const platform::ResourceBundle& bundle, CMusic* song, UINT captionId,
                  QWidget* parent, int firstPage = 0);
};
