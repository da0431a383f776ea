#pragma once
// Writes a song in the native format "VELOTTA DATA V1.00": the HEADER chunk of texts and
// settings, the CEVENT chunk of the song block and one block per track, compressed as a gzip
// member and scrambled, then the chunks the older format shares. Any chunk that cannot be
// written fails the save, and the file that was there stays as it was.

#include "formats/CZe3Writer.h"

class CZe4Writer : public CZe3Writer {
public:
    CZe4Writer();
    ~CZe4Writer() override;

    // version: 100, or -1 for the song's own version (-1 there means 100). With no path the
    // song's own path is used. 1 written.
    int Save(CMusic* song, const char* path, short version) override;
    int WriteEvents() override;
    // Compresses and scrambles the general buffer's bytes and writes them at the file position;
    // the packed size, or -1.
    virtual long Pack();
    virtual int WriteHeader();

    int WriteSongBlock();
    int WriteTrackBlock(int number);

    static constexpr char MAGIC[] = "VELOTTA DATA V1.00";
    static constexpr short VERSION = 100;
    // The song's texts in the order the HEADER chunk stores them.
    static constexpr BYTE TEXT_ORDER[] = {0, 2, 1, 3, 4, 5, 6, 7};

protected:
    BYTE StoredSynthMode() override;

    BYTE m_compression = 0;
};
