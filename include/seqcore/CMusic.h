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
#include "seqcore/MusicCallback.h"

#include <mutex>
#include <vector>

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

    // --- Callbacks and play range (CMusicCallbacks.cpp) ---
    // Registration returns the key, -1 when the list cannot grow. Lists may change while they
    // are walked, from a procedure or from another thread: a walk sees slots appended during it
    // and skips slots freed during it.
    int RegisterCallback(DWORD mask, MusicCallbackProc proc, void* user);
    BOOL UnregisterCallback(int key);
    BOOL DeleteCallbacks();
    BOOL CallRegisterProcedures(DWORD mask, MCBPARAM p1, MCBPARAM p2, MCBPARAM p3);
    BOOL CallPositionChangeProcedures();
    BOOL CallStatusChangeProcedures();
    BOOL CallFromThruChangeProcedures();
    BOOL CallDataUpdateProcedures(long hint);

    long GetFrom() const { return m_from; }
    long GetThru() const { return m_thru; }
    BOOL SetFrom(long tick, int notify);
    BOOL SetThru(long tick, int notify);
    BOOL SetFromThru(long from, long thru, int notify);

protected:
    int Create();

private:
    // --- Life cycle and identity ---
    tagMUSIC* m_data = nullptr;

    // --- Callbacks and play range ---
    struct CallbackSlot {
        int key; // -1 in a freed slot
        DWORD mask;
        MusicCallbackProc proc; // null in a freed slot
        void* user;
    };
    BOOL NotifyFromThru(int notify);
    std::vector<CallbackSlot> m_callbacks;
    mutable std::mutex m_callbackMutex; // guards m_callbacks, never held during a call
    long m_from = 0;
    long m_thru = 0;
};
