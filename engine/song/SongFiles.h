#pragma once
// The song-file readers that CMusic::Load tries, in order, and the writer of each file kind.
// A reader or writer object lives for one load or save.

#include "records/WinTypes.h"

#include <memory>

class CFileReader;
class CFileWriter;

namespace seqcore {

// Readers in the order Load tries them: 0 native, 1 older native, 2 Standard MIDI File (which
// also knows karaoke files).
inline constexpr int SONG_READERS = 3;

// The reader at `order`; null when none of that kind is built in, which Load treats as a
// reader that does not know the file.
std::unique_ptr<CFileReader> MakeSongReader(int order);

// The writer of a file kind (MusicFileType 1 to 4); null for any other kind or when none of
// that kind is built in.
std::unique_ptr<CFileWriter> MakeSongWriter(BYTE kind);

} // namespace seqcore
