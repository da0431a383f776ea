// The Standard MIDI File reader, karaoke layouts included, over arbitrary bytes.
#include "FuzzSong.h"
#include "formats/CSMFReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzz::ReadSongFile<CSMFReader>(data, size);
}
