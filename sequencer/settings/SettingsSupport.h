#pragma once
// What the settings sheets and small dialogs share: the output-port lists of their port
// choices and the string formats of the program's bundle.
//
// GUI thread.

#include "rOstraIds.h"

#include <records/WinTypes.h>

#include <QString>
#include <QStringList>

class CMusic;
class QComboBox;

namespace settings {

// The Help button of the small dialogs.

// Adds one "%d: %s" entry per output port of song: the port from 1 and its device's name.
void AddPortEntries(QComboBox* combo, CMusic* song);

// A string format of the bundle with its conversions (%u, %d, %i, %s, with an optional zero
// and width) replaced by args in order; a conversion without an argument is left as it is.
QString FormatString(const QString& format, const QStringList& args);

} // namespace settings
