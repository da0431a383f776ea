#pragma once
// The velocity dialog: collects a velocity ramp or amount, a transposition and a length
// percentage for the selected notes; the opener runs ApplyToSelection after IDOK.
//
// GUI thread.

#include "edits/SelectionEdits.h"

#include "platform/TemplateDialog.h"

class QButtonGroup;

class CVelocityDlg : public platform::TemplateDialog {
public:
    CVelocityDlg(const platform::ResourceBundle& bundle, CMusic* song, QWidget* parent = nullptr);

    const VelocityParams& Params() const { return m_params; }
    // Applies the settings taken at OK to the song's selection (one undo step).
    void ApplyToSelection();

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void ShowRampMode(bool ramp);
    void EnableGroups();
    QButtonGroup* Pair(int first, int second);

    CMusic* m_song;
    VelocityParams m_params;
};
