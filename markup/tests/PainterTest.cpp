// The painter's layout and drawing, measured and recorded by a fake device: wrap points, page
// end, headings, paragraphs and alignment, fonts, colours and the outline and shadow effects.
#include "MarkupPainter.h"
#include "MarkupTestSupport.h"
#include "RecordingDevice.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

using Piece = std::tuple<std::string, int, int>; // text, x, y

// Parses `page` into the program's current document and draws it on `device`, so the document
// stays current and a test can draw it again without parsing. The ASSERT leaves only this helper
// when there is no document; the calling test carries on and finds nothing recorded.
void PaintPage(const std::string& page, RecordingDevice& device, int cx = 200, int cy = 200) {
    ParsePage(page);
    ASSERT_NE(MarkreadApp().document, nullptr);
    MarkreadApp().document->Draw(device, cx, cy);
}

// Keeps text and position only. Colour, font, alignment and rectangle are dropped here, so tests
// that care about them read `device.drawn` themselves.
std::vector<Piece> Pieces(const RecordingDevice& device) {
    std::vector<Piece> out;
    for (const DrawnText& d : device.drawn)
        out.emplace_back(d.text, d.x, d.y);
    return out;
}

// Counts in copies of `s`, not bytes: five copies of a two-byte character make ten bytes. Zero or
// fewer times gives an empty string.
std::string Repeat(const std::string& s, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += s;
    return out;
}

// `what` also becomes the test's name through CaseName, so it needs at least one letter or digit,
// and two cases must not differ in punctuation alone: test names have to be unique.
struct LayoutCase {
    const char* what;
    std::string page;
    int cx;
    int cy;
    std::vector<Piece> pieces;
};

// Names the case in test listings.
void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.what;
}

class PainterLayout : public ::testing::TestWithParam<LayoutCase> {};

// The whole list is compared, so a missing, extra or misplaced piece fails as well as a wrong
// position, and the drawing order counts.
TEST_P(PainterLayout, DrawsThesePieces) {
    const LayoutCase& c = GetParam();
    RecordingDevice device; // 10 pixels a byte, 10 pixels a line at 10 points
    PaintPage(c.page, device, c.cx, c.cy);
    EXPECT_EQ(Pieces(device), c.pieces) << c.what;
}

// 26 bytes measure 260 pixels. A page 100 wide leaves 90 between its 5-pixel margins, so the
// alphabet falls into 9, 9 and 8 bytes, and the next text starts at 5 + 80 = 85. Both strings must
// stay above kLayoutCases, which is built from them when the program starts.
const std::string kAlphabet = "abcdefghijklmnopqrstuvwxyz";
// The fake device counts bytes, so this one character is 30 pixels wide. On a page of 60, with 50
// usable, "a" and one character take 40; a second would make 70, and later lines hold one each.
const std::string kHiragana = "\xe3\x81\x82"; // three bytes of UTF-8

