#include "CSyncWaitDlg.h"

#include "seqcore/CMusic.h"

#include <QMetaObject>

namespace {

constexpr UINT IDT_SYNC_WAIT = 219;
constexpr DWORD MIDI_START = 0xFA;
constexpr DWORD MIDI_CONTINUE = 0xFB;

} // namespace

CSyncWaitDlg::CSyncWaitDlg(const platform::ResourceBundle& bundle, CMusic* song, QWidget* parent)
    : TemplateDialog(bundle, IDT_SYNC_WAIT, parent), m_song(song) {}

CSyncWaitDlg::~CSyncWaitDlg() {
    Unregister();
}

bool CSyncWaitDlg::OnInitDialog() {
    m_key.store(m_song->RegisterCallback(MCB_MIDI_INPUT, &CSyncWaitDlg::InputProc, this),
                std::memory_order_release);
    return true;
}

void CSyncWaitDlg::OnCancel() {
    Unregister();
    TemplateDialog::OnCancel();
}

void CSyncWaitDlg::Unregister() {
    const int key = m_key.exchange(-2, std::memory_order_acq_rel);
    if (key >= 0)
        m_song->UnregisterCallback(key);
}

BOOL CSyncWaitDlg::InputProc(int key, DWORD mask, void* user, MCBPARAM a, MCBPARAM b, MCBPARAM) {
    auto* dialog = static_cast<CSyncWaitDlg*>(user);
    if (dialog == nullptr || key != dialog->m_key.load(std::memory_order_acquire) ||
        mask != MCB_MIDI_INPUT)
        return 0;
    const DWORD status = DWORD(b) & 0xFF;
    if ((a & 1) && (status == MIDI_START || status == MIDI_CONTINUE) &&
        dialog->m_started.exchange(1, std::memory_order_acq_rel) == 0) {
        QMetaObject::invokeMethod(
            dialog, [dialog] { dialog->OnCancel(); }, Qt::QueuedConnection);
    }
    return 1;
}
