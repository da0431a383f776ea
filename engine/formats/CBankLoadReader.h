#pragma once
// Loads one bank of a song into the card: a bank file the user added, a bank file the song
// links to (beside the song file), or a bank held in the song file itself, which goes through a
// private temporary copy.

#include "formats/CBankReader.h"

class COrbManager;

class CBankLoadReader : public CBankReader {
public:
    explicit CBankLoadReader(COrbManager& manager) : m_manager(manager) {}

    // 1 when the card took bank `bank` (1 to 127) of `song`. `native`: the song file is of the
    // native format (its chunks are searched from 19, else from 16).
    virtual int LoadBank(CMusic* song, BYTE bank, int native);

private:
    COrbManager& m_manager;
};