// At the page end the cases differ by kind of text. On a page 15 high a short text that fits its
// line is still drawn at y 20 ("c"), while a wrapping text stops: the alphabet gives lines at 0
// and 10 but none at 20, and what follows is not drawn either. In the double-byte cases 40 pixels
// are usable, so four bytes would fit, but the fourth is the first half of a character and the cut
// moves back to three.
const LayoutCase kLayoutCases[] = {
    {"first text at the left margin", "<BODY>Hello", 200, 200, {{"Hello", 5, 0}}},
    {"text before the first tag is not drawn", "Lost<BODY>Kept", 200, 200, {{"Kept", 5, 0}}},
    {"the pen moves on after each text", "<BODY>ab<B>cd", 200, 200, {{"ab", 5, 0}, {"cd", 25, 0}}},
    {"a long word is cut by the proportion that fits",
     "<BODY>" + kAlphabet + "<B>!",
     100,
     200,
     {{"abcdefghi", 5, 0}, {"jklmnopqr", 5, 10}, {"stuvwxyz", 5, 20}, {"!", 85, 20}}},
    {"a word at the end of a line goes on below",
     "<BODY>abcdefgh<B>ijklmnopqrst",
     100,
     200,
     {{"abcdefgh", 5, 0}, {"i", 85, 0}, {"jklmnopqr", 5, 10}, {"st", 5, 20}}},
    {"nothing of a word fits the line's end",
     "<BODY>abcdefghi<B>jk<I>l",
     100,
     200,
     {{"abcdefghi", 5, 0}, {"jk", 5, 10}, {"l", 25, 10}}},
    {"a double-byte character at the cut moves it back",
     "<BODY>a" + Repeat("\x82\xa0", 5),
     50,
     200,
     {{"a\x82\xa0", 5, 0}, {Repeat("\x82\xa0", 2), 5, 10}, {Repeat("\x82\xa0", 2), 5, 20}}},
    {"a double-byte character with a low second byte stays whole",
     "<BODY>a" + Repeat("\x83\x40", 5),
     50,
     200,
     {{"a\x83\x40", 5, 0}, {Repeat("\x83\x40", 2), 5, 10}, {Repeat("\x83\x40", 2), 5, 20}}},
    {"a UTF-8 character at the cut stays whole",
     "<BODY>a" + Repeat(kHiragana, 5),
     60,
     200,
     {{"a" + kHiragana, 5, 0},
      {kHiragana, 5, 10},
      {kHiragana, 5, 20},
      {kHiragana, 5, 30},
      {kHiragana, 5, 40}}},
    {"a page narrower than 10 pixels draws nothing", "<BODY>abc<BR>def", 8, 200, {}},
    {"a character wider than a line ends its text",
     "<BODY>\x82\xa0\x82\xa0<BR>z",
     26,
     200,
     {{"z", 5, 20}}},
    {"a wrapping text below the page stops drawing",
     "<BODY>a<BR>b<BR>c<BR>" + kAlphabet + "<B>z",
     100,
     15,
     {{"a", 5, 0}, {"b", 5, 10}, {"c", 5, 20}}},
    {"lines of a wrapping text stop at the page end",
     "<BODY>" + kAlphabet + "<B>z",
     100,
     15,
     {{"abcdefghi", 5, 0}, {"jklmnopqr", 5, 10}}},
    {"a break after a heading below the page stops drawing",
     "<H1>x</H1>y<B>z",
     200,
     5,
     {{"x", 5, 10}, {"y", 15, 10}}},
    {"line break", "<BODY>ab<BR>cd", 200, 200, {{"ab", 5, 0}, {"cd", 5, 10}}},
    {"title text is not drawn", "<TITLE>t</TITLE>x", 200, 200, {{"x", 5, 0}}},
    {"the text after a comment is drawn", "<!-- note -->after", 200, 200, {{"after", 5, 0}}},
    {"a closing paragraph before any paragraph moves one line",
     "<BODY>a</P>b",
     200,
     200,
     {{"a", 5, 0}, {"b", 5, 10}}},
    {"a closing paragraph moves by the last paragraph's spacing",
     "<P SIZE=3>a</P>b",
     200,
     200,
     {{"a", 5, 3}, {"b", 5, 6}}},
};

// CaseName turns each description into the test's suffix: "line break" runs as
// Markup/PainterLayout.DrawsThesePieces/line_break, and the apostrophe in "paragraph's" becomes an
// underscore.
INSTANTIATE_TEST_SUITE_P(Markup, PainterLayout, ::testing::ValuesIn(kLayoutCases),
                         CaseName<LayoutCase>);

// A page of 26 has 16 usable pixels, less than the 20 of one double-byte character, so the line is
// already overfull when the zero-wide text arrives.
TEST(Painter, ZeroWideTextOnAFullLineIsPassedOver) {
    RecordingDevice device;
    // Only the whole word measures 0. Part of it, or any other text, still counts 10 pixels a
    // byte.
    device.widthOf = [](std::string_view s) { return s == "zero" ? 0 : int(s.size()) * 10; };
    // The double-byte text leaves the pen beyond the right margin; the zero-wide text after it
    // must neither divide by its width nor move the pen.
    PaintPage("<BODY>\x82\xa0\x82\xa0<B>zero<BR>z", device, 26, 200);
    // "z" lands where the layout case without the zero-wide text puts it, two lines down, and
    // "zero" itself is not recorded.
    EXPECT_EQ(Pieces(device), (std::vector<Piece>{{"z", 5, 20}}));
}

