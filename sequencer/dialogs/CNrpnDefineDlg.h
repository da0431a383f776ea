#pragma once
// The NRPN dialog: keeps named NRPN definitions in "nrpn.dat", sends a chosen parameter's
// address and data to the synthesizer at once, sounds a test note (repeated when asked) while
// the value is adjusted, and inserts the control changes that set the parameter into a track.
// Everything inserted while the dialog is open is one undo step, pushed when it closes.
//
// GUI thread.

#include "NrpnMessages.h"
#include "NrpnTable.h"

#include "platform/TemplateDialog.h"

#include <QTimer>

#include <filesystem>

class CMusic;
class CMusicBackupData;
class QListWidget;

class CNrpnDefineDlg : public platform::TemplateDialog {
public:
    CNrpnDefineDlg(const platform::ResourceBundle& bundle, CMusic* song, QWidget* parent = nullptr,
                   std::filesystem::path file = NrpnTable::DefaultPath());
    ~CNrpnDefineDlg() override;

    const NrpnTable& Table() const { return m_table; }
    bool IsTestNoteSounding() const { return m_sounding; }
    const QTimer& RepeatTimer() const { return m_timer; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void ConnectControls();
    void FillDefinitions(int select);
    const std::vector<NrpnEntry>* CurrentList() const;
    void ShowList();
    void ChooseParameter(int index);
    void FindMatching();
    void EnableParameterButtons();
    void Set14Bit(bool on);
    void SendAddress();
    void SendData();
    void OnValue(int value);
    void OnDataBytes();
    void OnSlider(int value);
    void OnGivenToggled(bool msb);
    void OnTestNote(bool on);
    void NoteOn();
    void NoteOff();
    void RestartNote();
    void EnableRepeatControls();
    void OnNewDefinition();
    void OnDeleteDefinition();
    void OnAddParameter();
    void OnDeleteParameter();
    void OnInsert();
    // Rewrites "nrpn.dat"; a failed write is reported and the table stays in memory.
    void Save();
    // Stops the test note and pushes the inserts as one undo step; runs once.
    void Finish();
    int Selected(int listId) const;
    int Number(int id) const;
    int Channel() const { return Number(1134); }
    QListWidget* List(int id) const;

    const platform::ResourceBundle& m_bundle;
    CMusic* m_song;
    NrpnTable m_table;
    std::filesystem::path m_file;
    QTimer m_timer;
    DWORD m_testNote = 0; // the sounding note-on
    bool m_sounding = false;
    CMusicBackupData* m_chain = nullptr;
    int m_definition = -1;
    int m_list = 0;
    bool m_finished = false;
};
