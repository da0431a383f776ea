#pragma once
// The settings library's entry points. The display loads the library, then calls LoadPropSheet,
// which starts the library (its bundle "rTuncfg.rcc" beside it) the first time and opens the
// settings sheet, one at a time, modeless on the GUI thread.

#include <QString>

#include <memory>

class QWidget;
class CPropSheet;

namespace platform {
class ResourceBundle;
}

// The library's bundle from folder (the library's own folder when empty); null, after telling the
// user "rTuncfg.rcc not found", when it cannot be opened.
std::unique_ptr<platform::ResourceBundle> OpenTunosetBundle(QWidget* owner,
                                                            const QString& folder = {});
// Starts the library with its bundle (false when it cannot); once started, later calls do nothing.
bool TunosetStart(QWidget* owner);
// The bundle of a started library; null before.
const platform::ResourceBundle* TunosetBundle();
// The sheet on screen, null when none is open.
CPropSheet* OpenSheet();

extern "C" {
// Opens the settings sheet on startPage (0 the font page, 1 the folder page; others the first)
// and returns at once; while a sheet is open it only brings that one to the front.
void LoadPropSheet(QWidget* owner, int startPage);
}
