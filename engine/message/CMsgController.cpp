// The message window: the back end's notices passed on to the registered windows.

#include "seqcore/CMsgController.h"

#include "seqcore/CEngine.h"
#include "seqcore/CMusic.h"

#include <algorithm>

namespace {

// Posted to the lyric display after a song stopped.
constexpr WPARAM LCMD_STOPPED = 0x102;

} // namespace

CMsgController::CMsgController(HWND parent) : MessageWindow(CLASS_NAME, TITLE, parent) {
    GetEngine()->SubSetNotifyWindow(Handle());
}

CMsgController::~CMsgController() {
    GetEngine()->SubSetNotifyWindow(nullptr);
    DestroyWindow();
}

BOOL CMsgController::Register(List& list, HWND window) {
    if (std::find(list.begin(), list.end(), window) != list.end()) {
        return TRUE;
    }
    const auto free = std::find(list.begin(), list.end(), nullptr);
    if (free == list.end()) {
        return FALSE;
    }
    *free = window;
    return TRUE;
}

BOOL CMsgController::Unregister(List& list, HWND window) {
    const auto found = std::find(list.begin(), list.end(), window);
    if (!window || found == list.end()) {
        return FALSE;
    }
    *found = nullptr;
    return TRUE;
}

void CMsgController::PostToList(const List& list, WPARAM code, LPARAM lParam) {
    for (HWND window : list) {
        if (window) {
            platform::PostMessage(window, WM_USER, code, lParam);
        }
    }
}

void CMsgController::OnStop(LPARAM song) {
    CEngine& engine = *GetEngine();
    if (song >= 0 && song < MAX_SONGS) {
        if (CMusic* music = engine.GetMusic(static_cast<BYTE>(song))) {
            music->CallStatusChangeProcedures();
        }
    }
    PostToList(m_stop, SMN_STOP, song);
    if (HWND lyric = engine.GetLyricWindow()) {
        platform::PostMessage(lyric, WM_USER, LCMD_STOPPED, 0);
    }
}

void CMsgController::OnSync(WPARAM wParam, LPARAM lParam) {
    CMusic* music = GetEngine()->GetMusic(static_cast<BYTE>(wParam >> 8));
    if (!music) {
        return;
    }
    switch (wParam & 0xFF) {
    case SYNC_POSITION:
        music->SetPosition(lParam, -1, 1);
        break;
    case SYNC_PLAY:
        if (!music->IsPlay()) {
            music->Play(1);
        }
        break;
    case SYNC_PAUSE:
        if (music->IsPlay()) {
            music->Pause(1, 1);
        }
        break;
    default:
        break;
    }
}

LRESULT CMsgController::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == MSG_SYNC) {
        OnSync(wParam, lParam);
        return 0;
    }
    if (message != WM_USER) {
        return 0;
    }
    switch (wParam) {
    case SMN_PROG:
        PostToList(m_prog, wParam, lParam);
        break;
    case SMN_POSITION:
        PostToList(m_misc, wParam, lParam);
        break;
    case SMN_STOP:
        OnStop(lParam);
        break;
    case MSG_NOTIFICATIONS:
        PostToList(m_notifications, wParam, lParam);
        break;
    default:
        break;
    }
    return 0;
}
