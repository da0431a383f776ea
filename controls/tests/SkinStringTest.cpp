// Skin strings: fields, numbers and colours read from the owner's bundle.
#include "ControlTestSupport.h"

#include <QPainter>

using namespace controls::testing;

namespace {

// Fields are counted from 1, and the expected field matters only where exists is true.
struct FieldCase {
    const char* text;
    int n;
    bool exists;
    const char* field;
};

TEST(SkinFieldTest, FieldsExistUpToOnePastTheLastSeparator) {
    // A text with k separators has k + 1 fields, empty ones included: a/b/ has two separators, so
    // field 3 exists and is empty while field 4 is missing.
    const FieldCase cases[] = {
        {"/5", 1, true, ""},    {"/5", 2, true, "5"},   {"/5", 3, false, ""}, {"a/b/", 3, true, ""},
        {"a/b/", 4, false, ""}, {"", 1, true, ""},      {"", 2, false, ""},   {"x", 0, false, ""},
        {"a//c", 2, true, ""},  {"a//c", 3, true, "c"},
    };
    for (const FieldCase& c : cases) {
        // The marker shows whether a missing field leaves the destination alone.
        QString dst = QStringLiteral("untouched");
        const bool exists = CControlBase::GetSkinField(dst, QString::fromLatin1(c.text), u'/', c.n);
        EXPECT_EQ(exists, c.exists) << c.text << " field " << c.n;
        EXPECT_EQ(dst, exists ? QString::fromLatin1(c.field) : QStringLiteral("untouched"))
            << c.text << " field " << c.n;
    }
}

TEST(SkinFieldTest, FindNthCharPointsAtTheEndWhenOneIsMissing) {
    // Results are positions from 0 while n counts from 1: the colons of a:b:c are at 1 and 3.
    // Asking for a third gives the length 5, so the last field has an end although no separator
    // follows it.
    EXPECT_EQ(CControlBase::FindNthChar(u"a:b:c", u':', 2), 3);
    EXPECT_EQ(CControlBase::FindNthChar(u"a:b:c", u':', 3), 5); // exactly n - 1 present
    EXPECT_EQ(CControlBase::FindNthChar(u"a:b:c", u':', 4), -1);
    EXPECT_EQ(CControlBase::FindNthChar(u"a:b:c", u':', 0), 0);
}

class SkinNumbersTest : public ::testing::Test {
protected:
    // Every test of this fixture reads numbered fields of entry 102; the notes beside the calls
    // quote the field being read.
    SkinNumbersTest() { control.LoadSkinString(TestBundle(), 102); }
    CControlBase control;
};

TEST_F(SkinNumbersTest, IntegersReadLikeTheCLibrary) {
    int value = 99;
    // TRUE says that the field exists, not that it holds a number. Leading blanks are skipped and
    // reading stops at the first character that does not fit, so this gives 0 and 12x gives 12.
    EXPECT_TRUE(control.GetSkinInt(value, 1)); // " x12": a letter first
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(control.GetSkinInt(value, 2)); // "12x"
    EXPECT_EQ(value, 12);
    value = 99;
    EXPECT_FALSE(control.GetSkinInt(value, 8));
    EXPECT_EQ(value, 99);
}

TEST_F(SkinNumbersTest, PairsAndTriplesNeedEveryNumber) {
    int a = 0;
    int b = 0;
    int c = 0;
    EXPECT_TRUE(control.GetSkinInt2(a, b, 3)); // "-7: 3"
    EXPECT_EQ(a, -7);
    EXPECT_EQ(b, 3);
    a = b = 99;
    EXPECT_FALSE(control.GetSkinInt2(a, b, 7)); // "7": the first is written all the same
    EXPECT_EQ(a, 7);
    EXPECT_EQ(b, 99);
    a = b = c = 99;
    // Field 3 holds two numbers, so a and b are written before the third is found missing. After
    // FALSE the outputs may be partly changed.
    EXPECT_FALSE(control.GetSkinInt3(a, b, c, 3));
    EXPECT_EQ(a, -7);
    EXPECT_EQ(b, 3);
    EXPECT_EQ(c, 99);
}

TEST_F(SkinNumbersTest, ColoursTakeThreeNumbersCutToEightBits) {
    COLORREF colour = 0x123456;
    EXPECT_TRUE(control.GetSkinColor(colour, 4)); // 255:0:128:9, the fourth ignored
    // A COLORREF keeps red in its lowest byte, so 255:0:128 becomes 0x8000FF.
    EXPECT_EQ(colour, 0x8000FFu);
    EXPECT_TRUE(control.GetSkinColor(colour, 5)); // 300:0:0
    // 300 is 0x12C, and its low byte 0x2C is 44.
    EXPECT_EQ(colour, 44u);
    colour = 0x123456;
    EXPECT_FALSE(control.GetSkinColor(colour, 6)); // 1:2
    // Unlike the pairs and triples, a colour that fails leaves its variable wholly untouched.
    EXPECT_EQ(colour, 0x123456u);
}

TEST(SkinStringTest, LoadsByNumberOrByTheControlsOwnId) {
    CControlBase control;
    control.LoadSkinString(TestBundle(), 101);
    EXPECT_EQ(control.GetSkinString(), QStringLiteral("a/b/"));
    EXPECT_EQ(control.m_hSkinModule, TestBundle());

    control.LoadSkinString(TestBundle(), 103);
    EXPECT_EQ(control.GetSkinString().size(), 255);

    control.setProperty("ctrlId", 104);
    // A number of -1 stands for the ctrlId property set just above, so entry 104 is loaded.
    control.LoadSkinString(TestBundle(), -1);
    EXPECT_EQ(control.GetSkinString(), QStringLiteral("from-the-control-id"));

    // A missing entry leaves the skin empty: field 1 exists and reads as 0, the rest is absent.
    control.LoadSkinString(TestBundle(), 9999);
    EXPECT_TRUE(control.GetSkinString().isEmpty());
    int value = 5;
    int other = 5;
    EXPECT_TRUE(control.GetSkinInt(value, 1));
    EXPECT_EQ(value, 0);
    // The empty field supplies the first number as 0, but there is no second, so the call fails
    // and other keeps its 5.
    EXPECT_FALSE(control.GetSkinInt2(value, other, 1));
    EXPECT_EQ(other, 5);
}

TEST(FrameTest, ThinAndThickFramesLightTheTopLeftAndDarkenTheBottomRight) {
    QImage image(10, 8, QImage::Format_RGB32);
    image.fill(Qt::gray);
    {
        // The painter has to finish before the image is read, hence the block of its own.
        QPainter dc(&image);
        // The corners are inclusive: 9 and 7 are the last column and row of the 10 x 8 image.
        CControlBase::DrawThickFrame(dc, 0, 0, 9, 7, Qt::white, Qt::black);
    }
    const QRgb light = qRgb(255, 255, 255);
    const QRgb dark = qRgb(0, 0, 0);
    const QRgb inside = QColor(Qt::gray).rgb();
    struct Pixel {
        int x, y;
        QRgb colour;
    };
    // The frame is two rings deep. In each, the light lines own the top right and bottom left
    // corners, (9, 0) and (0, 7), and the dark lines start one pixel further on, at (9, 1) and (1,
    // 7).
    const Pixel expected[] = {
        {0, 0, light}, {9, 0, light}, {0, 7, light},  {9, 1, dark},   {1, 7, dark},
        {9, 7, dark},  {1, 1, light}, {8, 1, light},  {1, 6, light},  {8, 2, dark},
        {2, 6, dark},  {8, 6, dark},  {2, 2, inside}, {7, 5, inside},
    };
    for (const Pixel& p : expected) {
        EXPECT_EQ(image.pixel(p.x, p.y), p.colour) << p.x << "," << p.y;
    }
}

} // namespace
