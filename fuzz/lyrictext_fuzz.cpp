// The two lyric texts over arbitrary bytes: the interchange format and plain text (chosen by the
// first byte). A song that took the words is saved and loaded again, and its lyric track is
// written out in both texts and read back.
#include "FuzzSong.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const bool interchange = data[0] & 1;
    const std::string path = fuzz::WriteInput("words.txt", data + 1, size - 1);
    fuzz::Song song;
    if (interchange) {
        if (!song->InsertTrack(2, 0, 0) || !song->SetLyricTrack(2))
            std::abort();
        if (song->ImportLyricTrackFromIChg(path.c_str(), 2) != 0)
            return 0;
    } else if (song->ImportLyricTextFile(path.c_str(), 2) != 1) {
        return 0;
    }
    fuzz::CheckSavedSongLoadsAgain(*song, fuzz::Pick(data, size));

    // What we write we read again.
    const std::string ichg = fuzz::Folder() + "/out.ichg";
    if (song->ExportLyricTrackAsIChg(ichg.c_str(), data[0] & 2) >= 0) {
        fuzz::Song back;
        if (!back->InsertTrack(0, 0, 0) || back->ImportLyricTrackFromIChg(ichg.c_str(), 0) != 0)
            std::abort();
    }
    const std::string text = fuzz::Folder() + "/out.txt";
    if (song->ExportLyricTrackAsText(text.c_str()) == 1) {
        fuzz::Song back;
        if (back->ImportLyricTextFile(text.c_str(), 0) != 1)
            std::abort();
    }
    return 0;
}
