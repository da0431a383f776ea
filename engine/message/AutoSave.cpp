/*
 * Writes native-format copies of modified songs without disturbing the songs' own state.
 * AutoSaveSongs, for the periodic round, and SaveModifiedSongsNow, for an immediate rescue, both
 * go through SaveCopy, which asks a callback for the target path, saves there and then restores
 * path, type, version and marks. The periodic round puts off playing songs; the rescue stops them
 * first.
 */
#include "message/AutoSave.h"
#include "seqcore/SessionEnd.h"

#include "seqcore/CEngine.h"
#include "seqcore/CMusic.h"
#include "seqcore/MusicCallback.h"

#include "platform/Folders.h"

#include <algorithm>
#include <cstring>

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
        // "songs\set\a.ze4" gives "songs/set", and "/a.ze4" an empty folder, hence
        // "/AutoSave.ze4".
        folder = songPath.substr(0, cut);
        for (char& c : folder)
            if (c == '\\')
                c = '/';
    }
    return folder + "/" + AUTOSAVE_NAME;
}

namespace {

// Writes a copy of the song where pickTarget says (given the song's path and new state), and
// puts back what saving changes; the path written, empty when none was.
template <class PickTarget>
std::string SaveCopy(CMusic& song, PickTarget pickTarget) {
    song.CallRegisterProcedures(MCB_BUSY, 1, 0, 0);
    const std::string path = song.GetFilePath(nullptr);
    const BYTE type = song.GetFileType();
    const short version = song.GetFileVersion();
    const int isNew = song.IsDataNew();
    std::string target = pickTarget(path, isNew != 0);
    if (!target.empty() && song.Save(target.c_str(), MFT_NATIVE, kAutoSaveVersion) != 1)
        target.clear();
    // Put back after a failed save too, so that the copy's path and type do not stay with the
    // song.
    song.SetFilePath(path.c_str());
    song.SetFileType(type, version);
    // Both callers pass only modified songs, so setting the mark to 1 restores it.
    song.SetDataChange(1);
    song.SetDataNew(isNew);
    song.CallRegisterProcedures(MCB_BUSY, 0, 0, 0);
    return target;
}

} // namespace

void AutoSaveSongs(CEngine& engine) {
    for (int pos = 0; pos < engine.GetNumMusics(); ++pos) {
        CMusic* song = engine.GetUseMusic(pos);
        if (!song || !song->AutoSaveCount() || !song->IsDataChange())
            continue;
        if (song->IsPlay()) {
            song->SetAutoSaveCount(1); // due again next minute
            continue;
        }
        SaveCopy(*song, AutoSavePath);
    }
}

std::vector<RescuedSong> SaveModifiedSongsNow(CEngine& engine) {
    std::vector<RescuedSong> rescued;
    std::vector<std::string> written;
    for (int pos = 0; pos < engine.GetNumMusics(); ++pos) {
        CMusic* song = engine.GetUseMusic(pos);
        if (!song || !song->IsDataChange())
            continue;
        if (song->IsPlay())
            song->Stop(1, 1);
        const int number = engine.GetUseMusicNumber(pos);
        const std::string path = SaveCopy(*song, [&](const std::string& songPath, bool isNew) {
            std::string target = AutoSavePath(songPath, isNew);
            // Songs from one folder share a target. A second one, numbered 3, gets AutoSave-3.ze4
            // there instead of overwriting the first copy. An empty target never matches, since
            // only non-empty paths enter the list, so the size subtraction cannot wrap.
            if (std::find(written.begin(), written.end(), target) != written.end())
                target.replace(target.size() - std::strlen(AUTOSAVE_NAME), std::string::npos,
                               "AutoSave-" + std::to_string(number) + ".ze4");
            return target;
        });
        if (!path.empty())
            written.push_back(path);
        // A failed save is reported too, with an empty path.
        rescued.push_back({number, path});
    }
    return rescued;
}

} // namespace seqcore
