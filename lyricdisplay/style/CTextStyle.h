#pragma once
// The seven text kinds of the lyric display (three singer parts of the lyrics, the score and its
// description, the title and its description): a font description, an outline flag and two or
// four colours each, kept in "config.ini" in one section per kind ("Words" + the kind's key
// name). The display and its settings library load and store them through this one class.
//
// Colours are 0x00BBGGRR values. Lyric kinds: Color1 unsung text, Color2 its outline, Color3
// sung text, Color4 its outline. Other kinds: Color1 text, Color2 outline.
// Thread: the user-interface thread.

#include "style/LogFont.h"

#include <records/WinTypes.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

using COLORREF = DWORD;

enum TextKind : int {
    TEXT_LYRICS_DEFAULT = 0,
    TEXT_LYRICS_MALE = 1,
    TEXT_LYRICS_FEMALE = 2,
    TEXT_SCORE = 3,
    TEXT_SCORE_DESCRIPTION = 4,
    TEXT_TITLE = 5,
    TEXT_TITLE_DESCRIPTION = 6,
};

class CTextStyle {
public:
    static constexpr int kKinds = 7;
    static constexpr int kColorSlots = 20;

    explicit CTextStyle(std::filesystem::path configPath);

    // The kind's key name ("Lyrics (Male)") and its section ("WordsLyrics (Male)").
    static const char* KeyName(int kind);
    static std::string SectionOf(int kind);
    // 4 for the lyric kinds, 2 for the others.
    static int ColorCount(int kind);
    // The slot of the kind's Color1 (0, 4, 8, 12, 14, 16, 18).
    static int ColorSlot(int kind);
    static COLORREF DefaultColor(int kind, int index);

    // Reads every kind and writes it back at once, so the file holds every key afterwards.
    void LoadAndStoreAll();
    // The kind as the file has it (missing keys give the defaults); colours into their slots.
    LogFont LoadKind(int kind);
    // Writes Outline, Font, Weight, Italic and the colours, every key even at its default.
    void StoreKind(int kind, const LogFont& font);
    void LoadColors(int kind);
    void StoreColors(int kind);
    // Reads every kind again into the existing records (fields not stored keep their values; a
    // locale face is replaced by the stored face). Writes nothing.
    void ReloadAll();
    void ReloadKind(int kind);
    // The face of [Locale_<codePage>] Font for all kinds, unless it is missing or begins with
    // '@'. Not written to the file.
    void ApplyLocaleFont(int codePage);

    // Colours of a lyric kind: 0 default, 1 male, any other value female.
    COLORREF GetColor1(int lyricKind) const { return LyricColor(lyricKind, 0); }
    COLORREF GetColor2(int lyricKind) const { return LyricColor(lyricKind, 1); }
    COLORREF GetColor3(int lyricKind) const { return LyricColor(lyricKind, 2); }
    COLORREF GetColor4(int lyricKind) const { return LyricColor(lyricKind, 3); }
    // index 0 for Color1 ...
    COLORREF Color(int kind, int index) const { return m_colors[ColorSlot(kind) + index]; }

    // Edits of the settings sheet; StoreAll writes them.
    void SetColor(int kind, int index, COLORREF color) {
        m_colors[ColorSlot(kind) + index] = color;
    }
    void SetOutline(int kind, bool on) { m_outline[kind] = on ? 1 : 0; }
    void SetFace(int kind, std::string_view face);
    // Every kind's colours back to their defaults.
    void RestoreDefaultColors();
    // Writes every kind (StoreKind of its record) in one write of the file.
    void StoreAll();

    const LogFont& Font(int kind) const { return m_fonts[kind]; }
    LogFont& Font(int kind) { return m_fonts[kind]; }
    bool Outline(int kind) const { return m_outline[kind] != 0; }

    const std::filesystem::path& ConfigPath() const { return m_configPath; }

private:
    COLORREF LyricColor(int lyricKind, int index) const;
    // Weight, Italic, Font, Outline and the colours into the existing record.
    void ReadKind(int kind, LogFont& font);

    std::filesystem::path m_configPath;
    std::array<LogFont, kKinds> m_fonts{};
    std::array<std::int32_t, kKinds> m_outline{};
    std::array<COLORREF, kColorSlots> m_colors{};
};
