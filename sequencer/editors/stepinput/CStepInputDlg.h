#pragma once
// Step input: notes entered one step at a time from a MIDI keyboard. Each key pressed becomes a
// note at the step position with the chosen gate length; when every key is up again the
// position moves on by the step length, so held keys make a chord. The notes are collected and
// written into the chosen track on Insert, OK or closing; everything written while the dialog
// is open is one undo step.
//
// MIDI input reaches the dialog on the GUI thread through a MidiInputRelay; closing the dialog
// ends the relay, so no input arrives after the notes were written.
//
// GUI thread.

#include "StepNotes.h"

#include "platform/TemplateDialog.h"

#include <records/WinTypes.h>

#include <memory>
#include <vector>

class CMusic;
class CMusicBackupData;
class MidiInputRelay;
class QComboBox;
class QLineEdit;
class QScrollBar;

class CStepInputDlg : public platform::TemplateDialog {
public:
    static constexpr UINT kTemplate = 190;
    // "The position is not valid. ..."
    static constexpr UINT kBadPositionText = 61221;

    CStepInputDlg(const platform::ResourceBundle& bundle, CMusic* song, QWidget* parent = nullptr);
    ~CStepInputDlg() override;

    // Handles one short message from the MIDI input (status in the low byte).
    void OnMidiInput(DWORD message);

    long GetPosition() const { return m_position; }
    long GetStepLength() const { return m_stepLength; }
    long GetGateLength() const { return m_gateLength; }
    int GetStepNote() const { return m_stepNote; }
    int GetGateNote() const { return m_gateNote; }
    const std::vector<StepNote>& Collected() const { return m_notes; }

protected:
    bool OnInitDialog() override;
    void done(int result) override;

private:
    // The step's or the gate's controls and state.
    struct Length {
        long* length;
        int* note;
        bool* dotted;
        int firstButton;
        int dottedBox;
        int edit;
        int spin;
        int combo;
    };
    Length StepControls();
    Length GateControls();
    void ConnectLength(const Length& which, bool isStep);
    void SetLength(const Length& which, long length, bool isStep);
    void SetPosition(long tick);
    void ShowPosition();
    void FillTrackCombo();
    void ConnectPositionControls();
    void Insert();
    void Clear();
    void Close();
    long EditValue(int id) const;
    void EnableWrite(bool on);

    CMusic* m_song;
    std::unique_ptr<MidiInputRelay> m_relay;
    int m_keysHeld = 0;
    const platform::ResourceBundle& m_bundle;
    long m_position = 0;
    std::vector<StepNote> m_notes;
    CMusicBackupData* m_chain = nullptr;
    long m_stepLength = 120;
    int m_stepNote = 2;
    bool m_stepDotted = false;
    long m_gateLength = 120;
    int m_gateNote = 2;
    bool m_gateFollowsStep = false;
    bool m_gateDotted = false;
    bool m_closed = false;
    bool m_updating = false;
};

// Runs step input on song over owner, modally.
void RunStepInput(QWidget* owner, CMusic* song, const platform::ResourceBundle& bundle);
