// "config.ini": what a first start leaves in it, the frame's place read and kept, and the text
// styles loaded, stored, reloaded and given a locale face.

#include "DisplayFixture.h"

#include "style/CTextStyle.h"

#include "platform/Profile.h"
#include "platform/SongText.h"

#include <regex>

namespace {

class ConfigTest : public DisplayFixture {
protected:
    std::string Get(const char* section, const char* key) {
        return platform::GetPrivateProfileString(section, key, "<none>", ConfigPath());
    }
};

TEST_F(ConfigTest, FirstStartWritesEveryTextKindAndThePlaceAtClose) {
    MakeFrame();
    // Never placed before: centred on the 800 x 800 screen, clear of a song window's bars.
    EXPECT_EQ(frame->geometry(), QRect(80, 160, 640, 480));
    // The file is read while the frame is still open. Since the later comparison is exact, it also
    // proves that no [Words] place has been written yet; those keys appear only after close().
    const std::string styles = ReadConfig();
    // Seven sections in kind order, each with its keys in the stored order.
    std::string expected;
    const char* kinds[] = {"Lyrics (Default)",  "Lyrics (Male)", "Lyrics (Female)",  "Score",
                           "Score Description", "Title",         "Title Description"};
    const char* colors[][4] = {{"65535", "0", "16711935", "16777215"},
                               {"16711680", "0", "1674448", "16777215"},
                               {"255", "0", "33023", "16777215"},
                               {"16711680", "16711935"},
                               {"65280", "255"},
                               {"16711680", "65535"},
                               {"16711680", "16777215"}};
    for (int kind = 0; kind < 7; ++kind) {
        expected += std::string("[Words") + kinds[kind] + "]\n";
        expected += "Outline=1\nFont=Times New Roman\nWeight=700\nItalic=0\n";
        // The first three kinds have four colours and the rest two. The bound must match the rows
        // above: a short row leaves its last pointers null, and appending one of those to a string
        // is undefined.
        for (int i = 0; i < (kind < 3 ? 4 : 2); ++i)
            expected += "Color" + std::to_string(i + 1) + "=" + colors[kind][i] + "\n";
    }
    // Spacing is evened out so that only names, values and order count. Carriage returns must go
    // before blank lines are folded, because "\r\n\r\n" holds no two adjacent newlines.
    std::string flat = std::regex_replace(styles, std::regex(" = "), "=");
    flat = std::regex_replace(flat, std::regex("\r"), "");
    flat = std::regex_replace(flat, std::regex("\n\n+"), "\n");
    EXPECT_EQ(flat, expected);

    frame->close();
    EXPECT_EQ(Get("Words", "x"), "80");
    EXPECT_EQ(Get("Words", "y"), "160");
    EXPECT_EQ(Get("Words", "cx"), "640");
    EXPECT_EQ(Get("Words", "cy"), "480");
    EXPECT_EQ(Get("Words", "Display"), "0");
}

TEST_F(ConfigTest, PlaceIsKeptOnTheScreen) {
    // Each case pairs a file with the rectangle it must give. A negative x becomes 0, and a place
    // wholly off the screen goes to the corner. A width of 5000 at x=100 is cut to 800 - 100 =
    // 700. With no place, 400 x 300 is centred at (800 - 400) / 2 = 200 and (800 - 300) / 2 = 250.
    // If only y is stored, x reads as 1.
    struct PlaceCase {
        const char* config;
        QRect place;
    };
    // The offscreen screen is 800 x 800.
    const PlaceCase cases[] = {
        {"[Words]\nx=-5\ny=10\ncx=300\ncy=200\n", QRect(0, 10, 300, 200)},
        {"[Words]\nx=900\ny=900\ncx=300\ncy=200\n", QRect(0, 0, 300, 200)},
        {"[Words]\nx=100\ny=50\ncx=5000\ncy=400\n", QRect(100, 50, 700, 400)},
        // Saved places win, even at the corner; without one the size is centred.
        {"[Words]\nx=0\ny=0\n", QRect(0, 0, 640, 480)},
        {"[Words]\ny=30\n", QRect(1, 30, 640, 480)},
        {"[Words]\ncx=400\ncy=300\n", QRect(200, 250, 400, 300)},
        {"[Words]\ncx=1000\ncy=300\n", QRect(0, 250, 800, 300)},
    };
    for (const PlaceCase& c : cases) {
        WriteConfig(c.config);
        FrameSetup setup;
        setup.configPath = ConfigPath();
        // A new frame is built for each case after its file is written, so no place carries over
        // from the case before.
        CTuno32Frame probe(setup);
        EXPECT_EQ(probe.ReadWindowRect(), c.place) << c.config;
    }
}

TEST_F(ConfigTest, MaximisedOrEmbeddedFrameKeepsTheStoredPlace) {
    WriteConfig("[Words]\nx=10\ny=20\ncx=500\ncy=400\n");
    MakeFrame(QSize(500, 400));
    frame->showMaximized();
    frame->close();
    EXPECT_EQ(Get("Words", "cx"), "500");
    frame.reset();

    MakeFrame(QSize(300, 300));
    // The record is two 32-bit numbers, mode and host, then four rectangles of 16 bytes: 8 + 4 *
    // 16 = 72. Setting one byte of each number is enough on a little-endian machine, and the
    // rectangles stay zero.
    std::string video(72, '\0');
    video[0] = 1, video[4] = 7; // embed the frame only, in host 7
    Send(LCD_VIDEO, video);
    ASSERT_TRUE(frame->IsEmbedded());
    frame->close();
    EXPECT_EQ(Get("Words", "cx"), "500");
}

class TextStyleTest : public DisplayFixture {};

TEST_F(TextStyleTest, ValuesAsTheFileHasThem) {
    WriteConfig(
        "[WordsLyrics (Male)]\nColor3=abc\nColor1=12abc\n"
        "[WordsTitle]\nWeight=400\nItalic=1\nFont=Some Face That Is Far Too Long To Keep\n");
    CTextStyle styles(ConfigPath());
    // Loading also writes the values back as they were understood, which is why Color3=abc reads
    // "0" from the file at the end.
    styles.LoadAndStoreAll();
    EXPECT_EQ(styles.GetColor3(1), 0u) << "not a number: black";
    EXPECT_EQ(styles.GetColor1(1), 12u) << "the number before the rest";
    EXPECT_EQ(styles.Font(TEXT_TITLE).weight, 400);
    EXPECT_EQ(styles.Font(TEXT_TITLE).italic, 1);
    EXPECT_EQ(std::string(styles.Font(TEXT_TITLE).faceName), "Some Face That Is Far Too Long ");
    // 31 characters plus the terminating null fill a 32-character face name; the cut falls just
    // after the space behind "Long".
    EXPECT_EQ(std::strlen(styles.Font(TEXT_TITLE).faceName), 31u);
    EXPECT_EQ(styles.GetColor1(5), styles.GetColor1(2)) << "beyond the kinds: female";
    // Pins the actual colour, so the comparison above cannot pass on two equally wrong values. The
    // file sets nothing for this kind, so 255 is its default.
    EXPECT_EQ(styles.GetColor1(2), 255u);
    EXPECT_EQ(platform::GetPrivateProfileString("WordsLyrics (Male)", "Color3", "", ConfigPath()),
              "0");
}

TEST_F(TextStyleTest, LocaleFaceUntilTheNextReload) {
    WriteConfig("[Locale_932]\nFont=IPAGothic\n[Locale_936]\nFont=@Song\n");
    CTextStyle styles(ConfigPath());
    styles.LoadAndStoreAll();
    styles.ApplyLocaleFont(936);
    EXPECT_STREQ(styles.Font(TEXT_LYRICS_MALE).faceName, "Times New Roman") << "'@' keeps";
    styles.ApplyLocaleFont(932);
    for (int kind = 0; kind < CTextStyle::kKinds; ++kind)
        EXPECT_STREQ(styles.Font(kind).faceName, "IPAGothic");
    // The one match is the [Locale_932] entry the test wrote itself. A face stored into a style
    // section would add a second, and the first and last positions would differ.
    EXPECT_EQ(ReadConfig().find("IPAGothic"), ReadConfig().rfind("IPAGothic")) << "not stored";
    // Reloading takes the faces from the file again and drops the locale face, so whoever reloads
    // must apply it once more.
    styles.ReloadAll();
    EXPECT_STREQ(styles.Font(TEXT_TITLE).faceName, "Times New Roman");
}

TEST_F(TextStyleTest, CodePageNoticeSwitchesTextsAndFaces) {
    WriteConfig("[Locale_932]\nFont=IPAGothic\n");
    MakeFrame();
    Notice(LCMD_CODE_PAGE, 932);
    EXPECT_EQ(platform::LegacyCodePage(), 932);
    EXPECT_STREQ(frame->Styles().Font(TEXT_TITLE).faceName, "IPAGothic");
    Notice(LCMD_CODE_PAGE, 1251);
    EXPECT_EQ(platform::LegacyCodePage(), 1252) << "an unknown code page reads as Western";
    // A reload of the fonts keeps the locale face of the code page in force.
    Notice(LCMD_CODE_PAGE, 932);
    // The style reload by itself would bring back Times New Roman, so this holds only if the frame
    // reapplies the face for 932 afterwards.
    Notice(LCMD_STYLE_CHANGED, LYRIC_STYLE_FONTS);
    EXPECT_STREQ(frame->Styles().Font(TEXT_LYRICS_DEFAULT).faceName, "IPAGothic");
    // The code page is read through a free function, not from the frame, so it is set back to
    // Western here to keep 932 from reaching later tests.
    Notice(LCMD_CODE_PAGE, 1252);
}

} // namespace
