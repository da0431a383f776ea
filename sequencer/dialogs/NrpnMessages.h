#pragma once
// What the NRPN dialog sends: a parameter's address (control changes 121, 99 and 98), its data
// (6, and 38 for 14-bit data), test notes, and the matching parameter of a definition list. The
// control changes that set a parameter go into a track through edits/NrpnInsert.h.
//
// GUI thread.

#include "NrpnTable.h"

#include "edits/NrpnInsert.h"

#include <records/WinTypes.h>

class CMusic;

// The shortest period of the test note's repeat, in milliseconds.
inline constexpr long NRPN_MIN_REPEAT_MS = 20;

// A status byte of kind (0xB0, 0x90, 0x80) on channel 1..16; any other channel is 16.
DWORD NrpnStatus(DWORD kind, int channel);

// 121 0; then 99 msb and 98 lsb, each only when it is 0..127.
void SendNrpnAddress(CMusic* song, int channel, int msb, int lsb);
// 6 with the data MSB when it is 0..127; in 14-bit mode also 38 with the data LSB likewise.
void SendNrpnData(CMusic* song, int channel, bool fourteenBit, int dataMsb, int dataLsb);

// The first entry of the list whose given-flags and 14-bit flag equal `flags` and whose MSB and
// LSB (where given) equal the choices; -1 when none does.
int FindNrpnEntry(const std::vector<NrpnEntry>& list, DWORD flags, int msb, int lsb);

// The test note's repeat period: the interval's length in ticks at the tempo in force at the
// song's position, at least NRPN_MIN_REPEAT_MS.
long NrpnRepeatPeriod(const CMusic* song, long interval);
