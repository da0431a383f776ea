#include "frame/CMenuBarWnd.h"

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

constexpr UINT kStopTip = 69, kPlayTip = 62;
constexpr UINT kPlayFaces = 20060, kStopFaces = 20140;
// The kind indicator's pictures (kinds 0 to 3 from the first) and the frame-mode labels.
constexpr UINT kIndicatorBitmaps = 162, kNormalFrameBitmap = 161, kFixedFrameBitmap = 173;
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

QRect FromEdges(int left, int top, int right, int bottom) {
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

const ButtonFace kButtons[] = {
    {kCmdControllerOff, FromEdges(3, 3, 43, 21), "Off", 56, 20010},
    {kCmdControllerPictures, FromEdges(3, 27, 28, 45), "Pic", 57, 20020},
    {kCmdKindSettings, FromEdges(56, 27, 82, 45), "Cfg", 58, 20130},
    {kCmdControllerOverlay, FromEdges(3, 48, 28, 66), "Ovl", 59, 20030},
    {kCmdControllerMpeg, FromEdges(30, 48, 55, 66), "Mpeg", 60, 20040},
    {kCmdControllerAvi, FromEdges(57, 48, 82, 66), "Avi", 61, 20050},
    {kCmdMpegStartStop, FromEdges(3, 72, 51, 90), "Play", kPlayTip, kPlayFaces},
    {kCmdMpegSlow, FromEdges(57, 72, 80, 90), "SPlay", 63, 20070},
    {kCmdMpegBackward, FromEdges(3, 93, 26, 111), "Rew", 64, 20080},
    {kCmdMpegForward, FromEdges(28, 93, 51, 111), "Fwd", 65, 20090},
    {kCmdMpegPause, FromEdges(57, 93, 80, 111), "Pause", 66, 20100},
    {kCmdMpegToStart, FromEdges(3, 114, 26, 132), "Begin", 67, 20110},
    {kCmdMpegToEnd, FromEdges(28, 114, 51, 132), "End", 68, 20120},
};

constexpr WPARAM kPlaybackButtons[] = {kCmdMpegStartStop, kCmdMpegSlow,  kCmdMpegBackward,
                                       kCmdMpegForward,   kCmdMpegPause, kCmdMpegToStart,
                                       kCmdMpegToEnd};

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
    button->setFocusPolicy(Qt::TabFocus);
    if (const platform::ResourceBundle* bundle = m_frame.Bundle())
        button->LoadBitmaps(*bundle, faces);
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
    Button(kCmdControllerOverlay)->setEnabled(m_frame.Overlay().IsAvailable() != 0);
    Button(kCmdControllerMpeg)->setEnabled(m_frame.Mpeg().IsAvailable() != 0);
    Button(kCmdControllerAvi)->setEnabled(m_frame.VideoMode() == LYRIC_VIDEO_EMBED_MODE);
    EnableForKind(m_frame.BackgroundKind());
}

void CMenuBarWnd::EnableForKind(int kind) {
    m_kind = kind;
    const bool mpeg = kind == CTuno32Frame::BG_MPEG;
    for (WPARAM id : kPlaybackButtons)
        Button(id)->setEnabled(mpeg);
    if (kind == CTuno32Frame::BG_PICTURES || kind == CTuno32Frame::BG_AVI)
        Button(kCmdKindSettings)->setEnabled(false);
    else if (kind == CTuno32Frame::BG_OVERLAY)
        Button(kCmdKindSettings)->setEnabled(true);
    update(kIndicator);
}

void CMenuBarWnd::ShowPlaying(bool playing) {
    CControllerButton* button = Button(kCmdMpegStartStop);
    button->setText(playing ? "Stop" : "Play");
    button->setToolTip(m_frame.String(playing ? kStopTip : kPlayTip));
    if (const platform::ResourceBundle* bundle = m_frame.Bundle())
        button->LoadBitmaps(*bundle, playing ? kStopFaces : kPlayFaces);
}

void CMenuBarWnd::OnCommand(WPARAM id) {
    const HWND frame = m_frame.Handle();
    switch (id) {
    case kCmdControllerOff:
        close();
        return;
    case kCmdControllerPictures:
    case kCmdControllerOverlay:
    case kCmdControllerMpeg:
    case kCmdControllerAvi: {
        const int kind = int(id - kCmdControllerPictures) - (id > kCmdKindSettings ? 1 : 0);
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
    if (!bundle)
        return;
    painter.drawImage(kIndicator.topLeft(),
                      bundle->LoadBitmap(kIndicatorBitmaps + UINT(std::clamp(m_kind, 0, 3))));
    painter.drawImage(kModeLabel.topLeft(),
                      Map3DColors(bundle->LoadBitmap(m_frame.FixedFrame() ? kFixedFrameBitmap
                                                                          : kNormalFrameBitmap),
                                  palette()));
}

void CMenuBarWnd::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && windowHandle())
        windowHandle()->startSystemMove();
}

void CMenuBarWnd::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape)
        QTimer::singleShot(0, this, [this] { OnCommand(kCmdControllerOff); });
    else
        QWidget::keyPressEvent(event);
}

bool CMenuBarWnd::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        QTimer::singleShot(0, this, [this] { OnCommand(kCmdControllerOff); });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

int CMenuBarHolder::ShowController(const QPoint& point) {
    CloseController();
    m_window = new CMenuBarWnd(m_frame);
    m_window->move(point);
    m_window->show();
    RefreshPlayButton();
    return 1;
}

void CMenuBarHolder::CloseController() {
    if (m_window)
        delete m_window.data();
}

void CMenuBarHolder::RefreshPlayButton() {
    if (m_window && m_frame.BackgroundKind() == CTuno32Frame::BG_MPEG)
        m_window->ShowPlaying(m_frame.Mpeg().IsPlaying() != 0);
}
