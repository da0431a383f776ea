#pragma once
// The note edit dialog: position as measure, beat and tick, key, velocity, length and channel of
// one note. The caller fills the seven values, runs it, and after OK writes them back into the
// note with one undo step; the dialog itself only shows and checks them.
//
// GUI thread.

#include "platform/TemplateDialog.h"

class CNoteEditDlg : public platform::TemplateDialog {
public:
    // Messages of refused values.

    CNoteEditDlg(const platform::ResourceBundle& bundle, QWidget* parent = nullptr);

    // Measure and beat count from 1; tick is within the beat; channel is 1..16.
    int m_measure = 0;
    int m_beat = 0;
    int m_tick = 0;
    int m_key = 0;
    int m_velocity = 0;
    int m_length = 0;
    int m_channel = 0;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void ShowKeyText(int key);
    void Refuse(UINT textId);

    const platform::ResourceBundle& m_bundle;
};

// Takes up to three numbers out of a typed position: each is the next run of decimal digits,
// anything else separates them, a missing one counts as 0.
void ReadThreeNumbers(const QString& text, int numbers[3]);
