#pragma once
// Acts on the modal window that a default (widget) service is about to show, once it is up, from
// inside its modal loop: the way a user would answer it.

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

inline void WhenModalShows(std::function<void(QWidget*)> act) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, act = std::move(act)] {
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible()) {
            poll->stop();
            poll->deleteLater();
            act(modal);
        }
    });
    poll->start(1);
}
