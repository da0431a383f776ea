// The words, title and song-number panes as windows of their own (command 32784): detached into
// their saved places and attached again, each moved alone or, with Ctrl, together with the frame,
// given the display's menu on a right click, hidden while the frame is minimised and kept right
// behind the frame when it is activated.

#include "frame/CTuno32Frame.h"

#include "panes/CPaneMover.h"
#include "panes/CTuno32Num.h"
#include "panes/CTuno32SysMenu.h"
#include "panes/CTuno32Title.h"
#include "panes/CTuno32Word.h"

#include "platform/Profile.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

std::array<std::pair<QWidget*, const char*>, 3> CTuno32Frame::DetachablePanes() const {
    return {{{m_word, "Lyric"}, {m_title, "Title"}, {m_num, "ResvNum"}}};
}

void CTuno32Frame::ToggleDetachedPanes() {
    const bool playing = m_state.playing;
    if (playing)
        m_controller->HoldWipe();
    const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
    const QSize screen = shown ? shown->geometry().size() : QSize(800, 600);
    for (const auto& [pane, prefix] : DetachablePanes()) {
        pane->hide();
        const std::string key = prefix;
        if (!m_detached) {
            const QRect now(pane->mapToGlobal(QPoint(0, 0)), pane->size());
            const auto read = [&](const char* suffix, int fallback) {
                return platform::GetPrivateProfileInt("Words", (key + suffix).c_str(), fallback,
                                                      m_configPath);
            };
            const int left = read("_x", now.left()), top = read("_y", now.top());
            const int right = read("_cx", now.left() + now.width());
            const int bottom = read("_cy", now.top() + now.height());
            pane->setParent(nullptr, Qt::Window | Qt::CustomizeWindowHint);
            pane->setGeometry(left, top, std::max(1, right - left), std::max(1, bottom - top));
        } else {
            const QRect place = pane->geometry();
            if (!place.isEmpty() && QRect(QPoint(0, 0), screen).contains(place)) {
                platform::ProfileWriteBatch batch(m_configPath);
                const auto write = [&](const char* suffix, int value) {
                    platform::WritePrivateProfileInt("Words", (key + suffix).c_str(), value,
                                                     m_configPath);
                };
                write("_x", place.left());
                write("_y", place.top());
                write("_cx", place.left() + place.width());
                write("_cy", place.top() + place.height());
            }
            pane->setParent(this, Qt::Widget);
        }
    }
    m_detached = !m_detached;
    if (!m_detached)
        LayoutPanes();
    for (const auto& [pane, prefix] : DetachablePanes())
        pane->show();
    if (playing)
        m_controller->ReleaseWipe();
}

bool CTuno32Frame::GroupDrag(QMouseEvent& event) {
    switch (event.type()) {
    case QEvent::MouseButtonPress:
        if (!m_detached || isMaximized() || event.button() != Qt::LeftButton ||
            !(event.modifiers() & Qt::ControlModifier))
            return false;
        if (m_state.playing)
            m_controller->HoldWipe();
        m_mover = std::make_unique<CPaneMover>();
        m_mover->Attach(this, m_word, m_title, m_num);
        m_mover->BeginMove(event.globalPosition().toPoint());
        return true;
    case QEvent::MouseMove:
        if (!m_mover)
            return false;
        m_mover->TrackMove(event.globalPosition().toPoint());
        return true;
    case QEvent::MouseButtonRelease:
        if (!m_mover)
            return false;
        m_mover->EndMove();
        m_mover.reset();
        if (m_state.playing)
            m_controller->ReleaseWipe();
        return true;
    default:
        return false;
    }
}

bool CTuno32Frame::eventFilter(QObject* watched, QEvent* event) {
    // Installed on the three panes only. An attached pane's input goes on to the frame by
    // itself; a pane that is a window of its own is handled here.
    auto* pane = static_cast<QWidget*>(watched);
    if (!pane->isWindow())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        return OnPaneMouse(*pane, static_cast<QMouseEvent&>(*event));
    case QEvent::MouseButtonDblClick:
        return true; // a pane of its own neither maximises nor restores anything
    case QEvent::KeyPress:
        keyPressEvent(static_cast<QKeyEvent*>(event));
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

bool CTuno32Frame::OnPaneMouse(QWidget& pane, QMouseEvent& event) {
    if (GroupDrag(event))
        return true;
    const QPoint global = event.globalPosition().toPoint();
    switch (event.type()) {
    case QEvent::MouseButtonPress:
        if (event.button() == Qt::RightButton) {
            m_sysMenu->ShowMenu(global);
            return true;
        }
        if (event.button() != Qt::LeftButton)
            return true;
        if (IsEmbedded())
            return false; // placed by the host: the pane's own click, if it has one
        // The window manager moves the pane; without one that can, the pane follows the mouse.
        if (!pane.windowHandle() || !pane.windowHandle()->startSystemMove())
            m_paneMove = {&pane, global - pane.pos()};
        return true;
    case QEvent::MouseMove:
        if (m_paneMove.pane == &pane)
            pane.move(global - m_paneMove.grab);
        return true;
    default:
        m_paneMove = {};
        return true;
    }
}

void CTuno32Frame::changeEvent(QEvent* event) {
    if (m_detached && event->type() == QEvent::WindowStateChange) {
        const bool minimised = isMinimized();
        for (const auto& [pane, prefix] : DetachablePanes())
            pane->setVisible(!minimised);
    } else if (m_detached && event->type() == QEvent::ActivationChange && isActiveWindow()) {
        for (const auto& [pane, prefix] : DetachablePanes())
            pane->raise();
        raise();
    }
    QWidget::changeEvent(event);
}
