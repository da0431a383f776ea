/*
 * Converts song text between stored bytes and QString, and cuts the bytes without splitting a
 * character. Bytes that form valid UTF-8 are read as UTF-8, and others go through the legacy code
 * page, a setting for the whole process. Tests that depend on that setting change it through a
 * guard object, which restores the old value when it goes out of scope.
 */
#include "platform/SongText.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;

// Sets the process's legacy code page for one test and puts the old one back.
class LegacyCodePage {
public:
    // The old page is read in the initialiser, before the body replaces it. The platform:: prefix
    // is needed because this class hides the function of the same name.
    explicit LegacyCodePage(int codePage) : m_old(platform::LegacyCodePage()) {
        EXPECT_TRUE(SetLegacyCodePage(codePage));
    }
    ~LegacyCodePage() { SetLegacyCodePage(m_old); }

private:
    int m_old;
};

TEST(SongText, RecognisesValidUtf8) {
    // The invalid cases cover lead and continuation bytes that look plausible one by one, so
    // checking the bit patterns alone would not be enough.
    const struct {
        std::string bytes;
        bool valid;
    } cases[] = {
        {"", true},
        {"plain ASCII", true},
        {"caf\xC3\xA9", true},
        {"\xE6\xAD\x8C", true},      // a three-byte character
        {"\xF0\x9F\x8E\xA4", true},  // a four-byte character
        {"caf\xE9", false},          // Windows-1252
        {"\xC0\xAF", false},         // overlong
        {"\xE0\x80\xAF", false},     // overlong
        {"\xED\xA0\x80", false},     // a surrogate
        {"\xF4\x90\x80\x80", false}, // past U+10FFFF
        {"ab\xC3", false},           // cut off
        {"\x80", false},             // a stray continuation byte
        {"\x89\xCC", false},         // Shift-JIS
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.bytes;
}

TEST(SongText, ShowsUtf8AsUtf8AndElseTheLegacyCodePage) {
    const struct {
        int codePage;
        std::string bytes;
        QString shown;
    } cases[] = {
        {1252, "caf\xC3\xA9", QStringLiteral("café")},
        {932, "caf\xC3\xA9", QStringLiteral("café")}, // valid UTF-8 wins over the code page
        {1252, "caf\xE9", QStringLiteral("café")},
        {1252, "\x80 5", QStringLiteral("€ 5")},
        {1252, "a\x81z", QStringLiteral("a\uFFFDz")}, // a byte 1252 leaves undefined
        {932, "\x89\xCC", QStringLiteral("歌")},
        {932, "\x83\x4A\x83\x89\x83\x49\x83\x50", QStringLiteral("カラオケ")},
        {932, "\x81\x20x", QStringLiteral("\uFFFD x")}, // a bad pair loses its first byte only
        {932, "a\x89", QStringLiteral("a\uFFFD")},      // a pair cut off at the end
        {936, "\xB8\xE8", QStringLiteral("歌")},
        {949, "\xB3\xEB\xB7\xA1", QStringLiteral("노래")},
        {950, "\xBA\x71", QStringLiteral("歌")},
    };
    for (const auto& c : cases) {
        // Lives for one pass of the loop, so each case starts from the restored page.
        LegacyCodePage page(c.codePage);
        EXPECT_EQ(SongTextToString(c.bytes), c.shown) << c.codePage << " " << c.bytes;
        // Valid UTF-8 is left out because DecodeCodePage is told which page to use, while
        // SongTextToString would prefer UTF-8.
        if (!IsValidUtf8(c.bytes)) {
            EXPECT_EQ(DecodeCodePage(c.bytes, c.codePage), c.shown)
                << "explicit code page " << c.codePage;
        }
    }
}

TEST(SongText, GoesBackAsUtf8OrInTheLegacyCodePage) {
    // Whatever is typed comes back as typed, even text whose UTF-8 bytes would read differently
    // in the legacy code page.
    for (const QString& typed :
         {QStringLiteral("Verse 1"), QStringLiteral("Ã©"), QStringLiteral("歌 ♪ 🎤"), QString()}) {
        // UTF-8 is the default. "Ã©" would be the bytes C3 A9 in code page 1252, which read back
        // as "é". Written as UTF-8 it takes four bytes and returns intact.
        const std::string bytes = StringToSongText(typed);
        EXPECT_EQ(SongTextToString(bytes), typed);
    }

    // A character the page lacks becomes one question mark and clears the flag. The microphone
    // takes two UTF-16 units in a QString but still gives a single "?".
    const struct {
        int codePage;
        QString text;
        std::string bytes;
        bool lossless;
    } cases[] = {
        {1252, QStringLiteral("café €"), "caf\xE9 \x80", true},
        {1252, QStringLiteral("歌x"), "?x", false},
        {932, QStringLiteral("歌 カラオケ"), "\x89\xCC \x83\x4A\x83\x89\x83\x49\x83\x50", true},
        {949, QStringLiteral("노래 🎤"), "\xB3\xEB\xB7\xA1 ?", false},
    };
    for (const auto& c : cases) {
        LegacyCodePage page(c.codePage);
        // Starts as the opposite of the expected value, so the check fails if the call never sets
        // it.
        bool lossless = !c.lossless;
        EXPECT_EQ(StringToSongText(c.text, TextEncoding::Legacy, &lossless), c.bytes) << c.codePage;
        EXPECT_EQ(lossless, c.lossless) << c.codePage;
    }
}

TEST(SongText, CutsNeverSplitACharacter) {
    const std::string utf8 = "a\xC3\xA9\xE6\xAD\x8C"; // "aé歌": 1 + 2 + 3 bytes
    // Indexed by width. A width of 2 falls inside "é" and backs up to 1, while 4 and 5 fall inside
    // the last character and back up to 3. A width of 7 is past the end and gives the full length,
    // 6.
    const std::size_t utf8Cuts[] = {0, 1, 1, 3, 3, 3, 6, 6};
    for (std::size_t width = 0; width < std::size(utf8Cuts); ++width)
        EXPECT_EQ(CutToWidth(utf8, width), utf8Cuts[width]) << width;

    {
        LegacyCodePage page(932);
        // The literal is split because b is a hex digit and would otherwise be taken into the
        // escape before it.
        const std::string sjis = "a\x89\xCC"
                                 "b\x83\x4A"; // "a歌bカ"
        // Width 2 would separate 89 from CC and backs up to 1, and width 5 would separate 83 from
        // 4A and backs up to 4.
        const std::size_t cuts[] = {0, 1, 1, 3, 4, 4, 6};
        for (std::size_t width = 0; width < std::size(cuts); ++width)
            EXPECT_EQ(CutToWidth(sjis, width), cuts[width]) << width;
    }
    LegacyCodePage page(1252);
    EXPECT_EQ(CutToWidth("caf\xE9s", 4), 4u) << "single-byte code pages cut anywhere";
    // In code page 1252 these bytes are two characters, so a cut between them is allowed, unlike
    // in 932 above.
    EXPECT_EQ(CutToWidth("\x89\xCC", 1), 1u);
}

TEST(SongText, OnlySupportedCodePagesCanBeChosen) {
    // Starts from a supported page so that the refused calls can be seen to leave it unchanged.
    LegacyCodePage page(936);
    EXPECT_FALSE(SetLegacyCodePage(1250));
    EXPECT_FALSE(SetLegacyCodePage(0));
    EXPECT_EQ(platform::LegacyCodePage(), 936);
    for (int codePage : {932, 936, 949, 950, 1252})
        EXPECT_TRUE(IsSupportedCodePage(codePage)) << codePage;
}

} // namespace
