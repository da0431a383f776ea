#pragma once
// The question the measure grid asks when a dragged block of measures is released at another
// place: mix the block with the events already there, replace them, or insert space for it.
//
// GUI thread.

#include "platform/TemplateDialog.h"

class CDropModeDlg : public platform::TemplateDialog {
public:
    enum Mode { MIX = 0, REPLACE = 1, INSERT = 2 };

    CDropModeDlg(const platform::ResourceBundle& bundle, QWidget* parent);

    // The chosen mode, read on OK.
    int m_mode = MIX;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
};
