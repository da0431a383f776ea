/*
 * The edits of the bank pack their undo records before the values or entries they cover are
 * overwritten or deleted, and only then write. Records are kept in the order the changes happen,
 * because the chain is newest first and undo has to walk back through them. The scope is never
 * finished by hand: its destructor pushes the step on return.
 */
#include "edits/SysExEdits.h"

#include "edits/SongEditScope.h"

#include "seqcore/CMusic.h"
#include "seqcore/CMusicBackupData.h"

#include <memory>

bool ApplySysExEntry(CMusic* song, WORD entry, const SysExEntryFields& fields, DWORD label) {
    SongEditScope edit(song);
    const bool made = !song->IsSysExUsed(entry);
    if (made && !song->InsertSysEx(entry, 0))
        return false;
    std::unique_ptr<CMusicBackupData> changed(edit.NewRecord(label));
    if (!changed || !changed->PackChangeSysEx(entry)) {
        // An entry made a moment ago is taken out again, so that failing leaves the slot free as
        // before.
        if (made)
            song->DeleteSysEx(entry);
        return false;
    }
    if (made) {
        // The entry's making is undone after its change.
        if (CMusicBackupData* added = edit.NewRecord(label)) {
            added->PackAddSysEx(entry);
            edit.Keep(added);
        }
    }
    edit.Keep(changed.release());
    song->SetSysExName(entry, fields.name.c_str());
    song->SetSysExAuto(entry, fields.autoSend);
    // An empty byte list is treated like a missing one: the entry keeps the data it has.
    if (fields.bytes && !fields.bytes->empty())
        song->SetSysExData(entry, fields.bytes->data(), DWORD(fields.bytes->size()));
    if (fields.port)
        song->SetSysExPort(entry, *fields.port);
    return true;
}

bool DeleteSysExEntries(CMusic* song, const std::vector<WORD>& entries, DWORD label) {
    SongEditScope edit(song);
    // Packing and deleting are separate passes. If the third entry cannot be packed, the first two
    // records are freed with this vector and no entry has been deleted yet.
    std::vector<std::unique_ptr<CMusicBackupData>> records;
    std::vector<WORD> used;
    for (WORD entry : entries) {
        if (!song->IsSysExUsed(entry))
            continue;
        records.emplace_back(edit.NewRecord(label));
        if (!records.back() || !records.back()->PackDeleteSysEx(entry))
            return false;
        used.push_back(entry);
    }
    for (auto& record : records)
        edit.Keep(record.release());
    for (WORD entry : used)
        song->DeleteSysEx(entry);
    return !used.empty();
}

bool ReplaceSysExEntry(CMusic* song, WORD entry, const std::vector<BYTE>& bytes, DWORD label) {
    SongEditScope edit(song);
    if (song->IsSysExUsed(entry)) {
        std::unique_ptr<CMusicBackupData> removed(edit.NewRecord(label));
        if (!removed || !removed->PackDeleteSysEx(entry) || !song->DeleteSysEx(entry))
            return false;
        // Kept at once, so if the insertion below fails, the scope's destructor still pushes the
        // deletion as an undo step.
        edit.Keep(removed.release());
    }
    if (!song->InsertSysEx(entry, 0))
        return false;
    if (CMusicBackupData* added = edit.NewRecord(label)) {
        added->PackAddSysEx(entry);
        edit.Keep(added);
    }
    song->SetSysExData(entry, bytes.data(), DWORD(bytes.size()));
    return true;
}
