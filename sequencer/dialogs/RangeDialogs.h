#pragma once
// The copy, cut (and clear) and paste dialogs: what to take and where to paste. The document
// runs the song's clipboard operation with what they chose.
//
// GUI thread.

#include "EditingDialog.h"

#include "document/EditingDialogs.h"

// The part the copy and cut dialogs share: the kind checks and the range controls, which set
// the song's From/Thru range (and the selection) while the dialog stays open.
class CRangeDialog : public CEditingDialog {
public:
    struct Ids {
        int events, tempo, meter, key; // the kind checks
        int enableRange, select, set;
    };
    CRangeDialog(const platform::ResourceBundle& bundle, UINT templateId, CMusic* song,
                 DWORD helpContext, const Ids& ids, QWidget* parent);

    RangeChoices GetChoices() const { return m_choices; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    RangeChoices m_choices;

private:
    void EnableRange(bool on);
    void OnSelect();
    void OnSet();

    Ids m_ids;
};

class CCopyRangeDlg : public CRangeDialog {
public:
    CCopyRangeDlg(const platform::ResourceBundle& bundle, CMusic* song, QWidget* parent);
};

class CCutRangeDlg : public CRangeDialog {
public:
    // kind 0 cut, 1 clear.
    CCutRangeDlg(const platform::ResourceBundle& bundle, CMusic* song, int kind, QWidget* parent);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    int m_kind;
};

class CPasteDlg : public CEditingDialog {
public:
    // proposed: the position the document proposes (-1 for none); snap rounds it to a measure.
    CPasteDlg(const platform::ResourceBundle& bundle, CMusic* song, long proposed, bool snap,
              QWidget* parent);

    // valid is false when a text or the target track was refused.
    const PasteChoices& GetChoices() const { return m_choices; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void EnableInterval();
    void OnWholeMeasures();

    long m_proposed;
    bool m_snap;
    PasteChoices m_choices;
};
