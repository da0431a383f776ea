#pragma once
// Stands between the play command and playback while the song follows an external MIDI clock:
// it closes itself when the clock source sends Start (0xFA) or Continue (0xFB), and then
// Started() is true; the user's Cancel closes it with Started() false.
//
// MIDI input reaches the dialog on the GUI thread through a MidiInputRelay, which lives while
// the dialog is open; closing ends it, so no input arrives after the close.
//
// GUI thread.

#include "platform/TemplateDialog.h"

#include <memory>

class CMusic;
class MidiInputRelay;
struct MidiInput;

class CSyncWaitDlg : public platform::TemplateDialog {
public:
    CSyncWaitDlg(const platform::ResourceBundle& bundle, CMusic* song, QWidget* parent = nullptr);
    ~CSyncWaitDlg() override;

    bool Started() const { return m_started; }

protected:
    bool OnInitDialog() override;
    void done(int result) override;

private:
    void OnInput(const MidiInput& input);

    CMusic* m_song;
    std::unique_ptr<MidiInputRelay> m_relay;
    bool m_started = false;
};
