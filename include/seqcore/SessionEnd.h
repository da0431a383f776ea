#pragma once
// For a program that must end at once with nobody there to answer a question (the desktop
// session ends): every modified song is written as an autosave copy, so no work is lost.

#include <string>
#include <vector>

class CEngine;

namespace seqcore {

struct RescuedSong {
    int number;       // the song's number in the engine
    std::string path; // where the copy went; empty when it could not be written
};

// Stops the songs that play, then writes every modified song in the native format where the
// minute's autosave puts it ("AutoSave.ze4" beside the song's file, or in the data folder);
// a second song for the same folder goes to "AutoSave-<number>.ze4" there. Each song keeps
// its path, file type, version and marks. GUI thread.
std::vector<RescuedSong> SaveModifiedSongsNow(CEngine& engine);

} // namespace seqcore
