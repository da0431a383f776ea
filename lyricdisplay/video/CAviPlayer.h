#pragma once
// The info pane's clip player (AVI/FLC and other clips): opens a clip as a child picture of the
// pane, without sound, and plays it once (the pane is told at its end and plays the next clip)
// or repeating. The picture keeps the clip's own size centred in the pane, or covers the pane in
// full-screen mode.
//
// Thread: the user-interface thread.

#include <records/WinTypes.h>

#include <QRect>

#include <string>

class QWidget;

class CAviPlayer {
public:
    CAviPlayer() = default;
    ~CAviPlayer();
    CAviPlayer(const CAviPlayer&) = delete;
    CAviPlayer& operator=(const CAviPlayer&) = delete;

    // Opens the clip in the parent window (registered as a video window); 0 or the error.
    DWORD Open(HWND parent, const std::string& path);
    // Places the picture in the parent's client area; no parent: no size at (0, 0).
    void Place(HWND parent);
    // Plays (notifying the window at the end) or pauses, in turn; allow 0 only pauses.
    void TogglePlay(HWND notify, int allow);
    void Close();

    int IsOpen() const { return m_open; }
    int IsPlaying() const { return m_playing; }
    void SetFullScreen(int on) { m_fullScreen = on; }
    int FullScreen() const { return m_fullScreen; }
    void SetPlayOnce(int once) { m_playOnce = once; }
    const QRect& VideoRect() const { return m_videoRect; }
    // The clip a request or the worker thread named for the next open.
    std::string& RequestedPath() { return m_requestedPath; }

private:
    int m_open = 0;
    int m_playing = 0;
    int m_fullScreen = 0;
    int m_playOnce = 1;
    std::string m_requestedPath;
    QRect m_videoRect;
};
