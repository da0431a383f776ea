#pragma once
// The timebase dialog: the song's timebase and a choice among the 14 the program offers. The
// caller changes the song's timebase after OK (ChangeTimebase, SettingsDialogs.h).
//
// GUI thread.

#include "platform/TemplateDialog.h"

#include <array>

class CMusic;

class CTimebaseDlg : public platform::TemplateDialog {
public:
    static constexpr std::array<WORD, 14> TIMEBASES = {48,  72,  96,  120, 144, 168, 192,
                                                       216, 240, 360, 384, 480, 720, 960};

    CTimebaseDlg(const platform::ResourceBundle& bundle, CMusic* song, QWidget* parent);

    WORD GetTimebase() const { return m_timebase; }

protected:
    bool OnInitDialog() override;

private:
    void ShowChosen();

    const platform::ResourceBundle& m_bundle;
    CMusic* m_song;
    WORD m_timebase = 0;
};
