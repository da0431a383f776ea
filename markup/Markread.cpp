// The four exports of the library over its current document.
#include <Markread/Markread.h>

#include "CMarkreadApp.h"
#include "QPainterMarkupDevice.h"
#include "TokenViewDialog.h"

#include <QApplication>
#include <QPainter>

#include <cstring>
#include <new>

CMarkreadApp& MarkreadApp() {
    // Built on the first call and shared by the four exports.
    static CMarkreadApp app;
    return app;
}

extern "C" int HTMLParsing(char* text) {
    // The old document goes first, so a failed parse leaves none rather than a stale page.
    MarkreaderToNULL();
    try {
        // Null text counts as empty. The parser turns line breaks and tabs into spaces in the
        // caller's buffer, which must therefore be writable.
        auto document = std::make_unique<MarkupParser>(text, text ? std::strlen(text) : 0);
        while (!document->Done())
            document->Step();
        // Stored once parsing has finished, so drawing can't meet a half-built token list.
        MarkreadApp().document = std::move(document);
        return 1;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

extern "C" void DrawHTML(QPainter* dc, int cx, int cy) {
    const MarkupParser* document = MarkreadApp().document.get();
    if (!dc || !document)
        return;
    dc->save();
    QPainterMarkupDevice device(*dc);
    document->Draw(device, cx, cy);
    dc->restore();
}

extern "C" void RunHTMLTokenTestDlg(QWidget* /*parent*/) {
    const MarkupParser* document = MarkreadApp().document.get();
    // A widget dialog needs a QApplication; a plain QCoreApplication isn't enough.
    if (!document || !document->Head() ||
        !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    TokenViewDialog dialog(*document->Head());
    dialog.exec();
}

extern "C" void MarkreaderToNULL() {
    MarkreadApp().document.reset();
}
