#pragma once
// Open and save file choosers through an injectable service: the default shows a QFileDialog,
// tests install a scripted one that records the request and answers.

#include <records/WinTypes.h>

#include <QString>
#include <QStringList>

class QWidget;

namespace platform {

struct FileDialogRequest {
    QWidget* parent = nullptr;
    bool save = false;
    QString caption;
    QString fileName;         // proposed name or path
    QString folder;           // where to start when fileName holds no folder
    QString filter;           // "Songs (*.ze4)|*.ze4|All files (*.*)|*.*||"
    int filterIndex = 1;      // counted from 1
    QString defaultExtension; // added to a typed name that has none ("ze4")
    bool overwritePrompt = true;
    UINT filterId = 0; // the string number the filter came from; 0 when given as text
};

struct FileDialogResult {
    bool ok = false; // false: cancelled
    QString path;
    int filterIndex = 1; // the filter chosen at the end
};

class FileDialogService {
public:
    virtual ~FileDialogService() = default;
    virtual FileDialogResult Choose(const FileDialogRequest& request) = 0;
};

// Installs service for the process (null: the default one); returns the one installed before.
FileDialogService* InstallFileDialogService(FileDialogService* service);

FileDialogResult ChooseFile(const FileDialogRequest& request);

// A "|"-separated filter list (pairs of description and ";"-separated patterns) as Qt name
// filters: "Songs (*.ze4)", "All files (*)". "*.*" matches every name, as on Windows.
QStringList NameFiltersOf(const QString& filter);

} // namespace platform
