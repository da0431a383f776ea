/*
 * Opens the engine's resource bundle at start, lends it out through Resources, and at exit closes
 * the engine before the bundle.
 */
#include "seqcore/CSeqcoreApp.h"

#include "seqcore/CEngine.h"

#include "platform/MessageBox.h"
#include "platform/ResourceBundle.h"
#include "platform/SharedLibrary.h"

#include <memory>

namespace {

// A static inside a function is made at first use, whatever the order in which other statics are
// set up.
std::unique_ptr<platform::ResourceBundle>& Bundle() {
    static std::unique_ptr<platform::ResourceBundle> bundle;
    return bundle;
}

} // namespace

BOOL CSeqcoreApp::InitInstance(const QString& folder) {
    QString error;
    Bundle() = platform::ResourceBundle::Open(QStringLiteral("rseqcore"), &error, folder);
    if (!Bundle()) {
        platform::MessageBox(nullptr, error, {}, MB_OK | MB_ICONERROR);
        return FALSE;
    }
    return TRUE;
}

int CSeqcoreApp::ExitInstance() {
    // Said here, not at unloading: by then no message bus is left to carry it to the display.
    GetEngine()->PostEngineClosed();
    GetEngine()->Delete();
    GetEngine()->TerminateSubModule();
    // Released last, so Resources still answers while the engine shuts down.
    Bundle().reset();
    return 0;
}

const platform::ResourceBundle* CSeqcoreApp::Resources() {
    return Bundle().get();
}

HINSTANCE GetVelottaEngineInstanceHandle() {
    return platform::ModuleHandleOf(reinterpret_cast<const void*>(&GetVelottaEngineInstanceHandle));
}
