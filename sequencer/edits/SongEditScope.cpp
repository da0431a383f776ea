/*
 * Every edit holds the engine's busy byte from construction until Finish or TakeChain, and gathers
 * its packed undo records in one chain meanwhile. Callers make a record, pack it before touching
 * the song, then hand it to Keep or Drop. Finish pushes the chain to the song, while TakeChain
 * gives it to the caller; an edit that calls neither is finished by the destructor, so an early
 * return still pushes whatever was kept.
 */
#include "edits/SongEditScope.h"

#include "seqcore/CMusic.h"
#include "seqcore/CMusicBackupData.h"
#include "seqcore/CTrack.h"

#include <cassert>
#include <new>

SongEditScope::SongEditScope(CMusic* song) : m_song(song) {
    m_hold.emplace();
}

SongEditScope::~SongEditScope() {
    if (!m_finished)
        Finish();
}

CMusicBackupData* SongEditScope::NewRecord(DWORD code) {
    return new (std::nothrow) CMusicBackupData(m_song, code);
}

CMusicBackupData* SongEditScope::NewPreviewRecord() {
    return new (std::nothrow) CMusicBackupData(m_song, (const char*)nullptr);
}

void SongEditScope::Keep(CMusicBackupData* record) {
    if (record == nullptr)
        return;
    // The older chain is linked behind the new record, so keeping A and then B leaves B at the
    // head.
    record->Link(m_chain, 0);
    m_chain = record;
}

void SongEditScope::Drop(CMusicBackupData* record) {
    delete record;
}

bool SongEditScope::KeepTrack(CTrack* track, DWORD code) {
    CMusicBackupData* record = NewRecord(code);
    if (record == nullptr || !record->PackChangeTrack(track)) {
        delete record;
        return false;
    }
    Keep(record);
    return true;
}

tagEVENT* SongEditScope::WritableEvents(CTrack* track, long& count) {
    assert(!m_finished);
    tagEVENT* events = track != nullptr ? track->GetEvents(1) : nullptr;
    count = events != nullptr ? track->GetNumEvents() : 0;
    return events;
}

bool SongEditScope::Finish() {
    m_finished = true;
    m_hold.reset();
    bool pushed = true;
    if (m_chain != nullptr) {
        pushed = m_song->Backup(m_chain) != 0;
        m_chain = nullptr;
    }
    if (m_hint)
        m_song->CallDataUpdateProcedures(*m_hint);
    return pushed;
}

CMusicBackupData* SongEditScope::TakeChain() {
    m_finished = true;
    m_hold.reset();
    CMusicBackupData* chain = m_chain;
    m_chain = nullptr;
    return chain;
}
