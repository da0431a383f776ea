/*
 * Inserts the control changes of one parameter setting at a single tick and passes their undo
 * records to the caller's chain. InsertControls makes the track if needed and inserts the messages
 * one by one, a record for each; InsertNrpn then takes the records from the edit scope and puts
 * them in front of the chain. A failure midway leaves the earlier inserts in the track, with their
 * records in the chain.
 */
#include "edits/NrpnInsert.h"

#include "edits/SongEditScope.h"
#include "edits/TrackChanges.h"

#include "seqcore/CMusic.h"
#include "seqcore/CMusicBackupData.h"
#include "seqcore/CTrack.h"

#include <utility>
#include <vector>

namespace {

// Inserts the track when missing and the control changes, each record kept in the edit.
bool InsertControls(SongEditScope& edit, BYTE number, long tick, const NrpnInsert& data) {
    CMusic* song = edit.Song();
    // The new track's record is kept before those of the events. In a chain ordered newest first
    // it comes last, so undo takes the events out before the track.
    if (song->GetTrack(short(number)) == nullptr) {
        if (!song->InsertTrack(int(number), 0, 0))
            return false;
        CMusicBackupData* record = edit.NewRecord(UNDO_NRPN_INSERT);
        if (record == nullptr || !record->PackAddTrack(number)) {
            SongEditScope::Drop(record);
            return false;
        }
        edit.Keep(record);
    }
    CTrack* track = song->GetTrack(short(number));
    // With msb 5 and no lsb chosen both become 5; with neither chosen both are 0.
    const int msb = IsNrpnByte(data.msb) ? data.msb : 0;
    const int lsb = IsNrpnByte(data.lsb) ? data.lsb : msb;
    // The order matters to the receiver: 99 and 98 select the parameter that the data entry
    // messages then set.
    std::vector<std::pair<int, int>> controls = {
        {NRPN_MSB, msb}, {NRPN_LSB, lsb}, {NRPN_DATA_ENTRY, data.dataMsb}};
    if (data.fourteenBit)
        controls.push_back({NRPN_DATA_ENTRY_FINE, data.dataLsb});
    // Looked up once; counting up from here keeps the messages in list order although they share a
    // tick.
    DWORD index = track->FindInsertionIndex(tick, EVT_CHANNEL);
    for (const auto& [control, value] : controls) {
        CMusicBackupData* record = edit.NewRecord(UNDO_NRPN_INSERT);
        if (record == nullptr ||
            !track->InsertEvent(index, tick, 0, 0,
                                ShortMessage(NRPN_CONTROL_CHANGE, control, value), EVT_CHANNEL, 0,
                                0)) {
            SongEditScope::Drop(record);
            return false;
        }
        if (!record->PackAddEvent(number, index)) {
            // An insert that could not be recorded for undo is taken back.
            track->DeleteEvent(index, 0);
            SongEditScope::Drop(record);
            return false;
        }
        edit.Keep(record);
        ++index;
    }
    RemeasureTrack(track);
    song->UpdateMaxLength(0, 0);
    return true;
}

} // namespace

// Status goes into the lowest byte, then the data bytes, cut to seven bits: 0xB0, 99, 5 gives
// 0x0563B0.
DWORD ShortMessage(DWORD status, int data1, int data2) {
    return status | DWORD(data1 & 0x7F) << 8 | DWORD(data2 & 0x7F) << 16;
}

bool InsertNrpn(CMusic* song, BYTE number, long tick, const NrpnInsert& data,
                CMusicBackupData** chain) {
    SongEditScope edit(song);
    const bool inserted = InsertControls(edit, number, tick, data);
    // What was inserted joins the dialog's chain, newest first, even when a later insert failed.
    if (CMusicBackupData* taken = edit.TakeChain()) {
        // Walks to the oldest new record and hangs the existing chain behind it: new C, B, A
        // before X gives C, B, A, X.
        CBackupData* last = taken;
        while (CBackupData* next = last->GetNext(0))
            last = next;
        last->Link(*chain, 0);
        *chain = taken;
    }
    if (inserted)
        song->CallDataUpdateProcedures(number);
    return inserted;
}
