/*
 * Collects records of old track and table states and passes them to the song as one chain. A Pack
 * method must run before the edit it covers, and its record must then go to Keep or Drop.
 */
#include "UndoChain.h"

#include "seqcore/CMusic.h"
#include "seqcore/CMusicBackupData.h"

UndoChain::UndoChain(CMusic* song, DWORD code) : m_song(song), m_code(code) {}

UndoChain::~UndoChain() {
    delete m_head; // a record deletes its followers
}

CMusicBackupData* UndoChain::Make() {
    return new CMusicBackupData(m_song, m_code);
}

CMusicBackupData* UndoChain::PackTrack(CTrack* track) {
    CMusicBackupData* record = Make();
    record->PackChangeTrack(track);
    return record;
}

CMusicBackupData* UndoChain::PackTempos() {
    CMusicBackupData* record = Make();
    record->PackChangeTempos();
    return record;
}

CMusicBackupData* UndoChain::PackMeters() {
    CMusicBackupData* record = Make();
    record->PackChangeMeters();
    return record;
}

CMusicBackupData* UndoChain::PackKeys() {
    CMusicBackupData* record = Make();
    record->PackChangeKeys();
    return record;
}

// The chain owns the record from here on, and the destructor deletes it unless Commit runs.
void UndoChain::Keep(CMusicBackupData* record) {
    if (m_head != nullptr)
        record->Link(m_head, 0);
    m_head = record;
}

void UndoChain::Drop(CMusicBackupData* record) {
    delete record;
}

bool UndoChain::Commit() {
    if (m_head == nullptr)
        return false;
    CMusicBackupData* chain = m_head;
    // Cleared before the handover, so the destructor does not delete records passed to the song.
    m_head = nullptr;
    m_song->Backup(chain);
    return true;
}
