#pragma once
// Writes a song as a karaoke MIDI file: a format-1 Standard MIDI File whose second track marks
// the file as karaoke and whose third track carries the words of the song's lyric track, one
// text event per syllable ("/" in front of a syllable that begins a new line). The music tracks
// follow as the Standard MIDI File writer writes them.

#include "formats/CSMFWriter.h"

class CKaraokeWriter : public CSMFWriter {
public:
    // version: -1 takes the song's format version (-1 there means 1); anything but 1 fails, as
    // does a song without a lyric track. The song keeps its stored path. 1 written.
    int Save(CMusic* song, const char* path, short version) override;

    // The layout replaces the plain file's header and body.
    int WriteMidiFile() override { return WriteKaraokeFile(); }
    int WriteHeaderChunk() override { return WriteKaraokeHeader(); }

    virtual int WriteKaraokeFile();
    virtual int WriteKaraokeHeader();
    // The 43-byte track that marks the file as karaoke.
    virtual int WriteMarkTrack();
    virtual int WriteWordsTrack();
    virtual long EstimateWordsSize();
    virtual int FillWordsTrack();

    static constexpr int MARK_TRACK_SIZE = 43;

private:
    int FillMarkTrack();
};
