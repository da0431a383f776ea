#pragma once
// The three position dialogs: go to a position, set the From/Thru range (selecting the events
// of the selected tracks inside it), and the record region.
//
// GUI thread.

#include "EditingDialog.h"

#include "document/EditingDialogs.h"

class CGotoPositionDlg : public CEditingDialog {
public:
    CGotoPositionDlg(const platform::ResourceBundle& bundle, CMusic* song, QWidget* parent);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
};

class CFromThruDlg : public CEditingDialog {
public:
    CFromThruDlg(const platform::ResourceBundle& bundle, CMusic* song, QWidget* parent);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
};

class CRecordRegionDlg : public CEditingDialog {
public:
    CRecordRegionDlg(const platform::ResourceBundle& bundle, CMusic* song,
                     const RecordRegionChoices& now, QWidget* parent);

    const RecordRegionChoices& GetChoices() const { return m_choices; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    enum Side { START, END };
    void ApplyEnabling();
    // A typed start or end: refused with a message, or taken (pushing the other side along).
    void PositionEdited(Side side);
    void ShowPosition(Side side);
    MeasBeatTick& PositionOf(Side side) { return side == START ? m_start : m_end; }

    RecordRegionChoices m_choices;
    MeasBeatTick m_start, m_end;
};
