/*
 * Builds a QPrinter from a target string; the file test comes first, so a printer is looked up
 * only for a target with no slash and no .pdf ending.
 */
#include "PrintTarget.h"

#include <QPrinter>
#include <QPrinterInfo>

bool IsFileTarget(const QString& target) {
    return target.contains(QLatin1Char('/')) ||
           target.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
}

std::unique_ptr<QPrinter> MakePrinter(const QString& target) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (IsFileTarget(target)) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        // Replaces the resolution that HighResolution mode chose.
        printer->setResolution(300);
        printer->setOutputFileName(target);
        return printer;
    }
    if (!target.isEmpty()) {
        if (QPrinterInfo::printerInfo(target).isNull())
            return nullptr;
        printer->setPrinterName(target);
    }
    return printer;
}
