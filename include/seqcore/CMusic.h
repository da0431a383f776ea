#pragma once
// One song of the engine: its play record in the shared EngineBlock, its tracks and maps, its
// ports, callbacks, play range and transport. The engine keeps up to 256 of them (song 255 is
// the clipboard song); callers reach a song only through these members.
//
// Members are grouped by concern; each group is implemented in its own file under engine/song/
// (named in the group's heading), and its data members sit in the same group below.

#include "records/EngineBlock.h"
#include "records/WinTypes.h"
#include "records/tagEVENT.h"

class CMusic {
public:
    // --- Life cycle and identity (CMusic.cpp) ---
    CMusic();
    virtual ~CMusic();
    CMusic(const CMusic&) = delete;
    CMusic& operator=(const CMusic&) = delete;

    virtual tagMUSIC* GetData() { return m_data; }

    // Binds the song to the engine's record of that number and builds the minimal song;
    // 0 when the engine has no record for the number.
    int Create(BYTE number);
    int Delete();
    BYTE GetNumber() const { return m_data ? m_data->number : 0; }
    void SetNumber(BYTE number);

protected:
    int Create();

private:
    // --- Life cycle and identity ---
    tagMUSIC* m_data = nullptr;
};
