#pragma once
// The selection dialogs: select channel messages by kind and value (CSelectEventsDlg) and
// lyric, text and other events by kind and beat (CBeatSelectDlg). Conditions are drawn as
// regions on range bars; OK changes the selection of the events in the chosen scope. The
// opener then recomputes the song's From/Thru range from the selection.
//
// GUI thread.

#include "EditingDialog.h"
#include "EventSelection.h"

#include <vector>

class CZelRegion;

class CSelectEventsDlg : public CEditingDialog {
public:
    CSelectEventsDlg(const platform::ResourceBundle& bundle, CMusic* song, QWidget* parent);

    // The conditions as the controls show them now.
    SelectEventsParams GetParams() const;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void ClearAll(bool all);
    void GroupClicked(int group, bool on);
    void ConditionClicked(int condition, bool on);
};

class CBeatSelectDlg : public CEditingDialog {
public:
    CBeatSelectDlg(const platform::ResourceBundle& bundle, CMusic* song, QWidget* parent);

    BeatSelectParams GetParams() const;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void ClearAll(bool all);
    void EnableLength(bool on);
};

// The longest note of the song plus a quarter note: the top of the length spins.
long LongestLength(CMusic* song);
