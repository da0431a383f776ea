/*
 * Routes print commands to the score and runs the print and preview dialogs, which hand a printer
 * to the caller's paint function. A preview lives inside a PrintPreviewState: its constructor
 * changes the song window and records each change, and its destructor takes back what was
 * recorded. Nested states are chained through g_preview, and the innermost is the one reported.
 */
#include "PrintDialogs.h"

#include "rOstraIds.h"

#include "editwindow/CChildFrame.h"
#include "editwindow/EditPane.h"
#include "songwindow/CMusicFrame.h"
#include "toolbars/CEditToolBar.h"
#include "toolbars/CPlayToolBar.h"

#include "platform/CommandRouter.h"
#include "platform/ModalDialogs.h"

#include <QAction>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QStatusBar>
#include <QToolBar>

namespace {

PrintPreviewState* g_preview = nullptr;

} // namespace

bool PassPrintToScore(const EditPane& pane, UINT id, platform::CommandUI* ui) {
    if (id != cmd::FilePrint && id != cmd::FilePrintPreview)
        return false;
    CEditToolBar* bar = pane.GetEditToolBar();
    StaffPane* staff = bar != nullptr ? bar->GetPanes().staff : nullptr;
    return staff != nullptr && staff->OnCmdMsg(id, ui);
}

bool RunPrintDialog(QWidget* parent, const PaintPages& paint) {
    // Declared before the dialog, which keeps a pointer to it and so must be destroyed first.
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, parent);
    if (platform::DoModal(dialog) != IDOK)
        return false;
    paint(printer);
    return true;
}

void RunPrintPreview(QWidget* pane, const PaintPages& paint) {
    // Declared first and so destroyed last: the window gets its bars back once the dialog is gone.
    const PrintPreviewState state(pane);
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog dialog(&printer, pane);
    // Runs each time the preview asks for its pages, so paint may be called more than once.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&paint](QPrinter* target) { paint(*target); });
    platform::DoModal(dialog);
}

PrintPreviewState::PrintPreviewState(QWidget* pane) : m_outer(g_preview) {
    g_preview = this;
    // Climbs from the pane itself to the nearest edit window around it; m_child stays null when
    // there is none.
    for (QWidget* w = pane; w != nullptr && m_child == nullptr; w = w->parentWidget())
        m_child = dynamic_cast<CChildFrame*>(w);
    m_frame = pane != nullptr ? qobject_cast<CMusicFrame*>(pane->window()) : nullptr;
    if (m_frame) {
        QWidget* const bars[] = {m_frame->PlayToolBar(), m_frame->statusBar(), m_frame->ToolBar()};
        // Only bars that were showing are recorded, so one the user had hidden stays hidden
        // afterwards.
        for (QWidget* bar : bars)
            if (bar != nullptr && bar->isVisibleTo(m_frame)) {
                bar->hide();
                m_hidden.emplace_back(bar);
            }
        // Likewise, a menu that was already disabled is not enabled at the end.
        for (QAction* item : m_frame->menuBar()->actions())
            if (item->isEnabled()) {
                item->setEnabled(false);
                m_disabled.emplace_back(item);
            }
    }
    if (m_child != nullptr) {
        // Becomes null when the edit window is destroyed, which the plain m_child cannot tell.
        m_childWidget = m_child;
        // Must be read before showMaximized changes it.
        m_childState = m_child->windowState();
        if (QWidget* bar = m_child->GetEditToolBar(); bar != nullptr && bar->isVisibleTo(m_child)) {
            bar->hide();
            m_hidden.emplace_back(bar);
        }
        m_child->showMaximized();
    }
}

PrintPreviewState::~PrintPreviewState() {
    // The guarded pointers skip bars destroyed during the preview.
    for (const QPointer<QWidget>& bar : m_hidden)
        if (bar)
            bar->show();
    for (const QPointer<QAction>& item : m_disabled)
        if (item)
            item->setEnabled(true);
    if (m_childWidget && m_childState != m_childWidget->windowState())
        m_childWidget->setWindowState(m_childState);
    // Hands over to the enclosing state, so states must end in the reverse order of their making.
    g_preview = m_outer;
}

CMusicFrame* PrintPreviewState::PreviewingWindow() {
    return g_preview != nullptr ? g_preview->m_frame.data() : nullptr;
}

CChildFrame* PrintPreviewState::PreviewingChild() {
    return g_preview != nullptr && g_preview->m_childWidget ? g_preview->m_child : nullptr;
}
