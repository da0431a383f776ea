// A program that starts the engine and, given a file, loads it into a song: what the
// whole-process benchmarks time. Prints the number of events loaded, the CPU time of the load
// alone (the first in the process, on memory fresh from the system) and the process's peak
// memory; exit status 0 when the engine started and the file loaded. With --libraries it exits
// as soon as its libraries are loaded, before the engine starts: what loading them costs.
// Usage: song_tool [file | --libraries]

#include "BenchEngine.h"

#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>

namespace {

// The peak resident memory of this program in kB (the process's own count would also take in
// what the process that started it held), -1 when it cannot be read.
long PeakKilobytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return -1;
}

// The CPU time of the process so far, in microseconds.
double CpuMicroseconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) * 1e-3;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--libraries")
        return 0;
    CEngine* engine = GetEngine();
    if (!engine->ConnectSubModule() || !engine->Create(32))
        return 1;
    if (argc < 2) {
        std::printf("peak %ld kB\n", PeakKilobytes());
        return 0;
    }
    CMusic* song = engine->CreateMusic(-1);
    if (song == nullptr)
        return 1;
    const double before = CpuMicroseconds();
    if (song->Load(argv[1]) != 1)
        return 1;
    const double load = CpuMicroseconds() - before;
    std::printf("%ld events, load %.0f us, peak %ld kB\n", song->GetTotalNumEvents(), load,
                PeakKilobytes());
    engine->DeleteMusic(song->GetNumber());
    return 0;
}
