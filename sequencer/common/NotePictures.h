#pragma once
// The note-value pictures of the program's bundle on the note buttons of the step input,
// quantize and groove dialogs: nine buttons numbered from a first control, one per note value
// in table order (whole, half, quarter, quarter triplet, eighth, eighth triplet, sixteenth,
// sixteenth triplet, thirty-second).
//
// GUI thread.

#include <records/WinTypes.h>

class QWidget;

namespace platform {
class ResourceBundle;
}

// The step input's pictures and those of the quantize and groove grids.
inline constexpr int NOTE_PICTURES = 9;

// Gives buttons firstButton.. of dialog the icons firstIcon..; a button whose text is shown
// beside its icon keeps it, a tool button shows the icon alone with its text as the tip.
void ShowNotePictures(const platform::ResourceBundle& bundle, QWidget* dialog, int firstButton,
                      UINT firstIcon);
