#pragma once
// The undo records of one song edit, newest first. An edit that fails part-way replays them to
// put the song back as it was; one that succeeds hands them to the song as one undo step when
// the caller asked for one, and drops them otherwise.

#include "seqcore/CMusic.h"
#include "seqcore/CMusicBackupData.h"

#include <new>

class EditChain {
public:
    EditChain(CMusic& song, DWORD label) : m_song(song), m_label(label) {}
    ~EditChain() { delete m_head; }
    EditChain(const EditChain&) = delete;
    EditChain& operator=(const EditChain&) = delete;

    // Runs `pack(record)` on a new record, which joins the front of the chain when something
    // was packed into it, whatever the result: what was changed can then be put back.
    template <class Packer>
    bool Pack(Packer pack) {
        auto* record = new (std::nothrow) CMusicBackupData(&m_song, m_label);
        if (record == nullptr) {
            return false;
        }
        const bool done = pack(*record);
        if (record->GetKind() == 0) {
            delete record;
        } else {
            record->Link(m_head, 0);
            m_head = record;
        }
        return done;
    }

    // Puts the song back as it was before the edit; always 0, the failed edit's result.
    int Rollback() {
        if (m_head != nullptr) {
            m_song.UndoAction(m_head, nullptr, nullptr);
        }
        return 0;
    }

    // The edit succeeded: with `backup` the records become one undo step.
    void Commit(int backup) {
        if (backup && m_head != nullptr) {
            m_song.Backup(m_head); // the song owns the chain from here on, also on failure
            m_head = nullptr;
        }
    }

private:
    CMusic& m_song;
    const DWORD m_label;
    CMusicBackupData* m_head = nullptr;
};
