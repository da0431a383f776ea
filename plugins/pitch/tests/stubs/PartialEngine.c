/* An engine stand-in that exports the first 22 of the 23 functions the plug-in binds: it lacks
   VLX_WaveDeviceControl. Only the names matter; nothing calls them. */

void VLX_GetTrackName(void) {}
void VLX_MSecToTick(void) {}
void VLX_TickToMSec(void) {}
void VLX_TickToMBT(void) {}
void VLX_GetCurTick(void) {}
void VLX_GetCurMSec(void) {}
void VLX_PlayMIDI(void) {}
void VLX_PauseMIDI(void) {}
void VLX_StopMIDI(void) {}
void VLX_JumpMIDI(void) {}
void VLX_GetMIDIStatus(void) {}
void VLX_IsMIDIPlay(void) {}
void VLX_GetTotalTS(void) {}
void VLX_GetTickPerMeasure(void) {}
void VLX_GetTickPerBeat(void) {}
void VLX_MergeEvents(void) {}
void VLX_UpdateFromThru(void) {}
void VLX_RecordTrack(void) {}
void VLX_CreateMusicBackupData(void) {}
void VLX_GetActiveTrack(void) {}
void VLX_Backup(void) {}
void VLX_CallRegisterProcedures(void) {}
