/*
 * Builds the lyric display's path under the program folder and launches it; callers learn nothing
 * of the outcome.
 */
#include "seqcore/LyricDisplay.h"

#include "platform/ProcessLauncher.h"
#include "platform/SharedLibrary.h"

namespace seqcore {

void StartLyricDisplay() {
    const auto program = platform::ProgramFolder() / LYRIC_DISPLAY_PROGRAM;
    platform::StartProgram(QString::fromStdString(program.string()));
}

} // namespace seqcore
