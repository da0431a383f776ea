// The bank reader over arbitrary song files: the first byte picks the bank and whether the file
// is read as native or older native; a held bank is copied out. A file that loads as a song is
// saved and loaded again.
#include "FuzzSong.h"
#include "formats/CBankExportReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const BYTE bank = data[0] & 0x7F;
    const int native = data[0] >> 7;
    const std::string path = fuzz::WriteInput("banks", data + 1, size - 1);
    const std::string out = fuzz::Folder() + "/bank.sf2";
    CBankExportReader reader;
    if (reader.ExportBank(path.c_str(), bank, out.c_str(), native) == 1 &&
        !std::filesystem::exists(out))
        std::abort();
    std::filesystem::remove(out);

    fuzz::Song song;
    if (song->Load(path.c_str()) == 1)
        fuzz::CheckSavedSongLoadsAgain(*song, fuzz::Pick(data, size));
    return 0;
}
