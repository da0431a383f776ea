#pragma once
// The 23 functions of the engine library that the plug-in uses, bound by name on the engine's
// module handle in a fixed order.

#include "seqcore/PlugInApi.h"

struct EngineCallbacks {
    decltype(&VLX_GetTrackName) GetTrackName = nullptr;
    decltype(&VLX_MSecToTick) MSecToTick = nullptr;
    decltype(&VLX_TickToMSec) TickToMSec = nullptr;
    decltype(&VLX_TickToMBT) TickToMBT = nullptr;
    decltype(&VLX_GetCurTick) GetCurTick = nullptr;
    decltype(&VLX_GetCurMSec) GetCurMSec = nullptr;
    decltype(&VLX_PlayMIDI) PlayMIDI = nullptr;
    decltype(&VLX_PauseMIDI) PauseMIDI = nullptr;
    decltype(&VLX_StopMIDI) StopMIDI = nullptr;
    decltype(&VLX_JumpMIDI) JumpMIDI = nullptr;
    decltype(&VLX_GetMIDIStatus) GetMIDIStatus = nullptr;
    decltype(&VLX_IsMIDIPlay) IsMIDIPlay = nullptr;
    decltype(&VLX_GetTotalTS) GetTotalTS = nullptr;
    decltype(&VLX_GetTickPerMeasure) GetTickPerMeasure = nullptr;
    decltype(&VLX_GetTickPerBeat) GetTickPerBeat = nullptr;
    decltype(&VLX_MergeEvents) MergeEvents = nullptr;
    decltype(&VLX_UpdateFromThru) UpdateFromThru = nullptr;
    decltype(&VLX_RecordTrack) RecordTrack = nullptr;
    decltype(&VLX_CreateMusicBackupData) CreateMusicBackupData = nullptr;
    decltype(&VLX_GetActiveTrack) GetActiveTrack = nullptr;
    decltype(&VLX_Backup) Backup = nullptr;
    decltype(&VLX_CallRegisterProcedures) CallRegisterProcedures = nullptr;
    decltype(&VLX_WaveDeviceControl) WaveDeviceControl = nullptr;

    // Binds the names in order; stops at the first one the engine lacks (those before it stay
    // bound, the rest null) and returns false. False at once for a null handle.
    bool Bind(HINSTANCE engine);
    // Whether every function is bound.
    bool IsBound() const { return WaveDeviceControl != nullptr; }
};

// The plug-in's one binding.
EngineCallbacks& Engine();
