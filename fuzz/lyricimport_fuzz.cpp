// Lyric import from a song file of any format (native, older native, karaoke, interchange text
// as the last resort) into a track of a song that already has music; a song that took the
// lyric is saved and loaded again.
#include "FuzzSong.h"

#include "seqcore/CTrack.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::WriteInput("lyric", data, size);
    fuzz::Song song;
    if (!song->InsertTrack(0, 0, 0) || !song->SetMelodyTrack(0))
        std::abort();
    char words[] = "one two/three\n";
    if (!song->GetTrack(0)->ConvertTextToEvent(0, -1, words))
        std::abort();
    const long result = song->ImportLyricFromFile(path.c_str(), 1, 0);
    if (result < -4 || result > 2)
        std::abort();
    if (result == 1)
        fuzz::CheckSavedSongLoadsAgain(*song, fuzz::Pick(data, size));
    return 0;
}
