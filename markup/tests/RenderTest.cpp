// Painting with Qt: a page rendered offscreen (saved as lyric-page.png in the build folder for
// people to look at), the clip, colours and effects as pixels, the painter's state, the faces that
// stand for the pages' font names, and the decoding of page bytes.
#include "MarkupTestSupport.h"
#include "PageText.h"
#include "QPainterMarkupDevice.h"

#include "platform/SongText.h"

#include <QFontInfo>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Tests count pixels of exactly this colour, with a tolerance of 0, to find those that nothing was
// drawn on.
const QColor kBackground(0, 0, 64);

// A new QImage holds undefined pixels, so it must be filled before use. The fixed resolution (3780
// dots per metre times 0.0254 is about 96 per inch) keeps point sizes the same whatever screen the
// tests run on.
QImage BlankImage(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.setDotsPerMeterX(3780); // 96 pixels per inch
    image.setDotsPerMeterY(3780);
    image.fill(kBackground);
    return image;
}

// The image may be larger than the page of `cx` by `cy`, which lets a test look at what was drawn
// outside the page. The white pen is the colour the page's text starts with.
QImage Render(const std::string& page, int width, int height, int cx, int cy) {
    QImage image = BlankImage(width, height);
    ParsePage(page);
    QPainter painter(&image);
    painter.setPen(Qt::white);
    DrawHTML(&painter, cx, cy);
    return image;
}

// Pixels of `image` inside `area` within `tolerance` of `color` in every component.
int CountNear(const QImage& image, const QColor& color, QRect area = {}, int tolerance = 24) {
    // A default QRect stands for the whole image. Any other area must lie inside the image, since
    // `pixelColor` gives an invalid colour outside it.
    if (area.isNull())
        area = image.rect();
    int count = 0;
    // `bottom()` and `right()` of a QRect are the last row and column inside it, so both loops
    // include them.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - color.red()) <= tolerance &&
                std::abs(c.green() - color.green()) <= tolerance &&
                std::abs(c.blue() - color.blue()) <= tolerance)
                ++count;
        }
    }
    return count;
}

TEST(Render, LyricPageForPeopleToLookAt) {
    // The page mixes UTF-8 and Windows-1252 bytes, so no single decoding suits all of it. The two
    // kinds sit in separate FONT elements, and each text can be decoded by itself.
    const std::string page =
        "<HTML><HEAD><TITLE>not drawn</TITLE></HEAD><BODY>\r\n"
        "<H1>Moonlight Song</H1><BR>\r\n"
        "<ALIGN TYPE=center><FONT FACE=\"Times New Roman\" SIZE=16 COLOR=yellow>"
        "<O TYPE=outline COLOR=red>Under the silver moon</O></FONT></ALIGN><BR>"
        "<ALIGN TYPE=center><O COLOR=black>we sing along</O></ALIGN><BR>\r\n"
        "<FONT FACE=Arial SIZE=12>Plain words in Arial, long enough to wrap onto the next line "
        "of the pane and then a little further.</FONT><BR>\r\n"
        "<ALIGN TYPE=right><I>in italics on the right</I></ALIGN><BR>"
        "<B>bold</B>, <I>italic</I>, <U>underlined</U> and a <A HREF=\"x\">link</A>.<BR>\r\n"
        "<FONT FACE=\"MS Sans Serif\" BACKGROUND=teal>On a teal background</FONT><BR>"
        "<FONT COLOR=#80ff80>Caf\xc3\xa9 in UTF-8, </FONT><FONT COLOR=aqua>caf\xe9 in Windows-1252"
        "</FONT><BR><H3>A heading</H3>and the text after it\r\n"
        "</BODY></HTML>\r\n";
    const QImage image = Render(page, 480, 360, 480, 360);
    const QString path = QStringLiteral(MARKREAD_OUTPUT_DIR "/lyric-page.png");
    ASSERT_TRUE(image.save(path)) << path.toStdString();
    // The lower bounds are loose because thin glyphs are mostly blended edge pixels whose exact
    // number depends on the font. They only show that the yellow text, its red outline and the
    // blue link are there.
    EXPECT_GT(CountNear(image, Qt::yellow), 50);
    EXPECT_GT(CountNear(image, Qt::red), 50);
    EXPECT_GT(CountNear(image, Qt::blue), 10);
    // A filled background has flat colour, so a tighter tolerance and a higher count are possible
    // here than for glyphs.
    EXPECT_GT(CountNear(image, QColor(0, 0x80, 0x80), {}, 4), 200); // the teal background
}

