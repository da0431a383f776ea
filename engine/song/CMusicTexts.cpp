// The song's texts, file identity and its small settings with their bounds.

#include "seqcore/CMusic.h"

#include "seqcore/BusyByte.h"

#include <cstdlib>
#include <cstring>

namespace {

// Stores the song's strings and small settings, checking lengths and indexes on the way in. Fixed
// text slots are cut to size in place, key words and comments live in malloc blocks that are
// replaced whole and hold up to 65535 characters, and setting the path also derives the file name.
// The text getters return the member's own buffer and copy it out as well when the caller passes
// one.
constexpr std::size_t MAX_HEAP_TEXT = 65535;

// Copies at most `limit` characters of `text` and a zero into `out`.
void CopyCut(char* out, const char* text, std::size_t limit) {
    // `out` needs room for limit + 1 bytes. With a limit of 3, "tempo" is stored as "tem" and the
    // zero goes to index 3.
    const std::size_t length = strnlen(text, limit);
    std::memcpy(out, text, length);
    out[length] = '\0';
}

char* CopyOut(char* own, char* out) {
    if (out != nullptr && own != nullptr)
        std::strcpy(out, own);
    return own;
}

char* CopyOut(std::string& own, char* out) {
    if (out != nullptr)
        std::memcpy(out, own.c_str(), own.size() + 1);
    return own.data();
}

} // namespace

char* CMusic::GetText(BYTE index, char* out) {
    return index < MUSIC_TEXTS ? CopyOut(m_texts[index], out) : nullptr;
}

int CMusic::GetTextLength(BYTE index) {
    return index < MUSIC_TEXTS ? int(std::strlen(m_texts[index])) : -1;
}

int CMusic::SetText(BYTE index, const char* text) {
    if (index >= MUSIC_TEXTS || text == nullptr)
        return 0;
    CopyCut(m_texts[index], text, MUSIC_TEXT_LENGTH);
    SetDataChange(1);
    return 1;
}

// The member owns its block, and the old one is freed first. A null text therefore clears the
// member, yet returns 0 just as a failed allocation does.
int CMusic::ReplaceHeapText(char*& member, const char* text) {
    std::free(member);
    member = nullptr;
    if (text == nullptr)
        return 0;
    const std::size_t length = strnlen(text, MAX_HEAP_TEXT);
    member = static_cast<char*>(std::malloc(length + 1));
    if (member == nullptr)
        return 0;
    CopyCut(member, text, length);
    SetDataChange(1);
    return 1;
}

char* CMusic::GetKeyWords(char* out) {
    return CopyOut(m_keyWords, out);
}

char* CMusic::GetComments(char* out) {
    return CopyOut(m_comments, out);
}

int CMusic::SetKeyWords(const char* text) {
    return ReplaceHeapText(m_keyWords, text);
}

int CMusic::SetComments(const char* text) {
    return ReplaceHeapText(m_comments, text);
}

char* CMusic::GetFilePath(char* out) {
    return CopyOut(m_filePath, out);
}

char* CMusic::GetFileName(char* out) {
    return CopyOut(m_fileName, out);
}

int CMusic::SetFilePath(const char* path) {
    // A cut path would name another file: one the system cannot open is refused whole.
    if (path == nullptr || strnlen(path, MUSIC_PATH_LENGTH + 1) > MUSIC_PATH_LENGTH)
        return 0;
    // The copy keeps the text intact for SetFileName even when `path` points into m_filePath,
    // which the next line overwrites.
    const std::string whole(path);
    m_filePath = whole;
    return SetFileName(whole.c_str());
}

int CMusic::SetFileName(const char* path) {
    if (path == nullptr)
        return 0;
    // Paths from files may use either separator.
    const char* name = path;
    // The name starts after the last separator of either kind: "songs\old/a.mid" gives "a.mid",
    // and a path ending in a separator gives an empty name.
    for (const char* p = path; *p != '\0'; ++p) {
        if (*p == '\\' || *p == '/')
            name = p + 1;
    }
    m_fileName.assign(name, strnlen(name, MUSIC_PATH_LENGTH));
    return 1;
}

void CMusic::SetClassification(BYTE index, BYTE value) {
    if (index < 16)
        m_classification[index] = value;
    SetDataChange(1);
}

void CMusic::SetFileType(BYTE type, short version) {
    m_fileType = type;
    m_fileVersion = version;
}

// ---- Settings ----

BYTE CMusic::GetChannelTable(int channel) const {
    return channel >= 0 && channel < 16 ? m_channelTable[channel] : 0;
}

int CMusic::SetChannelTable(int channel, int value) {
    // The table holds bytes, so a value such as 260 is refused here rather than stored as 4.
    if (channel < 0 || channel >= 16 || value < 0 || value > 255)
        return 0;
    m_channelTable[channel] = BYTE(value);
    return 1;
}

void CMusic::SetRecordLoopEnd(long tick) {
    if (m_data != nullptr)
        m_data->unused5 = std::uint32_t(tick);
}

void CMusic::SetRecordMode(DWORD bits, int on) {
    m_recordMode = on ? m_recordMode | bits : m_recordMode & ~bits;
}

void CMusic::SetSelectRegion(long start, long end) {
    m_selectStart = start;
    m_selectEnd = end;
}

// With the mark at 1, the next PlayProcess rewinds to tick 0 first, unless a recording is on.
void CMusic::SetEnd(int end) {
    if (m_data != nullptr) {
        BusyHold hold;
        m_data->atEnd = BYTE(end);
    }
}
