// The song-file formats CMusic::Load and CMusic::Save dispatch to.

#include "song/SongFiles.h"

#include "formats/CKaraokeWriter.h"
#include "formats/CSMFReader.h"
#include "formats/CZe4Reader.h"
#include "formats/CZe4Writer.h"

namespace seqcore {

// SONG_READERS must stay in step with the cases: orders 0 to 2 are answered and 3 already gives
// null.
std::unique_ptr<CFileReader> MakeSongReader(int order) {
    switch (order) {
    case 0:
        return std::make_unique<CZe4Reader>();
    case 1:
        return std::make_unique<CZe3Reader>();
    case 2:
        return std::make_unique<CSMFReader>();
    default:
        return nullptr;
    }
}

// Kinds start at 1 while reader orders start at 0, so a number does not carry over: 2 makes a
// CZe3Writer here but a CSMFReader above.
std::unique_ptr<CFileWriter> MakeSongWriter(BYTE kind) {
    switch (kind) {
    case 1:
        return std::make_unique<CZe4Writer>();
    case 2:
        return std::make_unique<CZe3Writer>();
    case 3:
        return std::make_unique<CSMFWriter>();
    case 4:
        return std::make_unique<CKaraokeWriter>();
    default:
        return nullptr;
    }
}

} // namespace seqcore
