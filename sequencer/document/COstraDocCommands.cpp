// The song document's command table.
#include "COstraDoc.h"

#include "rOstraIds.h"

#include "EditingDialogs.h"

namespace {

using DocCommandMap = platform::CommandMap<COstraDoc>;

// The table is built on the first call and shared by all documents, which works because it holds
// member pointers and no document; Dispatch receives the object. Each row gives the first and last
// id of a range, the handler and an optional update handler. The recent files are the one row that
// spans several ids, and OnRecentFile works out the entry from the id it gets.
const DocCommandMap& DocCommands() {
    static const DocCommandMap map{
        {cmd::FileNew, cmd::FileNew, &COstraDoc::OnFileNew, nullptr},
        {cmd::FileOpen, cmd::FileOpen, &COstraDoc::OnFileOpen, nullptr},
        {cmd::FileSave, cmd::FileSave, &COstraDoc::OnFileSave, nullptr},
        {cmd::FileSaveAs, cmd::FileSaveAs, &COstraDoc::OnFileSaveAs, nullptr},
        {cmd::FileMruFirst, cmd::FileMruLast, &COstraDoc::OnRecentFile, nullptr},
        {cmd::OpenInNewWindow, cmd::OpenInNewWindow, &COstraDoc::OnOpenInNewWindow,
         &COstraDoc::OnUpdateOpenInNewWindow},
        {cmd::ExportLyrics, cmd::ExportLyrics, &COstraDoc::OnExportLyric, nullptr},
        {cmd::ImportLyrics, cmd::ImportLyrics, &COstraDoc::OnImportLyric, nullptr},
        {cmd::ImageChanges, cmd::ImageChanges, &COstraDoc::OnAutoImageChanges, nullptr},
        {cmd::ArrangeLines, cmd::ArrangeLines, &COstraDoc::OnAutoArrangeLines, nullptr},
        {cmd::Undo, cmd::Undo, &COstraDoc::OnEditUndo, nullptr},
        {cmd::Redo, cmd::Redo, &COstraDoc::OnEditRedo, nullptr},
        {cmd::ClearUndo, cmd::ClearUndo, &COstraDoc::OnClearUndo, nullptr},
        {cmd::EditCut, cmd::EditCut, &COstraDoc::OnEditCut, nullptr},
        {cmd::EditCopy, cmd::EditCopy, &COstraDoc::OnEditCopy, nullptr},
        {cmd::EditPaste, cmd::EditPaste, &COstraDoc::OnEditPaste, nullptr},
        {cmd::EditClear, cmd::EditClear, &COstraDoc::OnEditClear, nullptr},
        {cmd::SelectAll, cmd::SelectAll, &COstraDoc::OnSelectAll, nullptr},
        {cmd::DeselectAll, cmd::DeselectAll, &COstraDoc::OnDeselectAll, nullptr},
        {cmd::ReverseSelection, cmd::ReverseSelection, &COstraDoc::OnReverseSelection, nullptr},
        {cmd::SelectEvents, cmd::SelectEvents, &COstraDoc::OnSelectEvents, nullptr},
        {cmd::SelectBeats, cmd::SelectBeats, &COstraDoc::OnSelectBeats, nullptr},
        {cmd::FromThru, cmd::FromThru, &COstraDoc::OnFromThru, nullptr},
    };
    return map;
}

} // namespace

// A document without a song handles no command. The handlers rely on this and use m_song without
// testing it, so a direct call to one of them needs IsValid first.
bool COstraDoc::OnCmdMsg(UINT id, platform::CommandUI* ui) {
    if (m_song == nullptr)
        return false;
    return DocCommands().Dispatch(this, id, ui);
}

void COstraDoc::OnUpdateOpenInNewWindow(platform::CommandUI& ui) {
    // The test is whether a function has been set, which is also what keeps OnOpenInNewWindow from
    // calling an empty one.
    ui.Enable(static_cast<bool>(m_openInNewWindow));
}
