#pragma once
// The MIDI echo dialog: how a song echoes its input (follow the active track, fixed, off), the
// fixed channel, key and velocity offsets, and the port. OK writes them into the song and the
// song's options into "Config.ini".
//
// GUI thread.

#include "platform/TemplateDialog.h"

class CMusic;
class ConfigSettings;

class CEchoDlg : public platform::TemplateDialog {
public:
    CEchoDlg(const platform::ResourceBundle& bundle, CMusic* song, ConfigSettings& settings,
             QWidget* parent);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    int Mode() const; // -1 when no button is checked
    void EnableControls();

    const platform::ResourceBundle& m_bundle;
    CMusic* m_song;
    ConfigSettings& m_settings;
};
