/*
 * Builds the controller window from a table of buttons and turns their clicks into messages posted
 * to the frame. A click reaches OnCommand with the button's id, which closes the window, posts a
 * background kind or passes the id on as a command. EnableForKind and ShowPlaying bring the
 * buttons into line with the frame's state. CMenuBarHolder keeps the open window in a QPointer,
 * which becomes null by itself when the window is deleted on closing.
 */
#include "frame/CMenuBarWnd.h"

#include "rTuno32Ids.h"

#include "frame/CControllerButton.h"
#include "frame/CTuno32Frame.h"
#include "frame/FrameCommands.h"

#include "platform/ResourceBundle.h"

#include "seqcore/LyricProtocol.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWindow>

namespace {

// The kind indicator's pictures (kinds 0 to 3 from the first) and the frame-mode labels.
// Where the kind indicator and the frame-mode label are drawn.
const QRect kIndicator(29, 27, 25, 18);
const QRect kModeLabel(11, 139, 65, 15);

struct ButtonFace {
    WPARAM id;
    QRect rect; // left, top, right, bottom as the window's layout gives them
    const char* caption;
    UINT tip;
    UINT faces; // up; down and disabled follow
};

// Right and bottom lie just outside the button, while QRect takes the last pixel inside, hence the
// - 1: the edges 3 and 43 give a width of 40.
QRect FromEdges(int left, int top, int right, int bottom) {
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

// showEvent, EnableForKind and ShowPlaying use the result of Button() without a null test, so the
// ids they name must stay in this table.
const ButtonFace kButtons[] = {
    {cmd::ControllerOff, FromEdges(3, 3, 43, 21), "Off", str::OffTip, bitmap::OffFaces},
    {cmd::ControllerPictures, FromEdges(3, 27, 28, 45), "Pic", str::PicturesTip,
     bitmap::PicturesFaces},
    {cmd::KindSettings, FromEdges(56, 27, 82, 45), "Cfg", str::KindSettingsTip,
     bitmap::KindSettingsFaces},
    {cmd::ControllerOverlay, FromEdges(3, 48, 28, 66), "Ovl", str::OverlayTip,
     bitmap::OverlayFaces},
    {cmd::ControllerMpeg, FromEdges(30, 48, 55, 66), "Mpeg", str::MpegTip, bitmap::MpegFaces},
    {cmd::ControllerAvi, FromEdges(57, 48, 82, 66), "Avi", str::AviTip, bitmap::AviFaces},
    {cmd::MpegStartStop, FromEdges(3, 72, 51, 90), "Play", str::PlayTip, bitmap::PlayFaces},
    {cmd::MpegSlow, FromEdges(57, 72, 80, 90), "SPlay", str::SlowTip, bitmap::SlowFaces},
    {cmd::MpegBackward, FromEdges(3, 93, 26, 111), "Rew", str::BackwardTip, bitmap::BackwardFaces},
    {cmd::MpegForward, FromEdges(28, 93, 51, 111), "Fwd", str::ForwardTip, bitmap::ForwardFaces},
    {cmd::MpegPause, FromEdges(57, 93, 80, 111), "Pause", str::PauseTip, bitmap::PauseFaces},
    {cmd::MpegToStart, FromEdges(3, 114, 26, 132), "Begin", str::ToStartTip, bitmap::ToStartFaces},
    {cmd::MpegToEnd, FromEdges(28, 114, 51, 132), "End", str::ToEndTip, bitmap::ToEndFaces},
};

constexpr WPARAM kPlaybackButtons[] = {cmd::MpegStartStop, cmd::MpegSlow,  cmd::MpegBackward,
                                       cmd::MpegForward,   cmd::MpegPause, cmd::MpegToStart,
                                       cmd::MpegToEnd};

} // namespace

CMenuBarWnd::CMenuBarWnd(CTuno32Frame& frame)
    : QWidget(&frame, Qt::Tool | Qt::FramelessWindowHint), m_frame(frame) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kTitle);
    setFixedSize(kWidth, kHeight);
    setFocusPolicy(Qt::StrongFocus);
    for (const ButtonFace& face : kButtons)
        AddButton(face.id, face.rect, face.caption, face.tip, face.faces);
}

void CMenuBarWnd::AddButton(WPARAM id, const QRect& rect, const char* caption, UINT tipId,
                            UINT faces) {
    auto* button = new CControllerButton(this);
    button->setGeometry(rect);
    button->setText(caption);
    button->setToolTip(m_frame.String(tipId));
    // Reached by the Tab key only, so that a click does not move the keyboard focus.
    button->setFocusPolicy(Qt::TabFocus);
    if (const platform::ResourceBundle* bundle = m_frame.Bundle())
        button->LoadBitmaps(*bundle, faces);
    // The focused button gets a key press before the window does, so Escape has to be caught at
    // the buttons too.
    button->installEventFilter(this);
    connect(button, &QAbstractButton::clicked, this, [this, id] { OnCommand(id); });
    m_buttons[id] = button;
}

CControllerButton* CMenuBarWnd::Button(WPARAM id) const {
    const auto it = m_buttons.find(id);
    return it == m_buttons.end() ? nullptr : it->second;
}

