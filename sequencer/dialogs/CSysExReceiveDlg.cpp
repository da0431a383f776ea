/*
 * Lends each input port's MIDIHDR to its device while the dialog is open and keeps the latest long
 * message as the capture. OnInitDialog starts the relay and queues the buffers, OnInput stores
 * what arrives, and ReturnBuffers undoes both. The relay pointer doubles as the mark that buffers
 * are out.
 */
#include "dialogs/CSysExReceiveDlg.h"

#include "rOstraIds.h"

#include "grid/CSysExView.h"

#include "common/MidiInputRelay.h"
#include "settings/SettingsSupport.h"

#include "platform/ResourceBundle.h"
#include "seqcore/CEngine.h"
#include "seqcore/CMIDIInDeviceManager.h"
#include "seqcore/CMusic.h"

#include <QLabel>

CSysExReceiveDlg::CSysExReceiveDlg(const platform::ResourceBundle& bundle, CMusic* song,
                                   QWidget* parent)
    : TemplateDialog(bundle, dlg::SysexReceive, parent), m_bundle(bundle), m_song(song) {}

CSysExReceiveDlg::~CSysExReceiveDlg() {
    // Covers a dialog destroyed without passing through done(); after done() this does nothing.
    ReturnBuffers();
}

bool CSysExReceiveDlg::OnInitDialog() {
    m_relay = std::make_unique<MidiInputRelay>(m_song,
                                               [this](const MidiInput& input) { OnInput(input); });
    CMIDIInDeviceManager* midm = GetEngine()->GetMIDM();
    for (WORD port = 0; midm != nullptr && port < m_song->GetNumInPorts(); ++port) {
        const WORD device = m_song->InPortToDevice(port);
        MIDIHDR* header = m_song->GetMIDIInHdr(port);
        midm->Start(device);
        // A header has to be prepared before it can be queued.
        midm->PrepareHeader(device, header, sizeof(MIDIHDR));
        midm->AddBuffer(device, header, sizeof(MIDIHDR));
    }
    GetDlgItem(IDOK)->setEnabled(false);
    return true;
}

void CSysExReceiveDlg::OnInput(const MidiInput& input) {
    if (!input.isLong)
        return;
    // Replaces rather than appends: dumps of 300 and then 20 bytes leave 20.
    m_captured = input.bytes;
    GetDlgItem(IDOK)->setEnabled(true);
    GetDlgItemAs<QLabel>(ctl::sysex::Received)
        ->setText(settings::FormatString(m_bundle.LoadString(str::Received),
                                         {QString::number(m_captured.size())}));
}

void CSysExReceiveDlg::done(int result) {
    ReturnBuffers();
    TemplateDialog::done(result);
}

// The devices hand their buffers back and listen on as before; nothing more is captured.
void CSysExReceiveDlg::ReturnBuffers() {
    if (!m_relay)
        return;
    m_relay.reset();
    CMIDIInDeviceManager* midm = GetEngine()->GetMIDM();
    for (WORD port = 0; midm != nullptr && port < m_song->GetNumInPorts(); ++port) {
        const WORD device = m_song->InPortToDevice(port);
        // A header still queued cannot be unprepared, so the reset comes first; Start then sets
        // the device listening again.
        midm->Reset(device);
        midm->UnprepareHeader(device, m_song->GetMIDIInHdr(port), sizeof(MIDIHDR));
        midm->Start(device);
    }
}
