/*
 * Asks the user for a file to open or save through a replaceable service. ChooseFile passes the
 * request to the current service; the Qt version sets up a QFileDialog from it, with NameFiltersOf
 * turning the bar-separated filter text into Qt's form. Cancelling returns a result that was not
 * filled in.
 */
#include "platform/FileDialogs.h"

#include "ServiceSlot.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

namespace platform {
namespace {

class WidgetFileDialogs final : public FileDialogService {
public:
    FileDialogResult Choose(const FileDialogRequest& request) override {
        QFileDialog dialog(request.parent, request.caption);
        dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.overwritePrompt);
        dialog.setDefaultSuffix(request.defaultExtension);
        const QStringList filters = NameFiltersOf(request.filter);
        if (!filters.isEmpty()) {
            dialog.setNameFilters(filters);
            // filterIndex counts from 1: index 2 selects the second filter, and one out of range
            // falls back to the first.
            dialog.selectNameFilter(filters.value(request.filterIndex - 1, filters.first()));
        }
        const QFileInfo proposed(request.fileName);
        // A bare name such as "song.mid" has the path ".", which tells nothing of a folder, so the
        // requested folder is used; "/music/song.mid" opens /music.
        if (!request.fileName.isEmpty() && proposed.path() != QStringLiteral("."))
            dialog.setDirectory(proposed.absolutePath());
        else if (!request.folder.isEmpty())
            dialog.setDirectory(request.folder);
        if (!request.fileName.isEmpty())
            dialog.selectFile(proposed.fileName());

        FileDialogResult result;
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return result;
        result.ok = true;
        result.path = dialog.selectedFiles().first();
        // Back to counting from 1. A filter that is not found gives -1 + 1 = 0, and the requested
        // index is returned instead.
        result.filterIndex = int(filters.indexOf(dialog.selectedNameFilter())) + 1;
        if (result.filterIndex == 0)
            result.filterIndex = request.filterIndex;
        return result;
    }
};

ServiceSlot<FileDialogService>& FileDialogSlot() {
    return SlotOf<FileDialogService, WidgetFileDialogs>();
}

} // namespace

FileDialogService* InstallFileDialogService(FileDialogService* service) {
    return FileDialogSlot().Install(service);
}

FileDialogResult ChooseFile(const FileDialogRequest& request) {
    return FileDialogSlot().Current().Choose(request);
}

// For example, "Text (*.txt)|*.txt;*.md|All|*.*|" becomes "Text (*.txt *.md)" and "All (*)"; an
// empty filter gives an empty list.
QStringList NameFiltersOf(const QString& filter) {
    static const QRegularExpression trailingPatterns(QStringLiteral(R"(\s*\([^()]*\)\s*$)"));
    QStringList parts = filter.split(u'|');
    while (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    QStringList result;
    // Parts go in pairs; a last description without patterns is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        description.remove(trailingPatterns); // Qt reads the patterns from the last parentheses
        QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        for (QString& pattern : patterns) {
            pattern = pattern.trimmed();
            // As a wildcard, *.* matches only names with a dot, while * also takes files without
            // an extension.
            if (pattern == QStringLiteral("*.*"))
                pattern = QStringLiteral("*");
        }
        result << QStringLiteral("%1 (%2)").arg(description.trimmed(), patterns.join(u' '));
    }
    return result;
}

} // namespace platform
