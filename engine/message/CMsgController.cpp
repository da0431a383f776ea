// The message window: the back end's notices passed on to the registered windows, the lyric
// display's requests, and the window's timer.

#include "seqcore/CMsgController.h"

#include "message/AutoSave.h"
#include "message/TimedEvents.h"
#include "seqcore/CEngine.h"
#include "seqcore/CMusic.h"
#include "seqcore/LyricProtocol.h"

#include <algorithm>

namespace {

// MCI completion notice; the window answers it by posting this code to itself.
constexpr UINT MM_MCINOTIFY = 0x03B9;
constexpr WPARAM MCI_DONE = 4097;

HWND WindowOf(LPARAM lParam) {
    return reinterpret_cast<HWND>(lParam);
}

} // namespace

CMsgController::CMsgController(HWND parent) : MessageWindow(CLASS_NAME, TITLE, parent) {
    SetTimer(TIMER_ID, TIMER_MS);
    GetEngine()->SubSetNotifyWindow(Handle());
}

// The engine lets go of the handle before the window is destroyed, so it has no dead window to
// notify.
CMsgController::~CMsgController() {
    GetEngine()->SubSetNotifyWindow(nullptr);
    KillTimer(TIMER_ID);
    DestroyWindow();
}

// The list is used as a fixed set of slots in which null means free. A window already listed
// succeeds without a second entry, so it gets each notice once; a full list gives FALSE.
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

// The null test is needed because free slots hold null and would match. The slot is emptied in
// place, so other entries keep their positions.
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
    // The range is checked on the full value before the cast: 256 cut to a BYTE would name song 0.
    // A number outside it skips only the status callbacks; the notices below still go out.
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

// The song number is in the second byte of wParam and the request in the lowest: 0x0302 is request
// 2 for song 3. Play and pause act only when they would change the state.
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
    case SYNC_COUNTED_IN:
        if (music->IsPlay()) {
            music->AnnouncePlay(int(lParam));
        }
        break;
    default:
        break;
    }
}

void CMsgController::OnRemoteCommand(WPARAM code, LPARAM lParam) {
    CEngine& engine = *GetEngine();
    switch (code) {
    case RCMD_TITLE:
        engine.TitleTransmit(WindowOf(lParam));
        break;
    case RCMD_LYRIC:
        engine.LyricTransmit(WindowOf(lParam));
        break;
    case RCMD_NEXT_LINE:
        if (HWND lyric = engine.GetLyricWindow()) {
            engine.LineInfoTransmit(lyric, short(lParam));
        }
        break;
    case RCMD_REGISTER:
        engine.SetLyricWindow(WindowOf(lParam));
        break;
    case RCMD_LYRIC_PAGE:
        engine.LyricTextTransmit(WindowOf(lParam));
        break;
    default:
        break;
    }
}

// Lets through just the WM_USER codes that OnRemoteCommand handles; the engine's own notices and
// sync requests are refused. A remote command added there must be added here as well to be
// accepted.
bool CMsgController::AcceptsFromOtherPrograms(UINT message, WPARAM wParam, LPARAM) const {
    if (message != WM_USER) {
        return false;
    }
    switch (wParam) {
    case RCMD_TITLE:
    case RCMD_LYRIC:
    case RCMD_NEXT_LINE:
    case RCMD_REGISTER:
    case RCMD_LYRIC_PAGE:
        return true;
    default:
        return false;
    }
}

void CMsgController::OnTimer(std::uintptr_t id) {
    CEngine& engine = *GetEngine();
    // One-shot: the timer is killed at its first tick, or the markup would be cleared again at
    // every interval.
    if (id == CLEAR_MARKUP_TIMER_ID) {
        KillTimer(CLEAR_MARKUP_TIMER_ID);
        engine.ClearHtm();
        return;
    }
    if (id != TIMER_ID) {
        return;
    }
    // The test comes before the count, so a save follows AUTOSAVE_TICKS counted ticks: with a
    // limit of 3, ticks one to three after a save count and the fourth saves.
    if (m_autoSaveTicks >= AUTOSAVE_TICKS) {
        m_autoSaveTicks = 0;
        seqcore::AutoSaveSongs(engine);
    } else {
        ++m_autoSaveTicks;
    }
    // A display that ended without saying so is forgotten.
    if (HWND lyric = engine.GetLyricWindow(); lyric && !platform::IsWindow(lyric)) {
        engine.SetLyricWindow(nullptr);
    }
}

// The first switch settles everything but WM_USER, whose wParam then selects the notice. Codes not
// listed there go on to OnRemoteCommand, so notices and remote commands share one number space and
// must stay distinct.
LRESULT CMsgController::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case MSG_SYNC:
        OnSync(wParam, lParam);
        return 0;
    case MSG_EVENT:
        return seqcore::RunTimedEvent(*GetEngine(), m_event, wParam, lParam);
    case WM_TIMER:
        OnTimer(wParam);
        return 0;
    case MM_MCINOTIFY:
        platform::PostMessage(Handle(), WM_USER, MCI_DONE, 0);
        return 0;
    case WM_USER:
        break;
    default:
        return 0; // WM_COPYDATA included: nothing is taken that way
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
        OnRemoteCommand(wParam, lParam);
        break;
    }
    return 0;
}