// A wrapped piece is cut where the byte proportion says unless its ink would pass the right
// margin; then it steps back a character at a time. "W" is 30 pixels wide, "!" 3, other bytes 10.
struct StepBackCase {
    // `cx` includes both margins, so the room for a line is `cx` - 10. `inkOverhang` is added to
    // the ink width of every text measured, whatever its last letter.
    const char* what;
    std::string page;
    int cx;
    int inkOverhang;
    std::vector<Piece> pieces;
};

// In the first case "WWWabcdefgh" is 170 pixels in 11 bytes with room for 90, so the proportion
// allows 11 * 90 / 170, about 5 bytes. "WWWab" is 110 wide, so the cut goes back two letters to
// "WWW", exactly 90. In the UTF-8 case the same estimate falls after the first accented letter,
// and one step must take both its bytes.
TEST(Painter, WrappedPiecesStepBackUntilTheyFit) {
    // "WWW!" is 93 pixels: less than the page's 100 but more than the 90 between the margins, so
    // comparing with the page width would wrongly keep it whole. With an overhang of 3, nine
    // letters need 93 and eight need 83, so lines hold eight. In the last case "W" is 30 wide with
    // room for 20, yet it is drawn alone so that the text moves on.
    const StepBackCase cases[] = {
        {"wide letters before the estimated cut",
         "<BODY>WWWabcdefgh",
         100,
         0,
         {{"WWW", 5, 0}, {"abcdefgh", 5, 10}}},
        {"a UTF-8 character is stepped over whole",
         "<BODY>WWW\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9",
         100,
         0,
         {{"WWW", 5, 0}, {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", 5, 10}}},
        {"a rest narrower than the page but wider than the line",
         "<BODY>abcdefgh<B>WWW!",
         100,
         0,
         {{"abcdefgh", 5, 0}, {"WWW", 5, 10}, {"!", 5, 20}}},
        {"ink reaching past the width",
         "<BODY>abcdefghijklmnopqr",
         100,
         3,
         {{"abcdefgh", 5, 0}, {"ijklmnop", 5, 10}, {"qr", 5, 20}}},
        {"a character wider than the line still takes one",
         "<BODY>aWb",
         30,
         0,
         {{"a", 5, 0}, {"W", 5, 10}, {"b", 5, 20}}},
    };
    for (const StepBackCase& c : cases) {
        RecordingDevice device;
        // Replaces the device's fixed width per byte. It sums bytes, not characters, so a two-byte
        // UTF-8 letter is 20 pixels wide.
        device.widthOf = [](std::string_view s) {
            int width = 0;
            for (const char ch : s)
                width += ch == 'W' ? 30 : ch == '!' ? 3 : 10;
            return width;
        };
        // Set for each case on a fresh device, so neither the overhang nor recorded pieces carry
        // over from the case before.
        device.inkOverhang = c.inkOverhang;
        PaintPage(c.page, device, c.cx, 200);
        EXPECT_EQ(Pieces(device), c.pieces) << c.what;
    }
}

// Checks for each heading level that the size applies to the heading's own text only, and that the
// line breaks around it stay the same whatever its size.
TEST(Painter, HeadingSizesAndBreaks) {
    // Points for H1 to H6. The device has 72 pixels per inch, so they are pixels too.
    const int points[6] = {20, 18, 16, 14, 12, 10};
    for (int n = 1; n <= 6; ++n) {
        SCOPED_TRACE(n);
        const std::string h = "H" + std::to_string(n);
        RecordingDevice device;
        PaintPage("<BODY>a<" + h + ">Head</" + h + ">tail<B>next", device);
        // The heading 10 pixels lower; the text after it on the same line; then a new line.
        ASSERT_EQ(device.drawn.size(), 4u);
        // The fake device's widths ignore the font size, so "Head" is 40 pixels at each level and
        // "tail" starts at 45. "next" is 10 pixels lower even after a 20-point heading: the break
        // uses the height of the body text.
        EXPECT_EQ(
            Pieces(device),
            (std::vector<Piece>{{"a", 5, 0}, {"Head", 5, 10}, {"tail", 45, 10}, {"next", 5, 20}}));
        // Font heights are negative as in Windows fonts, where the sign means character height
        // rather than cell height. `n` counts from 1, the array from 0.
        EXPECT_EQ(device.drawn[1].font.height, -points[n - 1]);
        // The text after the closing tag is back at the default 10 points although it shares the
        // heading's line.
        EXPECT_EQ(device.drawn[2].font.height, -10);
    }
}

// The first P moves down the default 10 pixels, and its closing tag 10 more, to 20. The ALIGN tag
// changes no line, so "l" follows "r" at x 15. SIZE=7 moves 7 to 27; the next P has no SIZE and
// moves 10 again, not 7. An unknown alignment counts as left.
TEST(Painter, AlignmentOfParagraphsAndAlignTags) {
    RecordingDevice device;
    PaintPage("<P ALIGN=center>mid</P><ALIGN TYPE=right>r</ALIGN>l<P SIZE=7>s<P ALIGN=bogus>t",
              device, 200, 200);
    ASSERT_EQ(device.drawn.size(), 5u);
    struct Expected {
        const char* text;
        int x, y, align;
    } expected[] = {{"mid", 5, 10, MARKUP_CENTER},
                    {"r", 5, 20, MARKUP_RIGHT},
                    {"l", 15, 20, MARKUP_LEFT},
                    {"s", 5, 27, MARKUP_LEFT},
                    {"t", 5, 37, MARKUP_LEFT}};
    // `x` is the pen position even for centred and right-aligned text: the painter passes the
    // alignment on, and placing the text within the rectangle is left to the device.
    for (std::size_t i = 0; i < 5; ++i) {
        const DrawnText& d = device.drawn[i];
        EXPECT_EQ(std::make_tuple(d.text, d.x, d.y, d.align),
                  std::make_tuple(std::string(expected[i].text), expected[i].x, expected[i].y,
                                  expected[i].align));
        // A fitting text is drawn into the rest of its line.
        EXPECT_TRUE(d.inRect);
        // The right edge is the page's 200 less the margin of 5, also for "l", which starts in the
        // middle of a line.
        EXPECT_EQ(d.right, 195);
        EXPECT_EQ(d.bottom, d.y + 10);
    }
}

// Each closing tag must take back its own style, or it would show in the next text; "n" after all
// four is plain. CITE gives the same italics as I.
TEST(Painter, FontStyles) {
    RecordingDevice device;
    PaintPage("<B>b</B><I>i</I><U>u</U><CITE>c</CITE>n<FONT SIZE=24 FACE=\"" +
                  std::string(40, 'F') + "\">big",
              device);
    ASSERT_EQ(device.drawn.size(), 6u);
    // The three style fields as one value, so that a failure prints them together. 700 is bold and
    // 400 normal weight.
    auto style = [&](std::size_t i) {
        const MarkupFont& f = device.drawn[i].font;
        return std::make_tuple(f.weight, f.italic, f.underline);
    };
    EXPECT_EQ(style(0), std::make_tuple(700, false, false));
    EXPECT_EQ(style(1), std::make_tuple(400, true, false));
    EXPECT_EQ(style(2), std::make_tuple(400, false, true));
    EXPECT_EQ(style(3), std::make_tuple(400, true, false));
    EXPECT_EQ(style(4), std::make_tuple(400, false, false));
    EXPECT_EQ(device.drawn[5].font.height, -24);
    // A face of 40 characters is cut to 31, the most a Windows LOGFONT holds beside its
    // terminating zero.
    EXPECT_EQ(device.drawn[5].font.face, std::string(31, 'F'));
}

// A link is blue with or without HREF, and its closing tag brings back the colour in force before
// it: yellow from the device for "after", but the FONT's colour for "w2". "grey" is not a known
// name and gives white, unlike "gray".
TEST(Painter, TextColoursOfFontsAndLinks) {
    const COLORREF yellow = MakeColorRef(255, 255, 0);
    RecordingDevice device;
    // Set before painting, since the colour the device starts with is the one used for text
    // outside fonts and links. A colour other than the device's default white shows that it is
    // really taken from there.
    device.textColor = yellow;
    PaintPage("<BODY>a<A HREF=x>link</A>after<FONT COLOR=#00ff00>g<FONT COLOR=Navy>n"
              "<FONT COLOR=grey>w<A>l2</A>w2",
              device);
    ASSERT_EQ(device.drawn.size(), 8u);
    const COLORREF expected[] = {yellow,
                                 MakeColorRef(0, 0, 255),
                                 yellow,
                                 MakeColorRef(0, 255, 0),
                                 MakeColorRef(0, 0, 0x80),
                                 MakeColorRef(255, 255, 255),
                                 MakeColorRef(0, 0, 255),
                                 MakeColorRef(255, 255, 255)};
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_EQ(device.drawn[i].color, expected[i]) << device.drawn[i].text;
}

// A closing FONT makes the background transparent again, as "y" shows. The bare FONT before
// "still" is no such reset: the blue of the font before it stays.
TEST(Painter, FontBackground) {
    RecordingDevice device;
    PaintPage("<FONT BACKGROUND=red>x</FONT>y<FONT BACKGROUND=#0000ff>z<FONT>still", device);
    ASSERT_EQ(device.drawn.size(), 4u);
    EXPECT_TRUE(device.drawn[0].opaque);
    EXPECT_EQ(device.drawn[0].background, MakeColorRef(255, 0, 0));
    EXPECT_FALSE(device.drawn[1].opaque);
    EXPECT_TRUE(device.drawn[2].opaque);
    EXPECT_EQ(device.drawn[2].background, MakeColorRef(0, 0, 255));
    EXPECT_TRUE(device.drawn[3].opaque) << "a FONT without attributes changes nothing";
}

// The effect's copies come first, each moved by its offset, then the text itself.
struct EffectCase {
    // `start` is the device's text colour before painting, `effectColor` the colour of the copies,
    // and `offsets` their x and y shifts in drawing order.
    const char* what;
    const char* page;
    COLORREF start;
    COLORREF effectColor;
    std::vector<std::pair<int, int>> offsets;
};

// Names the case in test listings.
void PrintTo(const EffectCase& c, std::ostream* os) {
    *os << c.what;
}

class PainterEffects : public ::testing::TestWithParam<EffectCase> {};

// Runs each case on a single short text that fits its line, so the text itself belongs at x 5, y 0
// and its rectangle ends at 195. Taking those numbers off leaves the pure offset of a copy.
TEST_P(PainterEffects, DrawCopiesBehindTheText) {
    const EffectCase& c = GetParam();
    RecordingDevice device;
    device.textColor = c.start;
    PaintPage(c.page, device);
    // This must stop the test on a wrong count, because the loop and `back()` below index by it:
    // four copies and the text make five for an outline, two for a shadow.
    ASSERT_EQ(device.drawn.size(), c.offsets.size() + 1) << c.what;
    for (std::size_t i = 0; i < c.offsets.size(); ++i) {
        const DrawnText& copy = device.drawn[i];
        EXPECT_EQ(copy.color, c.effectColor) << c.what;
        EXPECT_EQ(std::make_pair(copy.x - 5, copy.y), c.offsets[i]) << c.what;
        // The rectangle's right edge moves along with its left. Otherwise a centred or
        // right-aligned copy would not keep the full offset from its text.
        EXPECT_EQ(copy.right - 195, c.offsets[i].first) << c.what;
    }
    // The text comes last so that it covers its copies, and in the starting colour, which shows
    // that the effect's colour was taken back.
    const DrawnText& text = device.drawn.back();
    EXPECT_EQ(std::make_tuple(text.x, text.y, text.color), std::make_tuple(5, 0, c.start))
        << c.what;
}

// The four diagonal neighbours, clockwise from the upper left since y grows downwards. The order
// matters: tests compare copies one by one.
const std::vector<std::pair<int, int>> kOutline = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
// Also the text colour a new RecordingDevice starts with, which the tests that set no colour rely
// on.
const COLORREF kWhite = MakeColorRef(255, 255, 255);
const COLORREF kRed = MakeColorRef(255, 0, 0);

// Without a colour, the copies are grey with each component 255 less the text's red: 0x40 gives
// 0xBF, and white gives black. Green and blue of the text play no part. TYPE and COLOR work in
// either order, and a missing TYPE means shadow.
const EffectCase kEffectCases[] = {
    {"outline, type first", "<O TYPE=outline COLOR=red>T", kWhite, kRed, kOutline},
    {"outline, colour first", "<O COLOR=red TYPE=outline>T", kWhite, kRed, kOutline},
    {"type in capitals", "<O TYPE=OUTLINE COLOR=red>T", kWhite, kRed, kOutline},
    {"shadow by default", "<O COLOR=lime>T", kWhite, MakeColorRef(0, 255, 0), {{1, 1}}},
    {"shadow by name", "<O TYPE=shadow COLOR=red>T", kWhite, kRed, {{1, 1}}},
    {"bare O: grey from the red component",
     "<O>T",
     MakeColorRef(0x40, 0x80, 0xC0),
     MakeColorRef(0xBF, 0xBF, 0xBF),
     {{1, 1}}},
    {"first O with attributes but no colour: grey", "<O TYPE=outline>T", kWhite,
     MakeColorRef(0, 0, 0), kOutline},
};

INSTANTIATE_TEST_SUITE_P(Markup, PainterEffects, ::testing::ValuesIn(kEffectCases),
                         CaseName<EffectCase>);

// The closing O turns the effect off but does not forget its type. The later bare O brings the
// outline back, with its colour worked out afresh from the text instead of the earlier red.
TEST(Painter, EffectStateAcrossTags) {
    RecordingDevice device;
    PaintPage("<O TYPE=outline COLOR=red>a</O>b<O>c", device);
    // a: four copies and the text; b: the text only; c: a bare O keeps the outline type.
    ASSERT_EQ(device.drawn.size(), 5u + 1u + 5u);
    EXPECT_EQ(device.drawn[5].text, "b");
    EXPECT_EQ(device.drawn[5].color, kWhite);
    EXPECT_EQ(device.drawn[6].color, MakeColorRef(0, 0, 0)); // 255 - red of white
    EXPECT_EQ(device.drawn[10].text, "c");
}

// The room is 90 pixels, from 5 to 95. Nine letters would end at 95 and their copies at 96, so the
// effect's extra pixel leaves eight letters on the first line.
TEST(Painter, EffectOnWrappedPieces) {
    RecordingDevice device;
    // "abcdefghi" would end on the right margin: its outline would reach one pixel past it.
    PaintPage("<O TYPE=outline COLOR=red>abcdefghijkl", device, 100, 200);
    ASSERT_EQ(device.drawn.size(), 10u);
    std::vector<Piece> expected;
    // One line is finished, four copies and then its text, before the next begins, so a copy of
    // the second line never comes before the text of the first.
    for (const auto& [text, y] : {std::pair<std::string, int>{"abcdefgh", 0}, {"ijkl", 10}}) {
        for (const auto& [dx, dy] : kOutline)
            expected.emplace_back(text, 5 + dx, y + dy);
        expected.emplace_back(text, 5, y);
    }
    EXPECT_EQ(Pieces(device), expected);
    for (const DrawnText& d : device.drawn)
        EXPECT_FALSE(d.inRect) << "pieces of a wrapped text are drawn at a point";
}

// An empty page still gives a document and still sets and removes the clip. With no font selected
// there is none to restore, so RestoreFont is expected only for the second page.
TEST(Painter, SetsUpAndRestoresTheDevice) {
    RecordingDevice empty;
    PaintPage("", empty, 120, 80);
    EXPECT_TRUE(empty.clipSet && empty.clipRemoved);
    EXPECT_EQ(empty.fontsSelected, 0);
    EXPECT_FALSE(empty.fontRestored);
    EXPECT_TRUE(empty.drawn.empty());

    RecordingDevice device;
    PaintPage("<BODY>x", device, 120, 80);
    EXPECT_EQ(std::make_pair(device.clipCx, device.clipCy), std::make_pair(120, 80));
    EXPECT_TRUE(device.clipRemoved);
    EXPECT_TRUE(device.fontRestored);
    ASSERT_EQ(device.drawn.size(), 1u);
    // The defaults: 10 points at 72 pixels per inch, normal weight, no styles and an empty face
    // name, which leaves the choice of font to the device.
    EXPECT_EQ(device.drawn[0].font, (MarkupFont{-10, 400, false, false, ""}));
}

// The page ends with its font, alignment and outline still in force. "x" stands before the O tag,
// so an outline kept from the first call would add four copies to it and change the count.
TEST(Painter, EachCallStartsFromTheDefaults) {
    RecordingDevice device;
    const std::string page = "<FONT SIZE=30 FACE=Arial><P ALIGN=right>x<O TYPE=outline>y<BR>";
    PaintPage(page, device);
    // A copy, because `drawn` is cleared for the second call.
    const std::vector<DrawnText> first = device.drawn;
    device.drawn.clear();
    MarkreadApp().document->Draw(device, 200, 200);
    ASSERT_EQ(device.drawn.size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(std::make_tuple(device.drawn[i].x, device.drawn[i].y, device.drawn[i].align),
                  std::make_tuple(first[i].x, first[i].y, first[i].align));
        EXPECT_EQ(device.drawn[i].font, first[i].font);
    }
}

// A "#" value is read in pairs of hex digits, and a missing or unreadable pair counts as 0: "#12"
// has only red, and "#fff" gives FF, 0F and 0 rather than white. Names ignore case and match by
// their beginning, so "blueish" is blue. Whatever matches no name, the empty value included, is
// white.
TEST(PainterValues, Colours) {
    const struct {
        const char* value;
        COLORREF color;
    } cases[] = {
        {"", MakeColorRef(255, 255, 255)},           {"#00ff00", MakeColorRef(0, 255, 0)},
        {"#FF8040", MakeColorRef(0xFF, 0x80, 0x40)}, {"#12", MakeColorRef(0x12, 0, 0)},
        {"#fff", MakeColorRef(0xFF, 0x0F, 0)},       {"#zz1234", MakeColorRef(0, 0x12, 0x34)},
        {"Navy", MakeColorRef(0, 0, 0x80)},          {"RED", MakeColorRef(255, 0, 0)},
        {"blueish", MakeColorRef(0, 0, 255)},        {"grey", MakeColorRef(255, 255, 255)},
        {"gray", MakeColorRef(0x80, 0x80, 0x80)},    {"fuchsia", MakeColorRef(255, 0, 255)},
        {"olive", MakeColorRef(0x80, 0x80, 0)},      {"silver", MakeColorRef(0xC0, 0xC0, 0xC0)},
        {"teal", MakeColorRef(0, 0x80, 0x80)},       {"aqua", MakeColorRef(0, 255, 255)},
        {"maroon", MakeColorRef(0x80, 0, 0)},        {"purple", MakeColorRef(0x80, 0, 0x80)},
        {"yellow", MakeColorRef(255, 255, 0)},       {"black", MakeColorRef(0, 0, 0)},
        {"green", MakeColorRef(0, 0x80, 0)},         {"lime", MakeColorRef(0, 255, 0)},
        {"nonsense", MakeColorRef(255, 255, 255)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MarkupParser::ParseColor(c.value), c.color) << c.value;
}

// Alignment and effect names also ignore case and match by their beginning: "rightmost" is right,
// "Outlined" an outline. Other values fall back to 0, left or shadow. Numbers skip leading blanks,
// take a sign and stop at the first other character; without digits they are 0, and too large a
// value is held at the largest int.
TEST(PainterValues, AlignmentsEffectsAndNumbers) {
    for (const auto& [value, align] : {std::pair<const char*, int>{"left", 0},
                                       {"Center", 1},
                                       {"RIGHT", 2},
                                       {"rightmost", 2},
                                       {"middle", 0},
                                       {"", 0}})
        EXPECT_EQ(MarkupParser::ParseAlign(value), align) << value;
    for (const auto& [value, effect] :
         {std::pair<const char*, int>{"outline", 1}, {"Outlined", 1}, {"shadow", 0}, {"", 0}})
        EXPECT_EQ(MarkupParser::ParseEffect(value), effect) << value;
    for (const auto& [value, number] : {std::pair<const char*, int>{"12", 12},
                                        {"  -3px", -3},
                                        {"+7", 7},
                                        {"x1", 0},
                                        {"", 0},
                                        {"99999999999999", 2147483647}})
        EXPECT_EQ(ParseMarkupNumber(value), number) << value;
}

// The height is minus points times dpi over 72, so 15 points at 96 dpi give -20, and a negative
// size turns positive.
TEST(PainterValues, PointsToHeightFollowsTheDeviceResolution) {
    RecordingDevice device;
    device.dpi = 96;
    EXPECT_EQ(PointsToHeight(device, 10), -13); // 13.33 rounds down
    EXPECT_EQ(PointsToHeight(device, 15), -20);
    EXPECT_EQ(PointsToHeight(device, -3), 4); // 4.0
    device.dpi = 120;
    EXPECT_EQ(PointsToHeight(device, 3), -5); // 5.0
    // The product would not fit an int, so the result is held at a magnitude of 2147483647, whose
    // negative an int can still hold.
    EXPECT_EQ(PointsToHeight(device, 2147483647), -2147483647);
}

} // namespace
