#pragma once
// What the NRPN dialog sends and inserts: a parameter's address (control changes 121, 99 and
// 98), its data (6, and 38 for 14-bit data), test notes, the matching parameter of a definition
// list, and the control changes that set a parameter, inserted into a track as undo records.
//
// GUI thread.

#include "NrpnTable.h"

#include <records/WinTypes.h>

class CMusic;
class CMusicBackupData;

inline constexpr DWORD UNDO_NRPN_INSERT = 52;
// The shortest period of the test note's repeat, in milliseconds.
inline constexpr long NRPN_MIN_REPEAT_MS = 20;

// A status byte of kind (0xB0, 0x90, 0x80) on channel 1..16; any other channel is 16.
DWORD NrpnStatus(DWORD kind, int channel);
DWORD ShortMessage(DWORD status, int data1, int data2);

// 121 0; then 99 msb and 98 lsb, each only when it is 0..127.
void SendNrpnAddress(CMusic* song, int channel, int msb, int lsb);
// 6 with the data MSB when it is 0..127; in 14-bit mode also 38 with the data LSB likewise.
void SendNrpnData(CMusic* song, int channel, bool fourteenBit, int dataMsb, int dataLsb);

// The first entry of the list whose given-flags and 14-bit flag equal `flags` and whose MSB and
// LSB (where given) equal the choices; -1 when none does.
int FindNrpnEntry(const std::vector<NrpnEntry>& list, DWORD flags, int msb, int lsb);

// The data to insert: the parameter number's MSB and LSB choices (-1: none chosen) and the
// data value's bytes.
struct NrpnInsert {
    int msb = -1;
    int lsb = -1;
    int dataMsb = 0;
    int dataLsb = 0;
    bool fourteenBit = false;
};

// Inserts 99, 98, 6 (and 38) at tick into the track (created when missing), channel 1, each
// with its undo record joined in front of *chain. A missing MSB choice writes 0, a missing LSB
// choice the MSB's value. False when the track cannot be made or an insert fails.
bool InsertNrpn(CMusic* song, BYTE track, long tick, const NrpnInsert& data,
                CMusicBackupData** chain);

// The test note's repeat period: the interval's length in ticks at the tempo in force at the
// song's position, at least NRPN_MIN_REPEAT_MS.
long NrpnRepeatPeriod(const CMusic* song, long interval);
