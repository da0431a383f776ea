#pragma once
// The plug-in interface of the engine library.
//
// A plug-in is a shared library in the "PlugIns" folder beside the program. It exports four entry
// points under plain C names (the *Proc types below). The engine hands it its own module handle
// at initialisation; the plug-in binds the engine's VLX_ functions declared here by name on that
// handle (dlsym) and reaches the song only through them. Every function takes the song first,
// except the undo-record functions, which take the record, and the wave device switch.

#include "records/WinTypes.h"
#include "records/tagEVENT.h"
#include "seqcore/MusicCallback.h"

#include <cstdint>

class CMusic;
class CTrack;
class CMusicBackupData;

// Entry points a plug-in exports.
using VLX_GetVersionProc = int (*)(char* name, int size); // fills the menu name; the version
using VLX_InitializeProc = int (*)(HINSTANCE engine);     // 0 refuses to start
using VLX_RunProc = int (*)(CMusic* music, HWND window);  // runs on that song's window
using VLX_ExitProc = void (*)();                          // at the program's exit

inline constexpr int PLUGIN_NAME_SIZE = 256;
// Versions the host accepts: PLUGIN_VERSION_MIN up to, not including, PLUGIN_VERSION_END.
inline constexpr int PLUGIN_VERSION_MIN = 100;
inline constexpr int PLUGIN_VERSION_END = 200;

// Codes of VLX_BackupDataPack: the family in the high 16 bits, the operation in the low ones.
inline constexpr DWORD VLX_PACK_TRACK = 0x10000;
inline constexpr DWORD VLX_PACK_ADD_TRACK =
    VLX_PACK_TRACK | 0; // track number in place of the pointer
inline constexpr DWORD VLX_PACK_DELETE_TRACK = VLX_PACK_TRACK | 1;
inline constexpr DWORD VLX_PACK_CHANGE_TRACK = VLX_PACK_TRACK | 2;

// Operations of VLX_WaveDeviceControl.
inline constexpr int VLX_WAVE_CLOSE = 0;
inline constexpr int VLX_WAVE_OPEN = 1;

extern "C" {

// Tracks and events.
int VLX_GetActiveTrack(CMusic* music);
int VLX_GetTrackName(CMusic* music, int track, char* out);
void VLX_MergeEvents(CMusic* music, int track, DWORD count, tagEVENT* events, int shift,
                     int computeMSec);
CTrack* VLX_GetTrack(CMusic* music, int track);
BOOL VLX_RecordTrack(CMusic* music, BYTE track, DWORD count, tagEVENT* events,
                     CMusicBackupData** chain, int notify);

// Undo records.
int VLX_Backup(CMusic* music, CMusicBackupData* chain);
CMusicBackupData* VLX_CreateMusicBackupData(CMusic* music, char* name);
void VLX_DeleteMusicBackupData(CMusicBackupData* record);
int VLX_BackupDataPack(CMusicBackupData* record, DWORD code, CTrack* track);

// Time.
long VLX_MSecToTick(CMusic* music, long ms);
long VLX_TickToMSec(CMusic* music, long tick);
int VLX_TickToMBT(CMusic* music, long tick, short* measure, short* beat, short* tickInBeat);
long VLX_GetCurTick(CMusic* music);
long VLX_GetCurMSec(CMusic* music);
long VLX_GetTotalTS(CMusic* music);
long VLX_GetTickPerMeasure(CMusic* music, long tick);
long VLX_GetTickPerBeat(CMusic* music, long tick);

// Transport.
BOOL VLX_PlayMIDI(CMusic* music);
BOOL VLX_PauseMIDI(CMusic* music);
BOOL VLX_RecordMIDI(CMusic* music);
BOOL VLX_StopMIDI(CMusic* music);
BOOL VLX_JumpMIDI(CMusic* music, long tick);
DWORD VLX_GetMIDIStatus(CMusic* music, DWORD mask);
BOOL VLX_IsMIDIPlay(CMusic* music);
BOOL VLX_IsMIDIRecord(CMusic* music);

// Notifications, play range and MIDI input.
int VLX_RegisterCallback(CMusic* music, DWORD mask, MusicCallbackProc proc, void* user);
BOOL VLX_UnregisterCallback(CMusic* music, int key);
BOOL VLX_CallRegisterProcedures(CMusic* music, DWORD mask, MCBPARAM p1, MCBPARAM p2, MCBPARAM p3);
BOOL VLX_RealTimeMIDIInput(CMusic* music, UINT kind, std::uintptr_t p1, std::uintptr_t p2);
BOOL VLX_UpdateFromThru(CMusic* music, int wholeMeasures, int notify);

// The engine's wave output device: VLX_WAVE_CLOSE frees it for a plug-in's wave input,
// VLX_WAVE_OPEN takes it back (true when it is open).
BOOL VLX_WaveDeviceControl(int operation);

} // extern "C"
