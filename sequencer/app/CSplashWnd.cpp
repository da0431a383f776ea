#include "CSplashWnd.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QScreen>

CSplashWnd::CSplashWnd(const QImage& picture, bool pluginsLoaded)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint), m_picture(picture),
      m_pluginsLoaded(pluginsLoaded) {
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(picture.size());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &QWidget::close);
    m_timer.start(kShowMs);
    qApp->installEventFilter(this);
}

CSplashWnd::~CSplashWnd() {
    qApp->removeEventFilter(this);
}

void CSplashWnd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, m_picture);
    if (m_pluginsLoaded) {
        QFont font(QStringLiteral("Arial"));
        font.setPointSize(8);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPoint(270, 160 + painter.fontMetrics().ascent()),
                         QStringLiteral("Loading plugins..."));
    }
}

// The filter goes with the picture, not with the object: a dialog's loop may keep the closed
// picture alive for long, and its filter must not swallow that dialog's input.
void CSplashWnd::hideEvent(QHideEvent* event) {
    qApp->removeEventFilter(this);
    m_timer.stop();
    QWidget::hideEvent(event);
}

bool CSplashWnd::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Taken by the picture, so a menu shortcut runs nothing: its key press only hides it.
        event->accept();
        return true;
    case QEvent::Shortcut: // a shortcut matched before any widget saw its key
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::NonClientAreaMouseButtonPress:
        close();
        return true;
    default:
        return false;
    }
}
