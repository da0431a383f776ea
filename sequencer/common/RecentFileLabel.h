#pragma once
// The File menu's name of a recent file, as desktop programs show it: numbered with its
// accelerator ("&1 ..."), a long path shortened in the middle so that the file's name and the
// start of its folder stay readable. The full path goes to the status bar.

#include <QString>

// number counts from 1; maxLength bounds the shortened path, the number aside.
QString RecentFileLabel(int number, const QString& path, int maxLength = 40);
