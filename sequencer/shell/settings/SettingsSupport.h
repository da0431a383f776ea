#pragma once
// What the settings sheets and small dialogs share: the output-port lists of their port
// choices, number boxes by control number, the string formats of the program's bundle and the
// help file their Help buttons open.
//
// GUI thread.

#include "rOstraIds.h"

#include <records/WinTypes.h>

#include <QString>
#include <QStringList>

class CMusic;
class QComboBox;
class QWidget;

namespace settings {

// The Help button of the small dialogs.
inline constexpr int IDC_HELP = 1227;

// The Help button (IDC_HELP) of a small dialog opens context of the program's help file.
void ConnectHelpButton(QWidget* dialog, DWORD context);

// Adds one "%d: %s" entry per output port of song: the port from 1 and its device's name.
void AddPortEntries(QComboBox* combo, CMusic* song);

// The number box of control id of page: its range and value (clamped into the range).
void SetNumber(const QWidget* page, int id, int low, int high, int value);
int GetNumber(const QWidget* page, int id);

// A string format of the bundle with its conversions (%u, %d, %i, %s, with an optional zero
// and width) replaced by args in order; a conversion without an argument is left as it is.
QString FormatString(const QString& format, const QStringList& args);

} // namespace settings
