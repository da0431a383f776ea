#pragma once
// One undo step built from several records: each record packs the old state of a track or a
// table before the edit changes it; records of what turned out unchanged are dropped, the
// others linked newest first and handed to the song once, as one step.
//
// GUI thread.

#include <records/WinTypes.h>

class CMusic;
class CMusicBackupData;
class CTrack;

class UndoChain {
public:
    UndoChain(CMusic* song, DWORD code);
    ~UndoChain();
    UndoChain(const UndoChain&) = delete;
    UndoChain& operator=(const UndoChain&) = delete;

    // A record of the chain's code holding track as it is now; the caller keeps or drops it.
    CMusicBackupData* PackTrack(CTrack* track);
    // A record holding the whole tempo map as it is now.
    CMusicBackupData* PackTempos();
    CMusicBackupData* PackMeters();
    CMusicBackupData* PackKeys();

    // Links record in front of the records kept so far.
    void Keep(CMusicBackupData* record);
    static void Drop(CMusicBackupData* record);

    // Hands the kept records to the song's undo stack; false when nothing was kept.
    bool Commit();

private:
    CMusicBackupData* Make();

    CMusic* m_song;
    DWORD m_code;
    CMusicBackupData* m_head = nullptr;
};
