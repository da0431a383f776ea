#pragma once
// Start and end of the plug-in library, and the state it keeps from load to unload.
//
// The library starts on its first entry call (a library cannot refuse its own load): it opens
// its bundle "rtonegrab.rcc" from its own folder, registers its display classes and makes the
// recogniser with its hidden window. Without the bundle it shows "rtonegrab.rcc not found" and
// reports version 0, so the host lets it go. Unloading the library ends it again.
// User-interface thread only.

#include "rtonegrabIds.h"

#include "records/WinTypes.h"
#include "records/tagEVENT.h"

#include <QIcon>
#include <QString>

#include <vector>

class CHrkRecognizer;
namespace platform {
class ResourceBundle;
}

class CTonegrabApp {
public:
    // Starts the library once; false (after the message) when it cannot.
    static bool InitInstance();
    static void ExitInstance();

    // Null before the start or after a failed one.
    static const platform::ResourceBundle* Bundle();
    static CHrkRecognizer* Recognizer();
    static QIcon Icon(UINT id);
    static const QString& HelpPath();

    // Set while the dialog is up.
    static bool IsRunning();
    static void SetRunning(bool running);

    // The events the dialog built from the frames, until they are recorded, and its track.
    static std::vector<tagEVENT>& Events();
    static short& Track();
};

// The bundle, for pieces that show its strings.
inline const platform::ResourceBundle* TonegrabBundle() {
    return CTonegrabApp::Bundle();
}
