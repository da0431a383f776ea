#pragma once
// The NRPN dialog's edit: the control changes that set a non-registered parameter inserted into
// a track, their undo records joined to the dialog's chain, which the dialog pushes as one step
// when it closes.
//
// GUI thread; safe while the song plays.

#include <records/WinTypes.h>

class CMusic;
class CMusicBackupData;

inline constexpr DWORD UNDO_NRPN_INSERT = 52;

// The control changes that address a parameter and set its data.
inline constexpr DWORD NRPN_CONTROL_CHANGE = 0xB0;
inline constexpr int NRPN_DATA_ENTRY = 6;
inline constexpr int NRPN_DATA_ENTRY_FINE = 38;
inline constexpr int NRPN_LSB = 98;
inline constexpr int NRPN_MSB = 99;

// True for a value a data byte can carry (0..127).
inline bool IsNrpnByte(int v) {
    return v >= 0 && v <= 127;
}

// A channel message of status with two data bytes.
DWORD ShortMessage(DWORD status, int data1, int data2);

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
