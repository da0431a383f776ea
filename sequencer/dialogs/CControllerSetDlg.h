#pragma once
// The controller graph page of the view settings sheet: per controller number whether the graph
// draws it and in which colour, the graph's seven colours and its three options. OK gives them
// to the live graph (rebuilding its balloon tip) and to the settings record, and writes
// section "ControllerView" of "Config.ini".
//
// GUI thread. The graph and the record outlive the page.

#include "platform/PropertySheet.h"

#include <records/WinTypes.h>

#include <array>

class CControllerView;
class ConfigSettings;

class CControllerSetDlg : public platform::PropertyPage {
public:
    // The balloon tip the graph gets on OK: its size and colours (0x00BBGGRR).
    static constexpr int TIP_WIDTH = 120;
    static constexpr int TIP_HEIGHT = 60;
    static constexpr DWORD TIP_PEN = 0x000000;
    static constexpr DWORD TIP_BRUSH = 0xC0FFFF;

    CControllerSetDlg(const platform::ResourceBundle& bundle, CControllerView* view,
                      ConfigSettings& settings);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    int SelectedController() const;
    int SelectedColor() const;
    void ShowController(int number);

    CControllerView* m_view;
    ConfigSettings& m_settings;
    std::array<DWORD, 128> m_controlColors{};
    std::array<int, 128> m_controlUse{};
    std::array<DWORD, 7> m_colors{};
};
