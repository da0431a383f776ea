// The older native song reader, versions 3.50 and 3.00, over arbitrary bytes.
#include "FuzzSong.h"
#include "formats/CZe3Reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzz::ReadSongFile<CZe3Reader>(data, size);
}
