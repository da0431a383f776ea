#pragma once
// The ramp dialogs: a controller or pitch-wheel ramp into one track, and a tempo ramp. OK
// checks the input (a refusal keeps the dialog open) and writes the ramp as one undo step.
//
// GUI thread.

#include "EditingDialog.h"
#include "edits/RampEdit.h"

#include <vector>

class CControllerRampDlg : public CEditingDialog {
public:
    CControllerRampDlg(const platform::ResourceBundle& bundle, CMusic* song, QWidget* parent);

    // The parameters the controls hold; 0 or the message that refuses them.
    UINT ReadParams(ControllerRampParams* params) const;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void UseWheel(bool wheel);

    std::vector<short> m_tracks; // list entries to track numbers
};

class CTempoRampDlg : public CEditingDialog {
public:
    CTempoRampDlg(const platform::ResourceBundle& bundle, CMusic* song, QWidget* parent);

    UINT ReadParams(TempoRampParams* params) const;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
};
