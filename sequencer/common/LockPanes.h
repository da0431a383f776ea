#pragma once
// The status bar's CAP and NUM panes: each shows its text while its lock key is on, read from
// the keyboard's indicators at start, when the window is activated and on every lock key's
// press or release anywhere in the program. Where the state cannot be read both stay empty.
//
// GUI thread.

#include <QObject>

class QLabel;
class QStatusBar;

class LockPanes : public QObject {
public:
    // Adds the two panes to bar, which owns them.
    explicit LockPanes(QStatusBar* bar);
    ~LockPanes() override;

    void Update();
    QLabel* CapsPane() const { return m_caps; }
    QLabel* NumPane() const { return m_num; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* m_caps;
    QLabel* m_num;
};
