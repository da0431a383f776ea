#pragma once
// The string table of a resource bundle (strings.txt): "<number> <text>" per line, "#" comments.

#include <records/WinTypes.h>

#include <QHash>
#include <QString>

namespace platform {

// Fills table from text; false with the 1-based number of the first malformed line otherwise.
bool ParseStringTable(const QString& text, QHash<UINT, QString>& table, int& errorLine);

} // namespace platform
