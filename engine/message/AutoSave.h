#pragma once
// The message window's autosave of modified songs, about once a minute.

#include <string>

class CEngine;

namespace seqcore {

// The file name of every autosave.
inline constexpr const char* AUTOSAVE_NAME = "AutoSave.ze4";

// Where a song is autosaved: AUTOSAVE_NAME in the folder of its file path; in the per-user data
// folder (platform::DataFolder) for a song never saved or whose path names no folder. Either
// separator ends the folder. Empty when there is no such folder.
std::string AutoSavePath(const std::string& songPath, bool neverSaved);

// One round over the song list: every song whose autosave time has come and that is modified is
// written in the native format, and keeps its path, file type, version, modified mark and new
// state; a song playing now is tried again next minute.
void AutoSaveSongs(CEngine& engine);

} // namespace seqcore
