/*
 * Builds the sheet from the panes at hand and repeats it until the score page accepts or the user
 * cancels. The score page is always present, so its result can be read after each round.
 */
#include "CViewSettingSheet.h"

#include "CControllerSetDlg.h"
#include "CRollSetDlg.h"
#include "CStaffSetDlg.h"

CViewSettingSheet::CViewSettingSheet(const platform::ResourceBundle& bundle, CStaffView* staff,
                                     CPRollView* roll, CControllerView* controller,
                                     ConfigSettings& settings, QWidget* parent)
    : PropertySheet(QStringLiteral("View Setting"), parent),
      m_staffPage(new CStaffSetDlg(bundle, staff)) {
    AddPage(m_staffPage);
    if (roll != nullptr)
        AddPage(new CRollSetDlg(bundle, roll, settings));
    if (controller != nullptr)
        AddPage(new CControllerSetDlg(bundle, controller, settings));
}

std::optional<std::vector<BYTE>> RunViewSettings(const platform::ResourceBundle& bundle,
                                                 CStaffView* staff, CPRollView* roll,
                                                 CControllerView* controller,
                                                 ConfigSettings& settings, QWidget* parent) {
    for (;;) {
        // Each round makes a new sheet, so the score page copies the view's records afresh and a
        // refused choice is not carried over.
        CViewSettingSheet sheet(bundle, staff, roll, controller, settings, parent);
        if (sheet.DoModal() != IDOK)
            return std::nullopt;
        // The records are returned by value, so they outlast the sheet.
        if (!sheet.StaffPage()->IsRefused())
            return sheet.StaffPage()->TrackSettingBytes();
    }
}
