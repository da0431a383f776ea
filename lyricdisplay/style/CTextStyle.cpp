/*
 * Moves the text kinds' settings between the profile file and three member arrays: fonts and
 * outline flags indexed by kind, colours by slot. A constant table supplies each kind's section
 * name, slot range and default colours, so loading, storing and resetting all run over the same
 * layout. Setters and the locale face change memory only; the file changes when a store method
 * runs. Loading has to come before storing, since a store writes whatever the arrays hold.
 */
#include "style/CTextStyle.h"

#include "platform/Profile.h"
#include "platform/SongText.h"

#include <cstring>
#include <string_view>

namespace {

// The slot ranges must stay adjacent without overlap and end within kColorSlots: Title has 2
// colours from slot 16, so its outline is slot 17 and Title Description starts at 18. Rows are
// indexed by TextKind and must keep its order.
struct KindDefaults {
    const char* keyName;
    int colorCount;
    int colorSlot;
    COLORREF colors[4];
};

constexpr KindDefaults kKindTable[CTextStyle::kKinds] = {
    {"Lyrics (Default)", 4, 0, {65535, 0, 16711935, 16777215}},
    {"Lyrics (Male)", 4, 4, {16711680, 0, 1674448, 16777215}},
    {"Lyrics (Female)", 4, 8, {255, 0, 33023, 16777215}},
    {"Score", 2, 12, {16711680, 16711935, 0, 0}},
    {"Score Description", 2, 14, {65280, 255, 0, 0}},
    {"Title", 2, 16, {16711680, 65535, 0, 0}},
    {"Title Description", 2, 18, {16711680, 16777215, 0, 0}},
};

constexpr const char* kColorKeys[4] = {"Color1", "Color2", "Color3", "Color4"};
constexpr const char* kDefaultFace = "Times New Roman";
constexpr int kDefaultWeight = 700;

// The face, cut to the record's 31 characters without splitting a character.
void CopyFace(LogFont& font, std::string_view face) {
    // One byte is held back for the terminator, which memcpy does not write.
    const std::size_t length = platform::CutToWidth(face, sizeof font.faceName - 1);
    std::memcpy(font.faceName, face.data(), length);
    font.faceName[length] = '\0';
}

} // namespace

CTextStyle::CTextStyle(std::filesystem::path configPath) : m_configPath(std::move(configPath)) {}

const char* CTextStyle::KeyName(int kind) {
    return kKindTable[kind].keyName;
}

std::string CTextStyle::SectionOf(int kind) {
    return std::string("Words") + KeyName(kind);
}

int CTextStyle::ColorCount(int kind) {
    return kKindTable[kind].colorCount;
}

int CTextStyle::ColorSlot(int kind) {
    return kKindTable[kind].colorSlot;
}

COLORREF CTextStyle::DefaultColor(int kind, int index) {
    return kKindTable[kind].colors[index];
}

void CTextStyle::SetFace(int kind, std::string_view face) {
    CopyFace(m_fonts[kind], face);
}

void CTextStyle::RestoreDefaultColors() {
    for (int kind = 0; kind < kKinds; ++kind) {
        for (int i = 0; i < ColorCount(kind); ++i)
            SetColor(kind, i, DefaultColor(kind, i));
    }
}

void CTextStyle::StoreAll() {
    // The batch must outlive the loop so that the kinds' writes are gathered into one.
    platform::ProfileWriteBatch batch(m_configPath);
    for (int kind = 0; kind < kKinds; ++kind)
        StoreKind(kind, m_fonts[kind]);
}

void CTextStyle::LoadAndStoreAll() {
    platform::ProfileWriteBatch batch(m_configPath);
    for (int kind = 0; kind < kKinds; ++kind) {
        m_fonts[kind] = LoadKind(kind);
        StoreKind(kind, m_fonts[kind]);
    }
}

