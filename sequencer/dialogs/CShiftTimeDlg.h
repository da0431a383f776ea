#pragma once
// The time dialog: moves the selected events by measures, ticks or seconds, or stretches their
// times from From and their lengths by a percentage. OK changes the song (one undo step).
//
// GUI thread.

#include "edits/SelectionEdits.h"

#include "platform/TemplateDialog.h"

class CShiftTimeDlg : public platform::TemplateDialog {
public:
    CShiftTimeDlg(const platform::ResourceBundle& bundle, CMusic* song, QWidget* parent = nullptr);

    const ShiftTimeParams& Params() const { return m_params; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void ReadControls();
    void EnableForMode();

    CMusic* m_song;
    ShiftTimeParams m_params;
};
