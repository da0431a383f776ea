#pragma once
// Start and end of the engine library. A program calls InitInstance once before it uses the
// engine and ExitInstance once at its end: the library's strings and pages come from its
// resource bundle "rseqcore.rcc", and the end deletes the engine if the program has not.

#include "records/WinTypes.h"

#include <QString>

namespace platform {
class ResourceBundle;
}

class CSeqcoreApp {
public:
    // Opens "rseqcore.rcc" from folder (the program's folder when empty). Without it a message
    // box names the missing file and the start fails.
    static BOOL InitInstance(const QString& folder = {});
    // Tells a lyric display that is still there that the engine closes, deletes the engine and
    // unbinds its back end (nothing more when the program already did), then lets the bundle
    // go. A program with a message bus keeps it until after this call.
    static int ExitInstance();
    // The bundle between the two; null outside them.
    static const platform::ResourceBundle* Resources();
};

// The engine library's own module handle: plug-ins look the engine's exported functions up on
// it with dlsym.
extern "C" HINSTANCE GetVelottaEngineInstanceHandle();
