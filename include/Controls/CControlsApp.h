#pragma once
// The library's start and end. The program calls InitInstance before it makes any control:
// it opens the library's bundle "rControl.rcc" (the hand and range cursors, the range label
// dialog and its button images) and registers the twelve control classes, so that dialog
// templates can name them.

#include <QString>

class CControlsApp {
public:
    // False, with the message ("rControl.rcc not found") in error, when the bundle cannot be
    // used; the program shows it and stops. folder: where the bundle lies (the program folder
    // when empty).
    static bool InitInstance(QString* error = nullptr, const QString& folder = {});
    // Unregisters the classes and closes the bundle.
    static void ExitInstance();
};