void CMenuBarWnd::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // These three are set only when the window is shown; EnableForKind leaves them alone when the
    // kind changes later.
    Button(cmd::ControllerOverlay)->setEnabled(m_frame.Overlay().IsAvailable() != 0);
    Button(cmd::ControllerMpeg)->setEnabled(m_frame.Mpeg().IsAvailable() != 0);
    Button(cmd::ControllerAvi)->setEnabled(m_frame.VideoMode() == LYRIC_VIDEO_EMBED_MODE);
    EnableForKind(m_frame.BackgroundKind());
}

void CMenuBarWnd::EnableForKind(int kind) {
    m_kind = kind;
    const bool mpeg = kind == CTuno32Frame::BG_MPEG;
    for (WPARAM id : kPlaybackButtons)
        Button(id)->setEnabled(mpeg);
    // MPEG leaves the settings button as it was: off after pictures, on after the overlay.
    if (kind == CTuno32Frame::BG_PICTURES || kind == CTuno32Frame::BG_AVI)
        Button(cmd::KindSettings)->setEnabled(false);
    else if (kind == CTuno32Frame::BG_OVERLAY)
        Button(cmd::KindSettings)->setEnabled(true);
    update(kIndicator);
}

// Changes only the look: the button keeps the id MpegStartStop in both states, so a click posts
// the same command.
void CMenuBarWnd::ShowPlaying(bool playing) {
    CControllerButton* button = Button(cmd::MpegStartStop);
    button->setText(playing ? "Stop" : "Play");
    button->setToolTip(m_frame.String(playing ? str::StopTip : str::PlayTip));
    if (const platform::ResourceBundle* bundle = m_frame.Bundle())
        button->LoadBitmaps(*bundle, playing ? bitmap::StopFaces : bitmap::PlayFaces);
}

void CMenuBarWnd::OnCommand(WPARAM id) {
    const HWND frame = m_frame.Handle();
    switch (id) {
    case cmd::ControllerOff:
        close();
        return;
    case cmd::ControllerPictures:
    case cmd::ControllerOverlay:
    case cmd::ControllerMpeg:
    case cmd::ControllerAvi: {
        // Turns the id into a kind counted from 0, leaving out the settings id that lies among the
        // kind ids. With pictures at n and settings at n + 1, the id n + 2 gives 2 - 1 = 1.
        const int kind = int(id - cmd::ControllerPictures) - (id > cmd::KindSettings ? 1 : 0);
        // The kind is added to the command number itself. The message is only posted, so the
        // buttons below change before the frame has acted on it.
        platform::PostMessage(frame, WM_USER, LCMD_SHOW_IMAGE + WPARAM(kind), 0);
        EnableForKind(kind);
        return;
    }
    default:
        platform::PostMessage(frame, WM_COMMAND, id, 0);
        return;
    }
}

void CMenuBarWnd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    // A raised frame around the window.
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(0, 0, width() - 1, 0);
    painter.drawLine(0, 0, 0, height() - 1);
    painter.setPen(palette().color(QPalette::Shadow));
    painter.drawLine(width() - 1, 0, width() - 1, height() - 1);
    painter.drawLine(0, height() - 1, width() - 1, height() - 1);
    const platform::ResourceBundle* bundle = m_frame.Bundle();
    // Without a bundle the window keeps its background and raised edge but has no indicator or
    // label.
    if (!bundle)
        return;
    // The clamp keeps an unexpected kind within the four indicator pictures.
    painter.drawImage(kIndicator.topLeft(),
                      bundle->LoadBitmap(bitmap::IndicatorModes + UINT(std::clamp(m_kind, 0, 3))));
    painter.drawImage(kModeLabel.topLeft(),
                      Map3DColors(bundle->LoadBitmap(m_frame.FixedFrame() ? bitmap::FixedFrame
                                                                          : bitmap::NormalFrame),
                                  palette()));
}

void CMenuBarWnd::mousePressEvent(QMouseEvent* event) {
    // The window has no title bar, so it is dragged by its free area.
    if (event->button() == Qt::LeftButton && windowHandle())
        windowHandle()->startSystemMove();
}

void CMenuBarWnd::keyPressEvent(QKeyEvent* event) {
    // The close waits for the event loop, so that the window is not closed in the middle of its
    // own key event. With this as context, the call is dropped if the window is deleted first.
    if (event->key() == Qt::Key_Escape)
        QTimer::singleShot(0, this, [this] { OnCommand(cmd::ControllerOff); });
    else
        QWidget::keyPressEvent(event);
}

bool CMenuBarWnd::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        QTimer::singleShot(0, this, [this] { OnCommand(cmd::ControllerOff); });
        // Ends the event here, so that it cannot travel on to keyPressEvent and ask for a second
        // close.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

int CMenuBarHolder::ShowController(const QPoint& point) {
    CloseController();
    m_window = new CMenuBarWnd(m_frame);
    m_window->move(point);
    m_window->show();
    // A new window has the Play face from the table, so a device that is already playing has to be
    // shown now.
    RefreshPlayButton();
    return 1;
}

void CMenuBarHolder::CloseController() {
    // Deletes at once, where close() would leave the deletion to the event loop. ShowController
    // can then make the new window with the old one gone.
    if (m_window)
        delete m_window.data();
}

void CMenuBarHolder::RefreshPlayButton() {
    if (m_window && m_frame.BackgroundKind() == CTuno32Frame::BG_MPEG)
        m_window->ShowPlaying(m_frame.Mpeg().IsPlaying() != 0);
}
