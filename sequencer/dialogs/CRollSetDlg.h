#pragma once
// The piano roll page of the view settings sheet: a colour swatch per MIDI channel and the
// roll's four options. OK gives the colours and options to the live roll (which shades its
// notes anew) and to the settings record, and writes section "PianoRollView" of "Config.ini".
//
// GUI thread. The roll and the record outlive the page.

#include "platform/PropertySheet.h"

#include <records/WinTypes.h>

#include <array>

class CPRollView;
class ConfigSettings;

class CRollSetDlg : public platform::PropertyPage {
public:
    CRollSetDlg(const platform::ResourceBundle& bundle, CPRollView* view, ConfigSettings& settings);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CPRollView* m_view;
    ConfigSettings& m_settings;
    std::array<DWORD, 16> m_colors{}; // 0x00BBGGRR
};
