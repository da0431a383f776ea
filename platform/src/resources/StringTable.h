#pragma once
// The string table of a resource bundle (strings.txt): "<number> <text>" per line, "#" comments.

#include <records/WinTypes.h>

#include <QHash>
#include <QString>

namespace platform {

// Fills table from text; false with what is wrong in the first bad line otherwise: a line that is
// not "<number> <text>", or a number given twice (one of the two texts would be lost unseen).
bool ParseStringTable(const QString& text, QHash<UINT, QString>& table, QString& error);

} // namespace platform
