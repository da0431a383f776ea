#pragma once
// The randomise and thin out dialogs: they gather their options and run the edit on OK.
//
// GUI thread.

#include "EditingDialog.h"
#include "edits/RandomizeEdit.h"
#include "edits/ThinOutEdit.h"

class CRandomizeDlg : public CEditingDialog {
public:
    CRandomizeDlg(const platform::ResourceBundle& bundle, CMusic* song, QWidget* parent);

    RandomizeParams GetParams() const;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
};

class CThinOutDlg : public CEditingDialog {
public:
    CThinOutDlg(const platform::ResourceBundle& bundle, CMusic* song, QWidget* parent);

    ThinOutParams GetParams() const;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void UseWheel(bool wheel);
};
