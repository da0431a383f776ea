#pragma once
// The print layer: a printer for a print target. A target naming a file (a path, or a name
// ending in ".pdf") writes a PDF file there; another name chooses that printer; an empty one
// the system's default printer.
//
// GUI thread.

#include <QString>

#include <memory>

class QPrinter;

// Null when the named printer does not exist.
std::unique_ptr<QPrinter> MakePrinter(const QString& target);
// Whether the target is a file rather than a printer's name.
bool IsFileTarget(const QString& target);
