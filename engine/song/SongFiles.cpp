// The song-file formats CMusic::Load and CMusic::Save dispatch to.

#include "song/SongFiles.h"

#include "formats/CFileReader.h"
#include "formats/CFileWriter.h"

namespace seqcore {

std::unique_ptr<CFileReader> MakeSongReader(int) {
    return nullptr;
}

std::unique_ptr<CFileWriter> MakeSongWriter(BYTE) {
    return nullptr;
}

} // namespace seqcore
