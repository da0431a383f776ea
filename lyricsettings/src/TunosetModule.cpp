/*
 * Holds one bundle and at most one sheet for the whole library. LoadPropSheet starts the library
 * on first use, then raises the open sheet or creates a new one. The sheet's pages keep a
 * reference to the bundle, so the bundle has to outlive the sheet.
 */
#include "TunosetModule.h"

#include "CPropSheet.h"

#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "platform/ResourceBundle.h"
#include "platform/SharedLibrary.h"

#include <QCoreApplication>
#include <QPointer>

#include <memory>

namespace {

constexpr const char* kBundle = "rTuncfg";

void EndModule();

// The library's state; the bundle ends with the application object, before Qt's resources go.
struct Module {
    std::unique_ptr<platform::ResourceBundle> bundle;
    // The sheet deletes itself on closing, which turns this pointer null and lets the next call
    // open a new one.
    QPointer<CPropSheet> sheet;
};

Module& State() {
    static Module module;
    return module;
}

void EndModule() {
    // The sheet goes before the bundle its pages refer to; deleting null, when none is open, does
    // nothing.
    delete State().sheet;
    State().bundle.reset();
}

QString LibraryFolder() {
    return QString::fromStdString(
        platform::ModuleFolderOf(reinterpret_cast<const void*>(&LoadPropSheet)).string());
}

} // namespace

std::unique_ptr<platform::ResourceBundle> OpenTunosetBundle(QWidget* owner, const QString& folder) {
    QString error;
    auto bundle = platform::ResourceBundle::Open(QString::fromLatin1(kBundle), &error,
                                                 folder.isEmpty() ? LibraryFolder() : folder);
    if (!bundle)
        platform::MessageBox(owner, error);
    return bundle;
}

bool TunosetStart(QWidget* owner) {
    Module& module = State();
    if (module.bundle)
        return true;
    // A failure leaves the bundle null, so a later call tries again.
    module.bundle = OpenTunosetBundle(owner);
    if (!module.bundle)
        return false;
    // Reached only after the bundle has opened, so a failed start registers nothing.
    qAddPostRoutine(&EndModule);
    return true;
}

const platform::ResourceBundle* TunosetBundle() {
    return State().bundle.get();
}

CPropSheet* OpenSheet() {
    return State().sheet.data();
}

void LoadPropSheet(QWidget* owner, int startPage) {
    if (!TunosetStart(owner))
        return;
    Module& module = State();
    if (module.sheet) {
        module.sheet->raise();
        module.sheet->activateWindow();
        return;
    }
    // The display keeps "config.ini" in the settings folder of its program folder, which is
    // the library's own folder.
    const auto config = platform::SettingsFolderFor(platform::ModuleFolderOf(
                            reinterpret_cast<const void*>(&LoadPropSheet))) /
                        "config.ini";
    module.sheet = new CPropSheet(*module.bundle, config, startPage);
    module.sheet->setAttribute(Qt::WA_DeleteOnClose);
    module.sheet->show();
}
