#pragma once
// The picture shown while the program starts: bitmap 193 of the program's bundle, centred, with
// "Loading plugins..." when plug-ins are loaded. It goes after 750 ms or at the first key or
// mouse press anywhere in the program, which it swallows (a shortcut's key included); once hidden
// it lets every input through, also while it waits to be deleted.
//
// GUI thread.

#include <QImage>
#include <QTimer>
#include <QWidget>

class CSplashWnd : public QWidget {
    Q_OBJECT
public:
    static constexpr int kShowMs = 750;

    CSplashWnd(const QImage& picture, bool pluginsLoaded);
    ~CSplashWnd() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QImage m_picture;
    bool m_pluginsLoaded;
    QTimer m_timer;
};
