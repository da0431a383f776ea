#pragma once
// What the fuzz targets of outside input share: the engine started once per process, a private
// folder for the input and the files saved from it, and the round trip every target ends with:
// a song that loaded and saved must load again.

#include "FuzzFolder.h"

#include "seqcore/CEngine.h"
#include "seqcore/CMusic.h"

#include <sanitizer/lsan_interface.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzz {

// The engine and its back end, started once before the first input. What they keep for the
// whole process (the clipboard song's blocks, held in packed records where the leak checker
// cannot see their pointers) is made with the leak checker looking away, so that it is never
// taken for a leak of that input, however the build inlines the engine's frames.
inline void StartEngine() {
    __lsan::ScopedDisabler keptForTheProcess;
    CEngine* engine = GetEngine();
    if ((!engine->IsTransferLoaded() && !engine->ConnectSubModule()) ||
        (engine->GetEngineBlock() == nullptr && !engine->Create(32)))
        std::abort();
}

// A new empty song of the running engine, deleted with this object.
class Song {
public:
    Song() {
        StartEngine();
        m_music = GetEngine()->CreateMusic(-1);
        if (m_music == nullptr)
            std::abort();
    }
    ~Song() { GetEngine()->DeleteMusic(m_music->GetNumber()); }
    Song(const Song&) = delete;
    Song& operator=(const Song&) = delete;
    CMusic* operator->() const { return m_music; }
    CMusic& operator*() const { return *m_music; }
    CMusic* get() const { return m_music; }

private:
    CMusic* m_music = nullptr;
};

// Saves `song` in one of the song formats, chosen by `pick`; when the save succeeds the file
// must load again into a new song.
inline void CheckSavedSongLoadsAgain(CMusic& song, unsigned pick) {
    static const struct {
        BYTE kind;
        short version;
        const char* name;
    } formats[] = {
        {MFT_NATIVE, -1, "again.ze4"},
        {MFT_OLD_NATIVE, 350, "again.ze3"},
        {MFT_OLD_NATIVE, 300, "again300.ze3"},
        {MFT_SMF, 1, "again.mid"},
        {MFT_SMF, 0, "again0.mid"},
        {MFT_KARAOKE, 1, "again.kar"},
    };
    const auto& format = formats[pick % (sizeof formats / sizeof formats[0])];
    const std::string path = Folder() + "/" + format.name;
    if (song.Save(path.c_str(), format.kind, format.version) != 1)
        return;
    Song again;
    const long result = again->Load(path.c_str());
    if (result != 1) {
        std::fprintf(stderr, "A song saved as %s does not load again: %ld\n", format.name, result);
        std::abort();
    }
}

// The byte that picks the format of the round trip: the input's last.
inline unsigned Pick(const std::uint8_t* data, std::size_t size) {
    return size > 0 ? data[size - 1] : 0;
}

// Reads the input as a song file with `Reader` alone; a song it loads must survive a round trip.
template <class Reader>
int ReadSongFile(const std::uint8_t* data, std::size_t size) {
    const std::string path = WriteInput("input", data, size);
    Song song;
    Reader reader;
    const long result = reader.Load(song.get(), path.c_str(), nullptr, nullptr);
    if (result != 1 && result != 0 && result != 2 && result != -1)
        std::abort();
    if (result == 1)
        CheckSavedSongLoadsAgain(*song, Pick(data, size));
    return 0;
}

} // namespace fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartEngine();
    return 0;
}