// Paints through Qt like the product but leaves out the page's clip, so that ink past the page
// shows, and keeps the pieces drawn in the text colour (not the effect's copies).
class UnclippedDevice : public QPainterMarkupDevice {
public:
    using QPainterMarkupDevice::QPainterMarkupDevice;
    struct Piece {
        std::string text;
        int x = 0;
        int y = 0;
    };
    // Must equal the pen colour the painter starts with, and differ from the effect's colour, or
    // Keep could not tell a text from its copies.
    COLORREF textColor = MakeColorRef(255, 255, 255);
    std::vector<Piece> pieces;

    // Does nothing in place of setting the clip. With the clip in force, ink beyond the margin
    // could be cut off before the test saw it.
    void SetClip(int, int) override {}
    // Texts that fit their line arrive here and pieces of wrapped ones in TextOut, so both must
    // record for the list to hold the whole page.
    void DrawText(const char* text, int length, int left, int top, int right, int bottom,
                  int align) override {
        Keep(text, length, left, top);
        QPainterMarkupDevice::DrawText(text, length, left, top, right, bottom, align);
    }
    void TextOut(int x, int y, const char* text, int length) override {
        Keep(text, length, x, y);
        QPainterMarkupDevice::TextOut(x, y, text, length);
    }

private:
    // During an effect's copies the device's current colour is the effect's, so they fail this
    // comparison and a text is kept once instead of two or five times.
    void Keep(const char* text, int length, int x, int y) {
        if (TextColor() == textColor)
            pieces.push_back({std::string(text, static_cast<std::size_t>(length)), x, y});
    }
};

