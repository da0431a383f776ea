// The engine's undo-record functions for plug-ins: a plug-in makes records of its song, packs the
// old state of the tracks it changes and hands the chain to the song as one undo step.

#include "seqcore/PlugInApi.h"

#include "seqcore/CMusic.h"
#include "seqcore/CMusicBackupData.h"

#include <cstdint>
#include <new>

extern "C" {

int VLX_Backup(CMusic* music, CMusicBackupData* chain) {
    if (!music) {
        // The chain was handed over; without a song to take it, it goes.
        delete chain;
        return 0;
    }
    return music->Backup(chain);
}

CMusicBackupData* VLX_CreateMusicBackupData(CMusic* music, char* name) {
    if (!music)
        return nullptr;
    return new (std::nothrow) CMusicBackupData(music, name ? name : "");
}

void VLX_DeleteMusicBackupData(CMusicBackupData* record) {
    delete record;
}

int VLX_BackupDataPack(CMusicBackupData* record, DWORD code, CTrack* track) {
    if (!record || (code >> 16) != (VLX_PACK_TRACK >> 16))
        return 0;
    switch (code) {
    case VLX_PACK_ADD_TRACK: {
        // The track number comes in place of the pointer.
        const auto number = reinterpret_cast<std::uintptr_t>(track);
        return number < MAX_TRACKS ? record->PackAddTrack(BYTE(number)) : 0;
    }
    case VLX_PACK_DELETE_TRACK:
        return record->PackDeleteTrack(track);
    case VLX_PACK_CHANGE_TRACK:
        return record->PackChangeTrack(track);
    default:
        return 0;
    }
}

} // extern "C"
