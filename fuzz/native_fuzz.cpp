// The native song reader over arbitrary bytes.
#include "FuzzSong.h"
#include "formats/CZe4Reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzz::ReadSongFile<CZe4Reader>(data, size);
}
