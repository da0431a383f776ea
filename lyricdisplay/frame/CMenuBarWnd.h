#pragma once
// The controller window "Lyric Window Controller": a small tool window whose buttons choose the
// background kind, open its settings and drive MPEG playback. The buttons do no work of their
// own: they post background-kind notices and commands to the frame. It shows the current kind,
// keeps its buttons enabled to match, and turns "Play" into "Stop" while the MPEG device plays.
// Buttons, indicator and label are pictures of the display's bundle.
// CMenuBarHolder, owned by the frame, opens and closes it.
//
// Thread: the user-interface thread.

#include <records/WinTypes.h>

#include <QPointer>
#include <QWidget>

#include <map>

class CControllerButton;
class CTuno32Frame;

class CMenuBarWnd final : public QWidget {
public:
    static constexpr int kWidth = 88;
    static constexpr int kHeight = 164;
    static constexpr const char* kTitle = "Lyric Window Controller";

    explicit CMenuBarWnd(CTuno32Frame& frame);

    CControllerButton* Button(WPARAM id) const;
    // Enables the buttons for a background kind (0 to 3).
    void EnableForKind(int kind);
    // The "Stop" face while playing, else "Play".
    void ShowPlaying(bool playing);
    int ShownKind() const { return m_kind; }
    void OnCommand(WPARAM id);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AddButton(WPARAM id, const QRect& rect, const char* caption, UINT tipId, UINT faces);

    CTuno32Frame& m_frame;
    std::map<WPARAM, CControllerButton*> m_buttons;
    int m_kind = 0;
};

class CMenuBarHolder {
public:
    explicit CMenuBarHolder(CTuno32Frame& frame) : m_frame(frame) {}
    ~CMenuBarHolder() { CloseController(); }
    CMenuBarHolder(const CMenuBarHolder&) = delete;
    CMenuBarHolder& operator=(const CMenuBarHolder&) = delete;

    // Opens the controller at a screen point (an open one is closed first).
    int ShowController(const QPoint& point);
    void CloseController();
    // With the MPEG kind, the play button follows the MPEG device.
    void RefreshPlayButton();
    CMenuBarWnd* Controller() const { return m_window.data(); }

private:
    CTuno32Frame& m_frame;
    QPointer<CMenuBarWnd> m_window;
};
