/*
 * Builds the window of one song document and ties their lives together. The constructor makes the
 * document and the command router, then, for a valid document, links document and window by
 * callbacks and fills the menu, whose actions go through the router. Closing passes through
 * closeEvent, where the document's save prompt can stop it; an accepted close deletes the window,
 * and the destructor gives up the document and the slot.
 */
#include "CMusicFrame.h"

#include "COstraDoc.h"
#include "CSequencerApp.h"

#include "platform/MenuTemplate.h"
#include "platform/ResourceBundle.h"

#include <QAction>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMenuBar>
#include <QStatusBar>

namespace {

constexpr UINT IDR_SONG_WINDOW = 128;
constexpr UINT ID_CLOSE_WINDOW = 101;

const platform::CommandMap<CMusicFrame>& Commands() {
    static const platform::CommandMap<CMusicFrame> map{
        {ID_CLOSE_WINDOW, ID_CLOSE_WINDOW, &CMusicFrame::OnClose, nullptr},
    };
    return map;
}

} // namespace

CMusicFrame::CMusicFrame(CSequencerApp& app, int slot)
    : m_app(app), m_slot(slot),
      m_document(std::make_unique<COstraDoc>(app.Settings(), *app.Resources())) {
    setAttribute(Qt::WA_DeleteOnClose);
    m_router = new platform::CommandRouter(
        [this]() -> std::vector<platform::CommandTarget*> {
            return {m_document.get(), this, &m_app};
        },
        this);
    m_mdi = new QMdiArea(this);
    setCentralWidget(m_mdi);
    statusBar()->showMessage(tr("Ready"));
    // An invalid frame keeps its router and an empty MDI area but gets no menu, title or document
    // callbacks.
    if (!IsValid())
        return;
    m_document->SetMusicFrame(this);
    m_document->SetOpenInNewWindow([this](const QString& path) { m_app.OpenInNewWindow(path); });
    m_document->SetTitleListener([this](const QString& title) {
        setWindowTitle(QStringLiteral("%1 - Velotta").arg(title));
    });
    setWindowTitle(QStringLiteral("%1 - Velotta").arg(m_document->GetTitle()));
    BuildMenu();
}

CMusicFrame::~CMusicFrame() {
    // The views go before their document, the document (and its song) before the slot is free.
    delete m_mdi;
    m_mdi = nullptr;
    // Reset by hand because members are destroyed only after this body, which would put the
    // document's end behind ReleaseSongWindow.
    m_document.reset();
    m_app.ReleaseSongWindow(this);
}

bool CMusicFrame::IsValid() const {
    return m_document->IsValid();
}

void CMusicFrame::BuildMenu() {
    const std::optional<platform::MenuTemplate> menu = m_app.Resources()->LoadMenu(IDR_SONG_WINDOW);
    if (!menu)
        return;
    platform::FillMenuBar(menuBar(), *menu, [this](const platform::MenuItem& item) {
        QAction* action = m_router->Action(item.id, item.text);
        // A tab parts label and shortcut: "Close\tCtrl+W" has it at 5, giving the text "Close" and
        // the shortcut "Ctrl+W". Without a tab the action is left as the router made it.
        const int tab = item.text.indexOf('\t');
        if (tab >= 0) {
            action->setText(item.text.left(tab));
            action->setShortcut(QKeySequence(item.text.mid(tab + 1)));
        }
        return action;
    });
    for (QAction* popup : menuBar()->actions()) {
        if (popup->menu() != nullptr)
            m_router->WatchMenu(popup->menu());
    }
    if (!menuBar()->actions().isEmpty()) {
        QMenu* file = menuBar()->actions().front()->menu();
        m_document->RebuildRecentFileMenu(file);
        // Every window shows the one list, whichever window changed it last.
        connect(file, &QMenu::aboutToShow, this,
                [this, file] { m_document->RebuildRecentFileMenu(file); });
    }
}

bool CMusicFrame::OnCmdMsg(UINT id, platform::CommandUI* ui) {
    return Commands().Dispatch(this, id, ui);
}

void CMusicFrame::OnClose(UINT) {
    close();
}

void CMusicFrame::closeEvent(QCloseEvent* event) {
    // A false SavePrompt keeps the window open. An invalid frame has no song to save, so it closes
    // without asking.
    if (IsValid() && !m_document->SavePrompt()) {
        event->ignore();
        return;
    }
    event->accept();
}
