#pragma once
// The tempo, meter and key table dialogs: the entry dialogs (one tempo, or one meter and one
// key, also used by the play tool bar) and the list dialogs, which change the song at once and
// on OK leave one undo step, or on Cancel put the maps back as they were.
//
// GUI thread.

#include "EditingDialog.h"
#include "MapTables.h"

#include "document/EditingDialogs.h"

#include <memory>

class QListWidget;

class CTempoEntryDlg : public CEditingDialog {
public:
    CTempoEntryDlg(const platform::ResourceBundle& bundle, const TempoEntryChoices& entry,
                   QWidget* parent);

    const TempoEntryChoices& GetEntry() const { return m_entry; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void PositionEdited();
    void TempoEdited();

    TempoEntryChoices m_entry;
};

class CMeterKeyEntryDlg : public CEditingDialog {
public:
    CMeterKeyEntryDlg(const platform::ResourceBundle& bundle, const MeterKeyChoices& entry,
                      QWidget* parent);

    const MeterKeyChoices& GetEntry() const { return m_entry; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    // The smallest measure a kind's entry may take.
    int MinimumMeasure(bool kindOn, int measure) const;
    void KindClicked(bool meter);
    void ApplyEnabling();

    MeterKeyChoices m_entry;
};

class CTempoListDlg : public CEditingDialog {
public:
    CTempoListDlg(const platform::ResourceBundle& bundle, CMusic* song, QWidget* parent);
    ~CTempoListDlg() override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void Fill(long selected);
    void SelectionChanged();
    void OnAdd();
    void OnChange();
    void OnDelete();
    QListWidget* List() const;

    std::unique_ptr<MapListSession> m_session;
};

class CMeterKeyListDlg : public CEditingDialog {
public:
    CMeterKeyListDlg(const platform::ResourceBundle& bundle, CMusic* song, QWidget* parent);
    ~CMeterKeyListDlg() override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void FillMeters(long selected);
    void FillKeys(long selected);
    void UpdateButtons();
    // The list with a selection (meters first), and its row; null when neither has one.
    QListWidget* Selected(bool* meters, int* row) const;
    void OnAdd();
    void OnChange();
    void OnDelete();
    MeterKeyChoices EntryOf(bool meter, int row) const;

    std::unique_ptr<MapListSession> m_session;
};
