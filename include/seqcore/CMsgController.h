#pragma once
// The engine's message window (class "MSG_ZQCORE", title "MESSAGE"), a child of the engine's
// hidden window of class "ZENT3REMOTE". It is the back end's notify window: it passes the play
// timer's notices on to the windows registered for each kind, carries out the timed MCI, wave,
// system-exclusive and display events the timer hands it, autosaves modified songs about once a
// minute, and answers the lyric display program's requests (LyricProtocol.h).
//
// Thread: created, used and destroyed on the user-interface thread, whose event loop runs its
// window procedure; the play timer only posts to it.

#include "records/WinTypes.h"

#include "platform/MessageWindow.h"

#include <array>

// Notice that other modules post to the message window to reach its Notifications list.
inline constexpr WPARAM MSG_NOTIFICATIONS = 1520;

class CMsgController final : public platform::MessageWindow {
public:
    // Windows each registration list holds.
    static constexpr std::size_t LIST_SIZE = 16;
    using List = std::array<HWND, LIST_SIZE>;

    explicit CMsgController(HWND parent);
    ~CMsgController() override;

    // TRUE when the window is in the list already or took its first free slot; FALSE when the
    // list is full. The matching Unregister is FALSE when the window is not in the list.
    BOOL RegisterStopMsg(HWND window) { return Register(m_stop, window); }
    BOOL RegisterProgMsg(HWND window) { return Register(m_prog, window); }
    BOOL RegisterMiscMsg(HWND window) { return Register(m_misc, window); }
    BOOL RegisterEventMsg(HWND window) { return Register(m_event, window); }
    BOOL RegisterNotifications(HWND window) { return Register(m_notifications, window); }
    BOOL UnregisterStopMsg(HWND window) { return Unregister(m_stop, window); }
    BOOL UnregisterProgMsg(HWND window) { return Unregister(m_prog, window); }
    BOOL UnregisterMiscMsg(HWND window) { return Unregister(m_misc, window); }
    BOOL UnregisterEventMsg(HWND window) { return Unregister(m_event, window); }
    BOOL UnregisterNotifications(HWND window) { return Unregister(m_notifications, window); }

    // A timed event of a playing song: wParam song << 8 | track, lParam the event's index.
    static constexpr UINT MSG_EVENT = WM_USER + 1;
    // External sync of a song, posted from the MIDI-input thread: wParam song << 8 | action,
    // lParam the tick of SYNC_POSITION. SYNC_COUNTED_IN comes from a recording's count-in,
    // which started the song: lParam says whether the song's procedures are told.
    static constexpr UINT MSG_SYNC = WM_USER + 2;
    enum SyncAction { SYNC_POSITION, SYNC_PLAY, SYNC_PAUSE, SYNC_COUNTED_IN };

    // The window's timer: autosave and the lyric window's check.
    static constexpr std::uintptr_t TIMER_ID = 10;
    static constexpr UINT TIMER_MS = 500;
    // Timer ticks between two autosave rounds (about a minute).
    static constexpr int AUTOSAVE_TICKS = 120;
    // A timer that clears the lyric display's markup pane when it fires.
    static constexpr std::uintptr_t CLEAR_MARKUP_TIMER_ID = 200;

    static constexpr const char* CLASS_NAME = "MSG_ZQCORE";
    static constexpr const char* PARENT_CLASS_NAME = "ZENT3REMOTE";
    static constexpr const char* TITLE = "MESSAGE";

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Other programs reach the message window with the lyric display's requests only.
    bool AcceptsFromOtherPrograms(UINT message, WPARAM wParam, LPARAM lParam) const override;

private:
    static BOOL Register(List& list, HWND window);
    static BOOL Unregister(List& list, HWND window);
    static void PostToList(const List& list, WPARAM code, LPARAM lParam);
    void OnStop(LPARAM song);
    static void OnSync(WPARAM wParam, LPARAM lParam);
    static void OnRemoteCommand(WPARAM code, LPARAM lParam);
    void OnTimer(std::uintptr_t id);

    int m_autoSaveTicks = 0;
    List m_stop{};
    List m_prog{};
    List m_misc{};
    List m_event{};
    List m_notifications{};
};
