#pragma once
// Stands between the play command and playback while the song follows an external MIDI clock:
// it closes itself when the clock source sends Start (0xFA) or Continue (0xFB), and then
// Started() is true; the user's Cancel closes it with Started() false.
//
// The song's MIDI-input callback runs on the input thread. It only sets the started flag and
// posts the close to the GUI thread; closing unregisters the callback, which returns once no
// call of it is running, so the callback never sees a dialog that is gone.

#include "platform/TemplateDialog.h"

#include <seqcore/MusicCallback.h>

#include <atomic>

class CMusic;

class CSyncWaitDlg : public platform::TemplateDialog {
public:
    CSyncWaitDlg(const platform::ResourceBundle& bundle, CMusic* song, QWidget* parent = nullptr);
    ~CSyncWaitDlg() override;

    bool Started() const { return m_started.load(std::memory_order_acquire) != 0; }

protected:
    bool OnInitDialog() override;
    void OnCancel() override;

private:
    // The song's input callback (input thread).
    static BOOL InputProc(int key, DWORD mask, void* user, MCBPARAM a, MCBPARAM b, MCBPARAM c);
    void Unregister();

    CMusic* m_song;
    std::atomic<int> m_key{-2};
    std::atomic<int> m_started{0};
};
