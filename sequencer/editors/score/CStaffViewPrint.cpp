/*
 * Printing and print preview hand the same painting callback to their dialogs, so both go through
 * PrintScore. The same entry point also answers whether the two commands are available.
 */
#include "editors/score/CStaffView.h"

#include "rOstraIds.h"

#include "editors/score/ScorePrinter.h"

#include "common/PrintDialogs.h"
#include "document/COstraDoc.h"
#include "platform/CommandRouter.h"
#include "platform/ResourceBundle.h"

#include <seqcore/CMusic.h>

#include <QPrinter>

bool CStaffView::OnPrintCommand(UINT id, platform::CommandUI* ui) {
    if (id != cmd::FilePrint && id != cmd::FilePrintPreview)
        return false;
    // With a ui the call is only a query: it sets the enabled state and returns before any dialog
    // opens.
    if (ui != nullptr) {
        ui->Enable(m_song != nullptr && m_song->GetNumTracks() > 0 && !m_song->IsPlay());
        return true;
    }
    const PaintPages paint = [this](QPrinter& printer) { PrintScore(printer); };
    if (id == cmd::FilePrint) {
        RunPrintDialog(this, paint);
    } else {
        RunPrintPreview(this, paint);
        update();
    }
    return true;
}

void CStaffView::PrintScore(QPrinter& printer) {
    const auto* document = dynamic_cast<const COstraDoc*>(GetDocument());
    // Without such a document the printer gets an empty text.
    const QString tooSmall =
        document != nullptr ? document->Strings().LoadString(str::PageTooSmall) : QString();
    ScorePrinter(*this).Print(printer, tooSmall);
}
