#pragma once
// Where the named sections of an older native song file can be. Its header and keyword blocks
// (and in version 3.00 the lyric-record, lyric-text and music blocks after them) are
// length-prefixed like sections but hold the song's own texts and data, so a search for a
// section name starts only after them.

class CFileReader;

namespace seqcore {

// The offset of the first section of the older native file open in `file`, which may be its
// end; -1 when a block runs past the end. Moves the file position.
long OlderSectionStart(CFileReader& file);

} // namespace seqcore
