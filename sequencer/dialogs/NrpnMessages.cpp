#include "NrpnMessages.h"

#include "edits/TrackChanges.h"

#include "seqcore/CMusic.h"
#include "seqcore/CMusicBackupData.h"
#include "seqcore/CTrack.h"

#include <algorithm>
#include <memory>

namespace {

constexpr DWORD CONTROL_CHANGE = 0xB0;
constexpr int CC_DATA_ENTRY = 6;
constexpr int CC_DATA_ENTRY_FINE = 38;
constexpr int CC_NRPN_LSB = 98;
constexpr int CC_NRPN_MSB = 99;
constexpr int CC_RESET_CONTROLLERS = 121;

bool IsDataByte(int v) {
    return v >= 0 && v <= 127;
}

// Joins record in front of the chain.
void Join(std::unique_ptr<CMusicBackupData> record, CMusicBackupData** chain) {
    record->Link(*chain, 0);
    *chain = record.release();
}

} // namespace

DWORD NrpnStatus(DWORD kind, int channel) {
    return kind | (channel >= 1 && channel <= 16 ? DWORD(channel - 1) : 15);
}

DWORD ShortMessage(DWORD status, int data1, int data2) {
    return status | DWORD(data1 & 0x7F) << 8 | DWORD(data2 & 0x7F) << 16;
}

void SendNrpnAddress(CMusic* song, int channel, int msb, int lsb) {
    const DWORD status = NrpnStatus(CONTROL_CHANGE, channel);
    song->SendShortMsg(ShortMessage(status, CC_RESET_CONTROLLERS, 0));
    if (IsDataByte(msb))
        song->SendShortMsg(ShortMessage(status, CC_NRPN_MSB, msb));
    if (IsDataByte(lsb))
        song->SendShortMsg(ShortMessage(status, CC_NRPN_LSB, lsb));
}

void SendNrpnData(CMusic* song, int channel, bool fourteenBit, int dataMsb, int dataLsb) {
    const DWORD status = NrpnStatus(CONTROL_CHANGE, channel);
    if (IsDataByte(dataMsb))
        song->SendShortMsg(ShortMessage(status, CC_DATA_ENTRY, dataMsb));
    if (fourteenBit && IsDataByte(dataLsb))
        song->SendShortMsg(ShortMessage(status, CC_DATA_ENTRY_FINE, dataLsb));
}

int FindNrpnEntry(const std::vector<NrpnEntry>& list, DWORD flags, int msb, int lsb) {
    constexpr DWORD compared = NRPN_MSB_GIVEN | NRPN_LSB_GIVEN | NRPN_14BIT;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const NrpnEntry& entry = list[i];
        if ((entry.flags & compared) != (flags & compared))
            continue;
        if ((flags & NRPN_MSB_GIVEN) && entry.msb != msb)
            continue;
        if ((flags & NRPN_LSB_GIVEN) && entry.lsb != lsb)
            continue;
        return int(i);
    }
    return -1;
}

bool InsertNrpn(CMusic* song, BYTE number, long tick, const NrpnInsert& data,
                CMusicBackupData** chain) {
    if (song->GetTrack(short(number)) == nullptr) {
        if (!song->InsertTrack(int(number), 0, 0))
            return false;
        auto record = std::make_unique<CMusicBackupData>(song, UNDO_NRPN_INSERT);
        if (!record->PackAddTrack(number))
            return false;
        Join(std::move(record), chain);
    }
    CTrack* track = song->GetTrack(short(number));
    const int msb = IsDataByte(data.msb) ? data.msb : 0;
    const int lsb = IsDataByte(data.lsb) ? data.lsb : msb;
    std::vector<std::pair<int, int>> controls = {
        {CC_NRPN_MSB, msb}, {CC_NRPN_LSB, lsb}, {CC_DATA_ENTRY, data.dataMsb}};
    if (data.fourteenBit)
        controls.push_back({CC_DATA_ENTRY_FINE, data.dataLsb});
    DWORD index = track->FindInsertionIndex(tick, EVT_CHANNEL);
    for (const auto& [control, value] : controls) {
        auto record = std::make_unique<CMusicBackupData>(song, UNDO_NRPN_INSERT);
        if (!track->InsertEvent(index, tick, 0, 0, ShortMessage(CONTROL_CHANGE, control, value),
                                EVT_CHANNEL, 0, 0))
            return false;
        if (!record->PackAddEvent(number, index)) {
            // An insert that could not be recorded for undo is taken back.
            track->DeleteEvent(index, 0);
            return false;
        }
        Join(std::move(record), chain);
        ++index;
    }
    RemeasureTrack(track);
    song->UpdateMaxLength(0, 0);
    song->CallDataUpdateProcedures(number);
    return true;
}

long NrpnRepeatPeriod(const CMusic* song, long interval) {
    const long at = song->GetPosition();
    return std::max(song->TickToMSec(at + std::max(interval, 0L)) - song->TickToMSec(at),
                    NRPN_MIN_REPEAT_MS);
}
