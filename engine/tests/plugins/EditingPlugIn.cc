// A plug-in for the host's tests that edits the song it runs on the way a real plug-in does:
// everything through the engine's functions bound by name, its changes packed into undo records
// of its own and handed to the song as one undo step.
//
// Run adds a note on each of the first four beats of the active track and a note at tick 0 of
// track 0, then tells the song's views. It returns the new top of the undo stack, 0 when it
// could not pack its records.

#include "seqcore/CMusicBackupData.h"
#include "seqcore/PlugInApi.h"

#include <dlfcn.h>

#include <cstring>

namespace {

struct Engine {
    decltype(&VLX_GetActiveTrack) getActiveTrack;
    decltype(&VLX_GetTrack) getTrack;
    decltype(&VLX_GetTickPerBeat) getTickPerBeat;
    decltype(&VLX_MergeEvents) mergeEvents;
    decltype(&VLX_CreateMusicBackupData) createBackup;
    decltype(&VLX_DeleteMusicBackupData) deleteBackup;
    decltype(&VLX_BackupDataPack) pack;
    decltype(&VLX_Backup) backup;
    decltype(&VLX_CallRegisterProcedures) callProcedures;
} g_engine;

template <class F>
bool Bind(HINSTANCE engine, F& function, const char* name) {
    function = reinterpret_cast<F>(dlsym(engine, name));
    return function != nullptr;
}

// The record of a track's old state, put in front of chain; false when it cannot be packed.
bool PackTrack(CMusic* music, int number, CMusicBackupData*& chain) {
    CTrack* track = g_engine.getTrack(music, number);
    CMusicBackupData* record = g_engine.createBackup(music, const_cast<char*>("Test notes"));
    if (!track || !record || !g_engine.pack(record, VLX_PACK_CHANGE_TRACK, track)) {
        g_engine.deleteBackup(record);
        return false;
    }
    record->Link(chain, 0);
    chain = record;
    return true;
}

tagEVENT Note(long tick, BYTE key) {
    tagEVENT event{};
    event.tick = tick;
    event.duration = 60;
    event.msg = 0x640090u | DWORD(key) << 8;
    event.type = EVT_CHANNEL;
    return event;
}

} // namespace

extern "C" {

int VLX_GetVersion(char* name, int size) {
    std::strncpy(name, "Test editor", size_t(size) - 1);
    name[size - 1] = '\0';
    return 150;
}

int VLX_Initialize(HINSTANCE engine) {
    return engine && Bind(engine, g_engine.getActiveTrack, "VLX_GetActiveTrack") &&
           Bind(engine, g_engine.getTrack, "VLX_GetTrack") &&
           Bind(engine, g_engine.getTickPerBeat, "VLX_GetTickPerBeat") &&
           Bind(engine, g_engine.mergeEvents, "VLX_MergeEvents") &&
           Bind(engine, g_engine.createBackup, "VLX_CreateMusicBackupData") &&
           Bind(engine, g_engine.deleteBackup, "VLX_DeleteMusicBackupData") &&
           Bind(engine, g_engine.pack, "VLX_BackupDataPack") &&
           Bind(engine, g_engine.backup, "VLX_Backup") &&
           Bind(engine, g_engine.callProcedures, "VLX_CallRegisterProcedures");
}

int VLX_Run(CMusic* music, HWND) {
    const int active = g_engine.getActiveTrack(music);
    CMusicBackupData* chain = nullptr;
    if (!PackTrack(music, active, chain) || (active != 0 && !PackTrack(music, 0, chain))) {
        g_engine.deleteBackup(chain);
        return 0;
    }
    const long beat = g_engine.getTickPerBeat(music, 0);
    tagEVENT notes[4] = {Note(0, 60), Note(beat, 62), Note(2 * beat, 64), Note(3 * beat, 65)};
    g_engine.mergeEvents(music, active, 4, notes, 0, 1);
    tagEVENT bass = Note(0, 36);
    g_engine.mergeEvents(music, 0, 1, &bass, 0, 1);
    const int top = g_engine.backup(music, chain);
    g_engine.callProcedures(music, MCB_DATA_UPDATE, MCBPARAM(MDH_ALL), 0, 0);
    return top;
}

void VLX_Exit() {}

} // extern "C"
