#include "message/AutoSave.h"

#include "seqcore/CEngine.h"
#include "seqcore/CMusic.h"
#include "seqcore/MusicCallback.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace seqcore {
namespace {

constexpr short kAutoSaveVersion = 100;

// Makes each missing folder of path; true when path is a folder at the end.
bool MakeFolders(const std::string& path, mode_t mode) {
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), mode) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

std::string AutoSaveFolder() {
    std::string base;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/')
        base = data;
    else if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        base = std::string(home) + "/.local/share";
    else
        return {};
    std::string folder = base + "/velotta";
    return MakeFolders(folder, 0700) ? folder : std::string();
}

std::string AutoSavePath(const std::string& songPath, bool neverSaved) {
    const std::size_t cut = songPath.find_last_of("/\\");
    std::string folder;
    if (neverSaved || cut == std::string::npos) {
        folder = AutoSaveFolder();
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
