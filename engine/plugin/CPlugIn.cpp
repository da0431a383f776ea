/*
 * Wraps one plug-in library: Load opens it, resolves its four entry points, checks the version and
 * initializes it; Run and Exit then call through the stored pointers. The objects also form a
 * linked list, and deleting one deletes everything after it.
 */
#include "seqcore/CPlugIn.h"

#include "seqcore/CSeqcoreApp.h"

#include "platform/MessageBox.h"
#include "platform/SharedLibrary.h"

#include <cstring>

CPlugIn::CPlugIn() = default;

CPlugIn::~CPlugIn() {
    Unload();
    // Walk the rest of the chain here rather than recursively through each destructor.
    CPlugIn* next = m_next;
    while (next) {
        CPlugIn* after = next->m_next;
        // Without this, deleting next would also delete after, which the loop still needs.
        next->m_next = nullptr;
        delete next;
        next = after;
    }
}

BOOL CPlugIn::Load(const char* path) {
    Unload();
    if (!path)
        return FALSE;
    m_module = platform::SharedLibrary::Open(path);
    if (!m_module)
        return FALSE;
    m_getVersion = m_module->SymbolAs<VLX_GetVersionProc>("VLX_GetVersion");
    m_initialize = m_module->SymbolAs<VLX_InitializeProc>("VLX_Initialize");
    m_run = m_module->SymbolAs<VLX_RunProc>("VLX_Run");
    m_exit = m_module->SymbolAs<VLX_ExitProc>("VLX_Exit");
    if (!m_getVersion || !m_initialize || !m_run || !m_exit) {
        Unload();
        return FALSE;
    }
    m_version = m_getVersion(m_name, PLUGIN_NAME_SIZE);
    // A plug-in that fills the whole buffer still leaves a terminated name.
    m_name[PLUGIN_NAME_SIZE - 1] = '\0';
    // PLUGIN_VERSION_MIN itself is accepted, PLUGIN_VERSION_END is not.
    if (m_version < PLUGIN_VERSION_MIN || m_version >= PLUGIN_VERSION_END) {
        Unload();
        return FALSE;
    }
    if (!m_initialize(GetVelottaEngineInstanceHandle())) {
        platform::MessageBox(nullptr, QStringLiteral("PlugIn Initialize fail."));
        Unload();
        return FALSE;
    }
    return TRUE;
}

// Drops the library and the pointers into it. It does not call the plug-in's exit entry, so Exit
// has to come first where it is wanted.
void CPlugIn::Unload() {
    m_module.reset();
    std::memset(m_name, 0, sizeof m_name);
    m_version = 0;
    m_getVersion = nullptr;
    m_initialize = nullptr;
    m_run = nullptr;
    m_exit = nullptr;
}

// A non-null out needs room for PLUGIN_NAME_SIZE bytes, the longest name with its zero.
char* CPlugIn::GetName(char* out) {
    if (out)
        std::strcpy(out, m_name);
    return m_name;
}

int CPlugIn::Run(CMusic* music, HWND window) {
    return m_run ? m_run(music, window) : 0;
}

void CPlugIn::Exit() {
    if (m_exit)
        m_exit();
}

void CPlugIn::Link(CPlugIn* next) {
    m_next = next;
}
