/*
 * Looks up the engine's functions by name with dlsym and keeps them in one shared table. Bind has
 * to succeed on the object returned by Engine before callers use its pointers, which are null
 * until then.
 */
#include "EngineCallbacks.h"

#include <dlfcn.h>

namespace {

// F is deduced from the member being filled, so the cast takes the declared signature. dlsym knows
// no types, which makes the name the only link between the two.
template <class F>
bool BindOne(HINSTANCE engine, F& function, const char* name) {
    function = reinterpret_cast<F>(dlsym(engine, name));
    return function != nullptr;
}

} // namespace

bool EngineCallbacks::Bind(HINSTANCE engine) {
    *this = EngineCallbacks{};
    // The chain ends at the first failure. WaveDeviceControl must stay last, because IsBound tests
    // that pointer alone; a function added after it could be missing unnoticed.
    return engine && BindOne(engine, GetTrackName, "VLX_GetTrackName") &&
           BindOne(engine, MSecToTick, "VLX_MSecToTick") &&
           BindOne(engine, TickToMSec, "VLX_TickToMSec") &&
           BindOne(engine, TickToMBT, "VLX_TickToMBT") &&
           BindOne(engine, GetCurTick, "VLX_GetCurTick") &&
           BindOne(engine, GetCurMSec, "VLX_GetCurMSec") &&
           BindOne(engine, PlayMIDI, "VLX_PlayMIDI") &&
           BindOne(engine, PauseMIDI, "VLX_PauseMIDI") &&
           BindOne(engine, StopMIDI, "VLX_StopMIDI") && BindOne(engine, JumpMIDI, "VLX_JumpMIDI") &&
           BindOne(engine, GetMIDIStatus, "VLX_GetMIDIStatus") &&
           BindOne(engine, IsMIDIPlay, "VLX_IsMIDIPlay") &&
           BindOne(engine, GetTotalTS, "VLX_GetTotalTS") &&
           BindOne(engine, GetTickPerMeasure, "VLX_GetTickPerMeasure") &&
           BindOne(engine, GetTickPerBeat, "VLX_GetTickPerBeat") &&
           BindOne(engine, MergeEvents, "VLX_MergeEvents") &&
           BindOne(engine, UpdateFromThru, "VLX_UpdateFromThru") &&
           BindOne(engine, RecordTrack, "VLX_RecordTrack") &&
           BindOne(engine, CreateMusicBackupData, "VLX_CreateMusicBackupData") &&
           BindOne(engine, GetActiveTrack, "VLX_GetActiveTrack") &&
           BindOne(engine, Backup, "VLX_Backup") &&
           BindOne(engine, CallRegisterProcedures, "VLX_CallRegisterProcedures") &&
           BindOne(engine, WaveDeviceControl, "VLX_WaveDeviceControl");
}

EngineCallbacks& Engine() {
    // Created on the first call, so it can be used during static initialisation too.
    static EngineCallbacks callbacks;
    return callbacks;
}
