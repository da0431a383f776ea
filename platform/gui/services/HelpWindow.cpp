/*
 * Shows manual pages in a single window with a toolbar. ShowPage reuses the window held by Current
 * or makes one, loads the page and brings it to the front. Page changes reach TakeTitle through
 * the browser's signal, so links, Back and Forward update the title too. Closing deletes the
 * window, and the guarded pointer then turns null.
 */
#include "HelpWindow.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

namespace platform {
namespace {

QPointer<HelpWindow>& Current() {
    // A QPointer, since the window can also be deleted along with its parent, without a call to
    // this code.
    static QPointer<HelpWindow> window;
    return window;
}

} // namespace

HelpWindow::HelpWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), m_browser(new QTextBrowser(this)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("HelpWindow"));
    auto* bar = new QToolBar(this);
    QAction* contents = bar->addAction(tr("Contents"));
    QAction* back = bar->addAction(tr("Back"));
    QAction* forward = bar->addAction(tr("Forward"));
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(contents, &QAction::triggered, this, &HelpWindow::ShowContents);
    connect(back, &QAction::triggered, m_browser, &QTextBrowser::backward);
    connect(forward, &QAction::triggered, m_browser, &QTextBrowser::forward);
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::sourceChanged, this, &HelpWindow::TakeTitle);
    // Web links go to the desktop's browser instead of being loaded here.
    m_browser->setOpenExternalLinks(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_browser);
    resize(560, 480);
}

void HelpWindow::ShowPage(QWidget* parent, const QString& page) {
    // The asking widget may be a control inside a dialog; its top-level window becomes the owner.
    QWidget* over = parent != nullptr ? parent->window() : nullptr;
    QPointer<HelpWindow>& window = Current();
    if (window && window->parentWidget() != over) {
        // Moved over the window that asks now: a modal dialog blocks every other window.
        window->setParent(over, Qt::Window);
    }
    if (!window)
        window = new HelpWindow(over);
    window->Open(page);
    // Needed for a moved window as well, because setParent hides it.
    window->show();
    window->raise();
    window->activateWindow();
}

void HelpWindow::CloseAll() {
    if (QPointer<HelpWindow>& window = Current())
        window->close();
}

void HelpWindow::Open(const QString& page) {
    m_browser->setSource(QUrl::fromLocalFile(page));
}

void HelpWindow::ShowContents() {
    // The contents page is looked up beside the current page; without an index.html there, nothing
    // happens.
    const QString folder = QFileInfo(m_browser->source().toLocalFile()).absolutePath();
    const QString contents = QDir(folder).filePath(QStringLiteral("index.html"));
    if (QFileInfo(contents).isFile())
        Open(contents);
}

void HelpWindow::TakeTitle() {
    const QString title = m_browser->documentTitle();
    setWindowTitle(title.isEmpty() ? tr("Help") : title + tr(" - Help"));
}

} // namespace platform
