// The song document's command table.
#include "COstraDoc.h"

#include "EditingDialogs.h"

namespace {

using DocCommandMap = platform::CommandMap<COstraDoc>;

const DocCommandMap& DocCommands() {
    static const DocCommandMap map{
        {57600, 57600, &COstraDoc::OnFileNew, nullptr},
        {57601, 57601, &COstraDoc::OnFileOpen, nullptr},
        {57603, 57603, &COstraDoc::OnFileSave, nullptr},
        {57604, 57604, &COstraDoc::OnFileSaveAs, nullptr},
        {32870, 32873, &COstraDoc::OnRecentFile, nullptr},
        {32797, 32797, &COstraDoc::OnOpenInNewWindow, &COstraDoc::OnUpdateOpenInNewWindow},
        {32820, 32820, &COstraDoc::OnExportLyric, nullptr},
        {32821, 32821, &COstraDoc::OnImportLyric, nullptr},
        {32822, 32822, &COstraDoc::OnAutoImageChanges, nullptr},
        {32823, 32823, &COstraDoc::OnAutoArrangeLines, nullptr},
        {57643, 57643, &COstraDoc::OnEditUndo, nullptr},
        {57644, 57644, &COstraDoc::OnEditRedo, nullptr},
        {32896, 32896, &COstraDoc::OnClearUndo, nullptr},
        {57635, 57635, &COstraDoc::OnEditCut, nullptr},
        {57634, 57634, &COstraDoc::OnEditCopy, nullptr},
        {57637, 57637, &COstraDoc::OnEditPaste, nullptr},
        {57632, 57632, &COstraDoc::OnEditClear, nullptr},
        {32863, 32863, &COstraDoc::OnSelectAll, nullptr},
        {32855, 32855, &COstraDoc::OnDeselectAll, nullptr},
        {32860, 32860, &COstraDoc::OnReverseSelection, nullptr},
        {32807, 32807, &COstraDoc::OnSelectEvents, nullptr},
        {32867, 32867, &COstraDoc::OnSelectBeats, nullptr},
        {32805, 32805, &COstraDoc::OnFromThru, nullptr},
    };
    return map;
}

} // namespace

bool COstraDoc::OnCmdMsg(UINT id, platform::CommandUI* ui) {
    if (m_song == nullptr)
        return false;
    return DocCommands().Dispatch(this, id, ui);
}

void COstraDoc::OnUpdateOpenInNewWindow(platform::CommandUI& ui) {
    ui.Enable(static_cast<bool>(m_openInNewWindow));
}
