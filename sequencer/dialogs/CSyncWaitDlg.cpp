/*
 * Hangs a MidiInputRelay on the song while the dialog is up and ends the wait through OnCancel, so
 * m_started, not the dialog's result, tells a clock start from a user's cancel.
 */
#include "CSyncWaitDlg.h"

#include "rOstraIds.h"

#include "common/MidiInputRelay.h"

namespace {

constexpr DWORD MIDI_START = 0xFA;
constexpr DWORD MIDI_CONTINUE = 0xFB;

} // namespace

CSyncWaitDlg::CSyncWaitDlg(const platform::ResourceBundle& bundle, CMusic* song, QWidget* parent)
    : TemplateDialog(bundle, dlg::SyncWait, parent), m_song(song) {}

CSyncWaitDlg::~CSyncWaitDlg() = default;

bool CSyncWaitDlg::OnInitDialog() {
    m_relay = std::make_unique<MidiInputRelay>(m_song,
                                               [this](const MidiInput& input) { OnInput(input); });
    return true;
}

void CSyncWaitDlg::done(int result) {
    m_relay.reset();
    TemplateDialog::done(result);
}

void CSyncWaitDlg::OnInput(const MidiInput& input) {
    const DWORD status = input.shortMessage & 0xFF;
    // The low byte of a short message is its status, so timing clock (0xF8) is passed over.
    if (m_started || input.isLong || (status != MIDI_START && status != MIDI_CONTINUE))
        return;
    m_started = true;
    OnCancel();
}
