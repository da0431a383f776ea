// A program that starts the engine and, given a file, loads it into a song: what the
// whole-process benchmarks time. Prints the number of events loaded; exit status 0 when the
// engine started and the file loaded.
// Usage: song_tool [file]

#include "BenchEngine.h"

#include <cstdio>

int main(int argc, char** argv) {
    CEngine* engine = GetEngine();
    if (!engine->ConnectSubModule() || !engine->Create(32))
        return 1;
    if (argc < 2)
        return 0;
    CMusic* song = engine->CreateMusic(-1);
    if (song == nullptr || song->Load(argv[1]) != 1)
        return 1;
    std::printf("%ld events\n", song->GetTotalNumEvents());
    engine->DeleteMusic(song->GetNumber());
    return 0;
}
