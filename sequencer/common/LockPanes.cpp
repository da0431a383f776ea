/*
 * Shows the two lock keys as labels in the status bar. Update reads both states afresh instead of
 * toggling remembered ones, so a key pressed while another program was active is right again after
 * activation. An event filter decides when to call it.
 */
#include "LockPanes.h"

#include "platform/LockKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>

LockPanes::LockPanes(QStatusBar* bar)
    : QObject(bar), m_caps(new QLabel(bar)), m_num(new QLabel(bar)) {
    // Wide enough for the texts, so that the bar does not move when a key changes.
    for (QLabel* pane : {m_caps, m_num}) {
        pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(QStringLiteral("NUM")) + 8);
        pane->setAlignment(Qt::AlignCenter);
        bar->addPermanentWidget(pane);
    }
    // On the application object the filter sees key events whichever widget has the focus.
    qApp->installEventFilter(this);
    Update();
}

LockPanes::~LockPanes() {
    qApp->removeEventFilter(this);
}

void LockPanes::Update() {
    const std::optional<platform::LockKeyState> state = platform::ReadLockKeys();
    m_caps->setText(state && state->capsLock ? QStringLiteral("CAP") : QString());
    m_num->setText(state && state->numLock ? QStringLiteral("NUM") : QString());
}

bool LockPanes::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_CapsLock || key == Qt::Key_NumLock)
            Update();
        break;
    }
    case QEvent::ApplicationActivate:
        Update();
        break;
    default:
        break;
    }
    // False passes the event on to its receiver; the panes only watch.
    return false;
}
