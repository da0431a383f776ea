// The words of a song moved between its lyric track and files: plain texts of syllables and
// lines, the words of other song files, and the lyric track written out as text lines.

#include "seqcore/CMusic.h"
#include "seqcore/CMusicBackupData.h"
#include "seqcore/CTrack.h"

#include "formats/CFileReader.h"
#include "platform/AtomicFile.h"
#include "platform/RegularFile.h"
#include "song/SongFiles.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

// The most a plain lyric text is read of.
constexpr std::size_t MAX_TEXT_FILE = 65535;

// The track an import goes to: -1 to 255 by its low 8 bits, any other number the first number
// without a track; -1 when every number has one.
int ImportTarget(CMusic& song, short track) {
    if (track >= -1 && track < MAX_TRACKS)
        return BYTE(track);
    for (int n = 0; n < MAX_TRACKS; ++n) {
        if (song.GetTrack(n) == nullptr)
            return n;
    }
    return -1;
}

} // namespace

long CMusic::ImportLyricFromFile(const char* path, short track, int isText) {
    if (IsPlay())
        Stop(1, 1);
    if (isText)
        return ImportLyricTextFile(path, track);
    const int target = ImportTarget(*this, track);
    if (target < 0)
        return -3;
    const BYTE n = BYTE(target);
    const short oldLyricTrack = m_lyricTrack;
    const int wasChanged = IsDataChange();
    // An interchange text sets the song texts before its sections are read.
    std::string oldTexts[7];
    for (BYTE i = 0; i < 7; ++i)
        oldTexts[i] = GetText(i, nullptr);
    const char* keyWords = GetKeyWords(nullptr);
    const std::string oldKeyWords = keyWords != nullptr ? keyWords : "";
    const bool hadKeyWords = keyWords != nullptr;
    // The old state is kept only to be put back when the import fails; it is not an undo step.
    CMusicBackupData backup(this, DWORD(0));
    if (CTrack* old = GetTrack(short(n))) {
        if (!backup.PackChangeTrack(old))
            return -2;
    } else if (!InsertTrack(n, 0, 0)) {
        return -2;
    } else if (!backup.PackAddTrack(n)) {
        DeleteTrack(n, 0);
        return -2;
    }
    // Each reader starts from an empty lyric track.
    auto prepare = [this, n]() {
        CTrack* t = GetTrack(short(n));
        return t != nullptr && t->Create(this, short(n)) && SetLyricTrack(short(n));
    };
    long result = prepare() ? 0 : -2;
    for (int order = 0; order < seqcore::SONG_READERS && result == 0; ++order) {
        std::unique_ptr<CFileReader> reader = seqcore::MakeSongReader(order);
        if (reader == nullptr)
            continue;
        result = prepare()
                     ? reader->LoadTrack(GetTrack(short(n)), path, GetTimebase(), nullptr, nullptr)
                     : -2;
    }
    if (result == 1) {
        UpdateMaxLength(0, 1);
        SetDataChange(1);
        return 1;
    }
    if (result == 0) {
        // No song reader knows the file: it may be an interchange text.
        result = !prepare() ? -2 : ImportLyricTrackFromIChg(path, n) != 0 ? -1 : 0;
        CTrack* t = GetTrack(short(n));
        if (result == 0 && t->ComputeMSec() && t->UpdateMaxLength())
            return 1;
        if (result == 0)
            result = -2;
    }
    // Anything else puts the track back as it was.
    if (!UndoAction(&backup, nullptr, nullptr))
        return -2;
    SetLyricTrack(oldLyricTrack);
    for (BYTE i = 0; i < 7; ++i)
        SetText(i, oldTexts[i].c_str());
    SetKeyWords(hadKeyWords ? oldKeyWords.c_str() : nullptr);
    SetDataChange(wasChanged);
    return result == 2 || result == -4 || result == -2 ? result : -1;
}

int CMusic::ImportLyric(BYTE track, char* text) {
    if (text == nullptr || (GetTrack(short(track)) == nullptr && !InsertTrack(track, 0, 0)))
        return 0;
    CTrack* t = GetTrack(short(track));
    if (!t->Create(this, short(track)) || !SetLyricTrack(short(track)))
        return 0;
    SetDataChange(1);
    return t->ConvertTextToEvent(0, -1, text);
}

long CMusic::ImportLyricTextFile(const char* path, short track) {
    std::FILE* file = platform::OpenRegularFile(path);
    if (file == nullptr)
        return -1;
    std::string text(MAX_TEXT_FILE, '\0');
    text.resize(std::fread(text.data(), 1, MAX_TEXT_FILE, file));
    std::fclose(file);
    // The file is one zero-terminated text.
    text.resize(std::strlen(text.c_str()));

    const int n = ImportTarget(*this, track);
    if (n < 0)
        return -3;
    if (GetTrack(n) == nullptr && !InsertTrack(BYTE(n), 0, 0))
        return -2;
    if (!ImportLyric(BYTE(n), text.data()))
        return -2;
    if (m_melodyTrack != -2) {
        if (!GetTrack(n)->AutoSyncLyric(BYTE(m_melodyTrack), 0L, -1L) || !UpdateMaxLength(0, 1))
            return -2;
    }
    return 1;
}

int CMusic::ExportLyricTrackAsText(const char* path) {
    CTrack* t = m_lyricTrack >= 0 ? GetTrack(m_lyricTrack) : nullptr;
    if (path == nullptr || t == nullptr || !t->HasLyric())
        return 0;
    const char* lyric = t->GetLyric();
    const DWORD size = t->GetLyricSize();
    const DWORD lines = t->GetNumChangeLines();
    // Every line must lie inside the lyric text before anything is written.
    for (DWORD i = 0; i < lines; ++i) {
        const DWORD entry = DWORD(t->GetChangeLine(i));
        if ((entry & 0xFFFF) + (entry >> 16) > size)
            return 0;
    }
    platform::ReplacingFile out;
    std::FILE* file = out.Create(path);
    if (file == nullptr)
        return 0;
    std::fprintf(file, "%s\r\n", GetText(0, nullptr));
    for (DWORD i = 0; i < lines; ++i) {
        const DWORD entry = DWORD(t->GetChangeLine(i));
        std::fwrite(lyric + (entry & 0xFFFF), 1, entry >> 16, file);
        std::fputs("\r\n", file);
    }
    // A last line that no prepare line announces has no entry, but it is part of the lyric.
    if (const DWORD tail = t->UncountedLyricStart(); tail < size) {
        std::fwrite(lyric + tail, 1, size - tail, file);
        std::fputs("\r\n", file);
    }
    return !std::ferror(file) && out.Commit() ? 1 : 0;
}