// Tries each of 7 texts in 4 fonts on 4 page widths, 112 pages in all, and checks that wrapping
// loses no byte, splits no character and leaves no ink beyond the right margin.
TEST(Render, WrappedLinesFitBetweenTheMargins) {
    // Drawn in the default font before the text under test, which therefore starts in the middle
    // of a line and has less room on its first line than on the others.
    const std::string lead = "Lead: ";
    // Some literals are split in the middle of a word because a hex escape takes in every hex
    // digit after it: "\xa7" followed directly by "ade" would be read as one number.
    const struct {
        const char* what;
        const char* tags;
        std::string text;
    } texts[] = {
        {"plain", "",
         "Plain words in Arial, long enough to wrap onto the next line of the pane and then a "
         "little further, with WWW and fff and Tall staff at the ends of words."},
        {"UTF-8", "",
         "Caf\xc3\xa9 na\xc3\xafve fa\xc3\xa7"
         "ade \xd0\xb2\xd0\xbe\xd1\x80\xd0\xbe\xd0\xbd"
         "\xd0\xb0 \xce\xb5\xce\xbb\xce\xbb\xce\xb7\xce\xbd\xce\xb9\xce\xba\xce\xac "
         "\xe6\xad\x8c\xe8\xa9\x9e\xe3\x81\xae\xe8\xa1\x8c\xe3\x81\xaf\xe3\x83\x9a"
         "\xe3\x83\xbc\xe3\x82\xb8\xe3\x81\xae\xe5\xb9\x85\xe3\x81\xab\xe5\x8f\x8e"
         "\xe3\x81\xbe\xe3\x82\x8b \xc3\x9c\xc3\xb6\xc3\xa4"
         " end"},
        {"double-byte code page", "",
         "ab\x82\xa0\x82\xa2\x82\xa4 \x83\x40\x83\x41\x83\x42\x83\x43 words \x88\x9f"
         "\x88\xa0\x88\xa1\x88\xa2\x88\xa3\x88\xa4 and \x82\xa0\x82\xa2\x82\xa4"
         "\x82\xa6\x82\xa8 more \x83\x40\x83\x41\x83\x42\x83\x43 Wall"},
        {"outline", "<O TYPE=outline COLOR=red>",
         "Outlined words long enough to wrap onto the next line, and WWW at the end of it all"},
        {"shadow", "<O TYPE=shadow COLOR=lime>",
         "Shadowed words long enough to wrap onto the next line, and WWW at the end of it all"},
        {"bold italic", "<B><I>",
         "Bold italic words lean right: staff, fluff, Tiff, WWW, jiffy, Wolf and yellow fff"},
        {"a single long word", "",
         "Pneumonoultramicroscopicsilicovolcanoconiosis"
         "WWWfffTTTyyy"
         "Supercalifragilisticexpialidocious"},
    };
    const struct {
        const char* face;
        int size;
    } fonts[] = {{"Arial", 12}, {"Times New Roman", 16}, {"MS Sans Serif", 10}, {"Arial", 20}};
    // Among them widths where lines end a pixel or two short of the margin, so that ink leaning
    // past the last glyph's advance would show.
    const int kPageWidths[] = {121, 134, 143, 331};
    const COLORREF white = MakeColorRef(255, 255, 255);
    for (const auto& t : texts) {
        for (const auto& f : fonts) {
            for (const int cx : kPageWidths) {
                SCOPED_TRACE(::testing::Message()
                             << t.what << ", " << f.face << " " << f.size << ", page " << cx);
                ParsePage("<BODY>" + lead + "<FONT FACE=\"" + f.face +
                          "\" SIZE=" + std::to_string(f.size) + ">" + t.tags + t.text);
                // High enough that the page end cuts nothing off, which the comparison of all
                // bytes below depends on.
                const int cy = 1000;
                // The 60 extra columns right of the page are where ink past its edge would land.
                QImage image = BlankImage(cx + 60, cy);
                QPainter painter(&image);
                painter.setPen(Qt::white);
                UnclippedDevice device(painter);
                device.textColor = white;
                MarkreadApp().document->Draw(device, cx, cy);
                // Ends the painting before the image's pixels are read.
                painter.end();

                // Every byte once, in order, on more than one line.
                std::string drawn;
                // Pieces are joined in drawing order, so a lost, repeated or swapped byte shows,
                // and so does a blank dropped at a wrap.
                for (const UnclippedDevice::Piece& piece : device.pieces)
                    drawn += piece.text;
                EXPECT_EQ(drawn, lead + t.text);
                ASSERT_FALSE(device.pieces.empty());
                EXPECT_GT(device.pieces.back().y, 0) << "the text did not wrap";
                // No piece splits a character.
                const bool utf8 = IsValidUtf8(t.text.data(), t.text.size());
                // Offset in `t.text` where piece `i` begins. Piece 0 is the lead, which fits the
                // first line whole, so piece 1 starts at offset 0.
                std::size_t at = 0;
                for (std::size_t i = 1; i < device.pieces.size(); ++i) {
                    // A start that already is a character boundary comes back unchanged; one
                    // inside a character would come back smaller. The second byte of a double-byte
                    // character can look like ASCII (0x40 is "@"), so looking at that byte alone
                    // would not do.
                    EXPECT_EQ(CharBoundaryAtOrBefore(t.text.data(), t.text.size(), at, utf8), at)
                        << device.pieces[i].text;
                    at += device.pieces[i].text.size();
                }
                // No ink right of the right margin (5 pixels inside the page).
                const int right = cx - 5;
                // For a page of 121 the strip starts at column 116 of an image 181 wide: 65
                // columns by 1000 rows, and all 65000 pixels must be untouched background.
                EXPECT_EQ(
                    CountNear(image, kBackground, QRect(right, 0, image.width() - right, cy), 0),
                    (image.width() - right) * cy);
            }
        }
    }
}

