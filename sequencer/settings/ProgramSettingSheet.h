#pragma once
// The program settings sheet and its one page, the play timer: its kind and its delay. OK gives
// the engine the delay at once and the kind unless it is the one that needs the 32-bit engine,
// which waits for the next start; the settings record takes both for "Config.ini".
//
// GUI thread.

#include "platform/PropertySheet.h"

class ConfigSettings;

class CTimerPage : public platform::PropertyPage {
public:
    CTimerPage(const platform::ResourceBundle& bundle, ConfigSettings& settings);

    int GetKind() const { return m_kind; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void Choose(int kind);

    const platform::ResourceBundle& m_bundle;
    ConfigSettings& m_settings;
    int m_kind = 0; // 0, 1, 2; another value while the engine holds one no button names
};

class CProgramSettingSheet : public platform::PropertySheet {
public:
    CProgramSettingSheet(const platform::ResourceBundle& bundle, ConfigSettings& settings,
                         UINT captionId, QWidget* parent, int firstPage = 0);
};
