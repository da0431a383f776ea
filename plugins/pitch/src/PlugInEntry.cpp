// The plug-in's four entry points, exported under plain C names.

#include "CHrkRecognizer.h"
#include "CKeyRecognitionDlg.h"
#include "EngineCallbacks.h"
#include "TonegrabModule.h"

#include "platform/ModalDialogs.h"
#include "platform/ResourceBundle.h"

#include <cstring>

namespace {

constexpr int kVersion = 100;

} // namespace

extern "C" {

// The menu name, cut to size - 1 characters; version 0 when the library could not start.
int VLX_GetVersion(char* name, int size) {
    if (!CTonegrabApp::InitInstance())
        return 0;
    if (name && size > 0) {
        const QByteArray text = TonegrabBundle()->LoadString(str::MenuName).toUtf8();
        // The length is counted in UTF-8 bytes, with one byte of size kept for the NUL: a size of
        // 8 copies at most 7 bytes.
        const size_t n = std::min(size_t(size - 1), size_t(text.size()));
        std::memcpy(name, text.constData(), n);
        name[n] = '\0';
    }
    return kVersion;
}

int VLX_Initialize(HINSTANCE engine) {
    // Repeating the start is harmless, because InitInstance does its work once and then only
    // reports the result.
    if (!engine || !CTonegrabApp::InitInstance())
        return 0;
    return Engine().Bind(engine) ? 1 : 0;
}

// Returns 0 when a run is refused, -1 when the bundle or the dialog is unusable, and otherwise the
// dialog's own result. VLX_Exit clears the running flag, which until then makes a further call
// return 0.
int VLX_Run(CMusic* music, HWND) {
    CHrkRecognizer* recognizer = CTonegrabApp::Recognizer();
    if (CTonegrabApp::IsRunning() || !recognizer || !Engine().IsBound())
        return 0;
    const platform::ResourceBundle* bundle = TonegrabBundle();
    if (!bundle)
        return -1;
    CTonegrabApp::SetRunning(true);
    Engine().WaveDeviceControl(VLX_WAVE_CLOSE);
    recognizer->SetMusic(music);
    CKeyRecognitionDlg dialog(*bundle, *recognizer, music, short(Engine().GetActiveTrack(music)));
    if (!dialog.IsValid())
        return -1;
    return platform::DoModal(dialog);
}

void VLX_Exit() {
    CTonegrabApp::SetRunning(false);
}

} // extern "C"