// The wrapping relies on InkWidth as an upper bound for how far right a text's ink reaches. Here
// it is compared with real pixels for letters that tend to lean or reach past their advance width.
TEST(Render, InkWidthCoversTheInk) {
    const char* texts[] = {"f", "W", "T", "y", "Wolf", "staff", "\xd0\x96"};
    for (const char* face : {"Arial", "Times New Roman", "MS Sans Serif"}) {
        for (const int height : {11, 16, 27}) {
            // Two bits: 1 is bold and 2 italic, so 3 is both.
            for (const int style : {0, 1, 2, 3}) {
                for (const char* text : texts) {
                    SCOPED_TRACE(::testing::Message() << face << " " << height << " style " << style
                                                      << " '" << text << "'");
                    QImage image = BlankImage(200, 60);
                    QPainter painter(&image);
                    painter.setPen(Qt::white);
                    QPainterMarkupDevice device(painter);
                    device.SelectFont(
                        {-height, style & 1 ? 700 : 400, (style & 2) != 0, false, face});
                    // Length in bytes, which is what the device expects: the last text is one
                    // Cyrillic letter of two bytes.
                    const int length = static_cast<int>(std::strlen(text));
                    device.TextOut(10, 10, text, length);
                    const int ink = device.InkWidth(text, length);
                    // Ink may end before the advance width, as with narrow letters, but the result
                    // must not be less than that width.
                    EXPECT_GE(ink, device.MeasureText(text, length).width);
                    painter.end();
                    // The text starts at column 10, so from column 10 + `ink` to the image's edge
                    // at 200 nothing may be drawn. With `ink` at 30 that is 160 columns by 60
                    // rows, 9600 pixels.
                    EXPECT_EQ(CountNear(image, kBackground, QRect(10 + ink, 0, 190 - ink, 60), 0),
                              (190 - ink) * 60);
                }
            }
        }
    }
}

TEST(Render, ColoursAndEffectsAsPixels) {
    // Large glyphs, so that their insides are the pure colour.
    const QImage colours = Render("<BODY><FONT SIZE=40 COLOR=red>WW</FONT><BR>"
                                  "<FONT SIZE=40><A HREF=x>WW</A></FONT>",
                                  400, 200, 400, 200);
    // 40 points at 96 pixels per inch are about 53 pixels, so the first line falls within the top
    // 60 rows and the link, after the break, below them.
    EXPECT_GT(CountNear(colours, Qt::red, QRect(0, 0, 400, 60), 8), 100);
    EXPECT_GT(CountNear(colours, Qt::blue, QRect(0, 60, 400, 80), 8), 100);
    // Stops at row 55 instead of 60, leaving some room above the second line.
    EXPECT_EQ(CountNear(colours, Qt::blue, QRect(0, 0, 400, 55), 8), 0);

    const QImage outlined =
        Render("<BODY><O TYPE=outline COLOR=lime><FONT SIZE=40>WW", 400, 100, 400, 100);
    EXPECT_GT(CountNear(outlined, Qt::white, {}, 8), 100);
    // Qt::green is pure (0, 255, 0), which pages call "lime"; their "green" is the darker (0,
    // 0x80, 0).
    EXPECT_GT(CountNear(outlined, Qt::green, {}, 8), 50);

    // The same text without the effect has no green at all, so the green counted above comes from
    // the outline.
    const QImage plain = Render("<BODY><FONT SIZE=40>WW", 400, 100, 400, 100);
    EXPECT_EQ(CountNear(plain, Qt::green, {}, 8), 0);
}

// Texts that fit their line do not stop at the page end by themselves, so thirty such lines run on
// below the page and only the clip keeps them off the image.
TEST(Render, DrawsOnlyInsideTheClip) {
    std::string page = "<BODY>";
    for (int i = 0; i < 30; ++i)
        page += "A fitting line of text<BR>";
    const QImage image = Render(page, 300, 300, 200, 100);
    EXPECT_GT(CountNear(image, Qt::white, QRect(0, 0, 200, 100)), 100);
    // This strip below the page and the one to its right cover everything outside the 200 by 100
    // page, and both must be untouched to the pixel.
    EXPECT_EQ(CountNear(image, kBackground, QRect(0, 100, 300, 200), 0), 300 * 200);
    EXPECT_EQ(CountNear(image, kBackground, QRect(200, 0, 100, 100), 0), 100 * 100);
}

TEST(Render, LeavesThePainterAsItWas) {
    QImage image = BlankImage(200, 100);
    // Sets size, face, colour, background and effect and closes none of them, so nothing in the
    // page itself takes them back before the drawing ends.
    ParsePage("<FONT SIZE=30 FACE=Arial COLOR=red BACKGROUND=blue>x<O>y");
    QPainter painter(&image);
    painter.setPen(Qt::white);
    const QFont font = painter.font();
    DrawHTML(&painter, 200, 100);
    EXPECT_EQ(painter.pen().color(), QColor(Qt::white));
    EXPECT_EQ(painter.font(), font);
    EXPECT_FALSE(painter.hasClipping());
    EXPECT_EQ(painter.backgroundMode(), Qt::TransparentMode);
}