LogFont CTextStyle::LoadKind(int kind) {
    // Height and width stay 0 here, as the file does not hold them; whoever draws sets them on a
    // copy.
    LogFont font{};
    font.charSet = DEFAULT_CHARSET;
    font.outPrecision = OUT_TT_ONLY_PRECIS;
    font.quality = NONANTIALIASED_QUALITY;
    // Besides filling font, this overwrites the kind's outline flag and colours in the members, so
    // LoadKind changes the object even if its result is dropped.
    ReadKind(kind, font);
    return font;
}

void CTextStyle::ReadKind(int kind, LogFont& font) {
    const std::string section = SectionOf(kind);
    const char* s = section.c_str();
    font.weight =
        platform::GetPrivateProfileIntInRange(s, "Weight", kDefaultWeight, 0, 1000, m_configPath);
    font.italic = std::uint8_t(platform::GetPrivateProfileInt(s, "Italic", 0, m_configPath));
    char face[40];
    platform::GetPrivateProfileString(s, "Font", kDefaultFace, face, sizeof face, m_configPath);
    CopyFace(font, face); // cut to 31 characters
    m_outline[kind] = platform::GetPrivateProfileInt(s, "Outline", 1, m_configPath);
    LoadColors(kind);
}

void CTextStyle::StoreKind(int kind, const LogFont& font) {
    const std::string section = SectionOf(kind);
    const char* s = section.c_str();
    platform::WritePrivateProfileInt(s, "Outline", m_outline[kind], m_configPath);
    platform::WritePrivateProfileString(s, "Font", font.faceName, m_configPath);
    platform::WritePrivateProfileInt(s, "Weight", font.weight, m_configPath);
    platform::WritePrivateProfileInt(s, "Italic", font.italic, m_configPath);
    StoreColors(kind);
}

void CTextStyle::LoadColors(int kind) {
    const std::string section = SectionOf(kind);
    for (int i = 0; i < ColorCount(kind); ++i) {
        // Defaults are passed as decimal text, the same form StoreColors writes, so a missing key
        // goes through the same parsing as a stored one.
        const std::string fallback = std::to_string(DefaultColor(kind, i));
        char text[40];
        platform::GetPrivateProfileString(section.c_str(), kColorKeys[i], fallback.c_str(), text,
                                          sizeof text, m_configPath);
        m_colors[ColorSlot(kind) + i] = COLORREF(platform::ParseProfileInt(text, 0));
    }
}

void CTextStyle::StoreColors(int kind) {
    const std::string section = SectionOf(kind);
    // Colours are written as signed 32-bit decimals: 0x00FFFFFF becomes 16777215, and a value with
    // the top bit set would appear negative.
    for (int i = 0; i < ColorCount(kind); ++i)
        platform::WritePrivateProfileString(
            section.c_str(), kColorKeys[i],
            std::to_string(std::int32_t(m_colors[ColorSlot(kind) + i])).c_str(), m_configPath);
}

void CTextStyle::ReloadAll() {
    for (int kind = 0; kind < kKinds; ++kind)
        ReloadKind(kind);
}

void CTextStyle::ReloadKind(int kind) {
    // Passing the existing record keeps the fields ReadKind does not touch, such as height and
    // charSet.
    ReadKind(kind, m_fonts[kind]);
}

void CTextStyle::ApplyLocaleFont(int codePage) {
    const std::string section = "Locale_" + std::to_string(codePage);
    char face[32];
    // The default "@" makes a missing key look like a face beginning with '@', so one test covers
    // both cases.
    platform::GetPrivateProfileString(section.c_str(), "Font", "@", face, sizeof face,
                                      m_configPath);
    if (face[0] == '@')
        return;
    // The records now differ from the file: ReloadAll brings the stored faces back, while StoreAll
    // would write this face for every kind.
    for (LogFont& font : m_fonts)
        CopyFace(font, face);
}

COLORREF CTextStyle::LyricColor(int lyricKind, int index) const {
    // Folding other values to female keeps the index inside the lyric kinds, which alone have four
    // colours; kind 5 with index 3 reads slot 11.
    const int kind = lyricKind == 0 || lyricKind == 1 ? lyricKind : TEXT_LYRICS_FEMALE;
    return Color(kind, index);
}
