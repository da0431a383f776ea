#pragma once
// What the controls take from the library's own bundle "rControl.rcc".

#include <QCursor>

namespace platform {
class ResourceBundle;
}

namespace controls {

// The library's bundle; null before CControlsApp::InitInstance.
const platform::ResourceBundle* ControlsBundle();
// The hand cursor (151) and the range cursor (159); the arrow without the bundle.
QCursor HandCursor();
QCursor RangeCursor();

} // namespace controls
