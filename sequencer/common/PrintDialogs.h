#pragma once
// The print layer's dialogs: the print dialog before a print job, and the print preview, during
// which the song window shows only the preview: its tool bar, play tool bar and status bar are
// hidden, its menus disabled, the edit window's tool bar hidden and the edit window maximised.
// Both dialogs run through platform::DoModal, so tests answer them without blocking.
//
// GUI thread.

#include <records/WinTypes.h>

#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class CChildFrame;
class CMusicFrame;
class EditPane;
class QAction;
class QPrinter;

// Draws the pages of a job onto printer.
using PaintPages = std::function<void(QPrinter& printer)>;

// Runs the print dialog for parent; after OK paints onto the printer chosen. False when cancelled.
bool RunPrintDialog(QWidget* parent, const PaintPages& paint);
// Runs the print preview of pane, painting its pages with paint, inside a PrintPreviewState.
void RunPrintPreview(QWidget* pane, const PaintPages& paint);

namespace platform {
struct CommandUI;
}

// Hands print and print preview from a pane of an edit window to that window's score, which
// prints for all of them; false for other commands or without a score.
bool PassPrintToScore(const EditPane& pane, UINT id, platform::CommandUI* ui);

// The song window's state during a preview, taken back by the destructor.
class PrintPreviewState {
public:
    // pane: a widget inside an edit window of a song window (or on its own: nothing to hide).
    explicit PrintPreviewState(QWidget* pane);
    ~PrintPreviewState();
    PrintPreviewState(const PrintPreviewState&) = delete;
    PrintPreviewState& operator=(const PrintPreviewState&) = delete;

    // The song window and the edit window whose preview runs; null when none does. The
    // program keeps one, as the hidden main window records it.
    static CMusicFrame* PreviewingWindow();
    static CChildFrame* PreviewingChild();

private:
    QPointer<CMusicFrame> m_frame;
    CChildFrame* m_child = nullptr;
    QPointer<QWidget> m_childWidget;
    Qt::WindowStates m_childState;
    std::vector<QPointer<QWidget>> m_hidden;
    std::vector<QPointer<QAction>> m_disabled;
    PrintPreviewState* m_outer = nullptr;
};
