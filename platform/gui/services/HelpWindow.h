#pragma once
// The help window: one per process, showing one page of a manual at a time, with the links
// between pages, Back, Forward and the manual's contents. It opens over the window that asked
// (a child window of it), so that help stays usable while a modal dialog asks for it.
//
// GUI thread.

#include <QString>
#include <QWidget>

class QTextBrowser;

namespace platform {

class HelpWindow final : public QWidget {
public:
    // Shows page in the process's help window, made or moved over parent's window.
    static void ShowPage(QWidget* parent, const QString& page);
    // Closes the help window when one is open.
    static void CloseAll();

private:
    explicit HelpWindow(QWidget* parent);
    void Open(const QString& page);
    void ShowContents();
    void TakeTitle();

    QTextBrowser* m_browser;
};

} // namespace platform