TEST(Render, NothingWithoutADocumentOrAPainter) {
    // Gives the first call a document to draw, so that the null painter is the only thing missing
    // there. The second call has it the other way round: a real painter, but no document.
    ParsePage("<BODY>text");
    DrawHTML(nullptr, 100, 100);
    MarkreaderToNULL();
    QImage image = BlankImage(100, 50);
    QPainter painter(&image);
    painter.setPen(Qt::white);
    DrawHTML(&painter, 100, 50);
    painter.end();
    EXPECT_EQ(CountNear(image, kBackground, {}, 0), 100 * 50);
}

// Needs the Liberation fonts and DejaVu Sans on the machine. Names match whatever their case, an
// empty name gets the same face as "MS Sans Serif", and the name of an installed font comes back
// as it is.
TEST(Render, FaceNamesOfPagesResolveToInstalledFonts) {
    const struct {
        const char* page;
        const char* installed;
    } cases[] = {{"Arial", "Liberation Sans"},
                 {"arial", "Liberation Sans"},
                 {"Times New Roman", "Liberation Serif"},
                 {"MS Sans Serif", "DejaVu Sans"},
                 {"", "DejaVu Sans"},
                 {"Liberation Mono", "Liberation Mono"}};
    for (const auto& c : cases) {
        const QString face = ResolveFaceName(c.page);
        EXPECT_EQ(face, QString::fromLatin1(c.installed)) << c.page;
        // QFontInfo tells which font Qt really picked, while QFont would only repeat the name
        // asked for and so hide a missing font.
        EXPECT_EQ(QFontInfo(QFont(face)).family(), face) << "not installed: " << c.installed;
    }
}

// Besides plain and well-formed text, the cases cover each way to fail: a lone lead byte, a stray
// continuation byte, an overlong form, a surrogate, a cut-off sequence and a value past the last
// code point.
TEST(PageText, Utf8Validity) {
    const struct {
        const char* bytes;
        bool valid;
    } cases[] = {
        {"plain", true},
        {"caf\xc3\xa9", true},
        {"\xe3\x81\x82\xf0\x9f\x8e\xb5", true},
        {"caf\xe9", false},          // Windows-1252
        {"\x82\xa0", false},         // Shift-JIS
        {"\xc0\xaf", false},         // overlong
        {"\xed\xa0\x80", false},     // surrogate
        {"\xe3\x81", false},         // cut short
        {"\xf4\x90\x80\x80", false}, // beyond U+10FFFF
    };
    // None of the strings holds a zero byte, so `strlen` gives their full length.
    for (const auto& c : cases)
        EXPECT_EQ(IsValidUtf8(c.bytes, std::strlen(c.bytes)), c.valid) << c.bytes;
}

// Valid UTF-8 is decoded as such, and only other bytes go through the legacy code page. The first
// checks expect that page to be Windows-1252 when the test starts: there 0x80 is the euro sign and
// 0x81 is undefined.
TEST(PageText, Decoding) {
    EXPECT_EQ(DecodePageText("caf\xc3\xa9", 5), QStringLiteral(u"café"));
    EXPECT_EQ(DecodePageText("caf\xe9 \x80", 6), QStringLiteral(u"café €"));
    // Bytes the code page leaves undefined become replacement characters, the rest stays.
    EXPECT_EQ(DecodePageText("a\x81z\xe9", 4), QStringLiteral(u"a\uFFFDzé"));

    // Other texts are in the code page the program is configured with.
    const int kept = platform::LegacyCodePage();
    // Stops here if code page 932 is refused, since the next line could not succeed without it.
    ASSERT_TRUE(platform::SetLegacyCodePage(932));
    EXPECT_EQ(DecodePageText("\x82\xa0\x82\xa2", 4), QStringLiteral(u"あい"));
    EXPECT_EQ(DecodePageText("\xe3\x81\x82", 3), QStringLiteral(u"あ")) << "UTF-8 stays UTF-8";
    // The code page is shared by the whole program, so the old one must come back for later tests.
    // The EXPECT checks above do not end the test when they fail, so this line is still reached.
    platform::SetLegacyCodePage(kept);
}

} // namespace
