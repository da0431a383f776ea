#include "message/AutoSave.h"

#include "seqcore/CEngine.h"
#include "seqcore/CMusic.h"
#include "seqcore/MusicCallback.h"

#include "platform/Folders.h"

namespace seqcore {
namespace {

constexpr short kAutoSaveVersion = 100;

} // namespace

std::string AutoSavePath(const std::string& songPath, bool neverSaved) {
    const std::size_t cut = songPath.find_last_of("/\\");
    std::string folder;
    if (neverSaved || cut == std::string::npos) {
        folder = platform::DataFolder().string();
        if (folder.empty())
            return {};
    } else {
        folder = songPath.substr(0, cut);
        for (char& c : folder)
            if (c == '\\')
                c = '/';
    }
    return folder + "/" + AUTOSAVE_NAME;
}

void AutoSaveSongs(CEngine& engine) {
    for (int pos = 0; pos < engine.GetNumMusics(); ++pos) {
        CMusic* song = engine.GetUseMusic(pos);
        if (!song || !song->AutoSaveCount() || !song->IsDataChange())
            continue;
        if (song->IsPlay()) {
            song->SetAutoSaveCount(1); // due again next minute
            continue;
        }
        song->CallRegisterProcedures(MCB_BUSY, 1, 0, 0);
        char path[260] = {};
        song->GetFilePath(path);
        const BYTE type = song->GetFileType();
        const short version = song->GetFileVersion();
        const int isNew = song->IsDataNew();
        const std::string target = AutoSavePath(path, isNew != 0);
        if (!target.empty())
            song->Save(target.c_str(), MFT_NATIVE, kAutoSaveVersion);
        song->SetFilePath(path);
        song->SetFileType(type, version);
        song->SetDataChange(1);
        song->SetDataNew(isNew);
        song->CallRegisterProcedures(MCB_BUSY, 0, 0, 0);
    }
}

} // namespace seqcore
