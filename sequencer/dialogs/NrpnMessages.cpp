/*
 * Builds and sends the control changes that select an NRPN parameter and set its data, finds a
 * definition entry matching the dialog's choices, and works out the test note's repeat time.
 */
#include "NrpnMessages.h"

#include "seqcore/CMusic.h"

#include <algorithm>

namespace {

constexpr int CC_RESET_CONTROLLERS = 121;

} // namespace

DWORD NrpnStatus(DWORD kind, int channel) {
    // The low four bits hold the channel from 0: 0xB0 on channel 1 stays 0xB0, while channels 16,
    // 0 and 17 all give 0xBF.
    return kind | (channel >= 1 && channel <= 16 ? DWORD(channel - 1) : 15);
}

void SendNrpnAddress(CMusic* song, int channel, int msb, int lsb) {
    const DWORD status = NrpnStatus(NRPN_CONTROL_CHANGE, channel);
    // The reset goes first because a receiver may drop its selected parameter number on controller
    // 121, which would undo the 99 and 98 below.
    song->SendShortMsg(ShortMessage(status, CC_RESET_CONTROLLERS, 0));
    if (IsNrpnByte(msb))
        song->SendShortMsg(ShortMessage(status, NRPN_MSB, msb));
    if (IsNrpnByte(lsb))
        song->SendShortMsg(ShortMessage(status, NRPN_LSB, lsb));
}

void SendNrpnData(CMusic* song, int channel, bool fourteenBit, int dataMsb, int dataLsb) {
    const DWORD status = NrpnStatus(NRPN_CONTROL_CHANGE, channel);
    if (IsNrpnByte(dataMsb))
        song->SendShortMsg(ShortMessage(status, NRPN_DATA_ENTRY, dataMsb));
    if (fourteenBit && IsNrpnByte(dataLsb))
        song->SendShortMsg(ShortMessage(status, NRPN_DATA_ENTRY_FINE, dataLsb));
}

int FindNrpnEntry(const std::vector<NrpnEntry>& list, DWORD flags, int msb, int lsb) {
    // Only these bits decide a match; others in either flag word are ignored.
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

long NrpnRepeatPeriod(const CMusic* song, long interval) {
    const long at = song->GetPosition();
    // A negative interval counts as 0 ticks, so its period is the minimum.
    return std::max(song->TickToMSec(at + std::max(interval, 0L)) - song->TickToMSec(at),
                    NRPN_MIN_REPEAT_MS);
}
