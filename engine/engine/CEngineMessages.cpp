// The engine's hidden windows and the lyric display's window.

#include "seqcore/CEngine.h"

#include "message/CRemoteWindow.h"
#include "seqcore/CMsgController.h"

// Any earlier pair is deleted first, so a repeated call leaks nothing. Either both windows exist
// afterwards or both pointers are null.
BOOL CEngine::CreateMessageControlWindow() {
    DeleteMessageControlWindow();
    m_msgParent = new CRemoteWindow;
    if (!m_msgParent->Handle()) {
        DeleteMessageControlWindow();
        return FALSE;
    }
    m_msgController = new CMsgController(m_msgParent->Handle());
    if (!m_msgController->Handle()) {
        DeleteMessageControlWindow();
        return FALSE;
    }
    return TRUE;
}

// The controller goes before the parent whose handle it was built on. Calling this with null
// pointers is harmless.
BOOL CEngine::DeleteMessageControlWindow() {
    delete m_msgController;
    m_msgController = nullptr;
    delete m_msgParent;
    m_msgParent = nullptr;
    return TRUE;
}

BOOL CEngine::SetLyricWindow(HWND window) {
    m_lyricWindow = window;
    return TRUE;
}
