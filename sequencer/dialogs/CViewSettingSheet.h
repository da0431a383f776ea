#pragma once
// The view settings sheet of an edit window ("View Setting"): the score page, then the piano
// roll page and the controller graph page for those panes the window has. The roll and graph
// pages act on OK; the score page's records go back to the opener, which runs the sheet again
// while the score page refuses (RunViewSettings). No Apply or Help button, no undo step.
//
// GUI thread. The views outlive the sheet.

#include "platform/PropertySheet.h"

#include <records/WinTypes.h>

#include <optional>
#include <vector>

class CControllerView;
class CPRollView;
class CStaffSetDlg;
class CStaffView;
class ConfigSettings;

class CViewSettingSheet : public platform::PropertySheet {
public:
    // roll and controller may be null: their pages are left out.
    CViewSettingSheet(const platform::ResourceBundle& bundle, CStaffView* staff, CPRollView* roll,
                      CControllerView* controller, ConfigSettings& settings, QWidget* parent);

    CStaffSetDlg* StaffPage() const { return m_staffPage; }

private:
    CStaffSetDlg* m_staffPage;
};

// Runs the sheet until it is cancelled or its score page accepts; the score's records after OK.
std::optional<std::vector<BYTE>> RunViewSettings(const platform::ResourceBundle& bundle,
                                                 CStaffView* staff, CPRollView* roll,
                                                 CControllerView* controller,
                                                 ConfigSettings& settings, QWidget* parent);
