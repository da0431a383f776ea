#include "shell/MusicFont.h"
#include "platform/testing/Screens.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Every code the score, the play tool bar and the lyric strip draw.
const BYTE kCodes[] = {0x1A, 0x1B, 0x23, 0x26, 0x2E, 0x30, 0x31, 0x32, 0x33, 0x34, 0x35,
                       0x36, 0x37, 0x38, 0x39, 0x3F, 0x45, 0x48, 0x51, 0x52, 0x58, 0x5C,
                       0x5F, 0x62, 0x65, 0x68, 0x6E, 0x71, 0x72, 0x77, 0x7C, 0xA3, 0xA4,
                       0xA8, 0xB7, 0xC5, 0xCE, 0xCF, 0xDA, 0xE4, 0xEE, 0xFA};

class MusicFontTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(MusicFont::Install(QStringLiteral(VELOTTA_BIN_DIR "/Velotta.ttf")));
    }

    // The ink of one code drawn with its cell top at (40, 40) on a white sheet, in sheet pixels.
    static QRect InkOf(const MusicFont& font, BYTE code) {
        QImage sheet(200, 240, QImage::Format_RGB32);
        sheet.fill(Qt::white);
        QPainter painter(&sheet);
        painter.setPen(Qt::black);
        font.Draw(painter, QPointF(40, 40), code);
        painter.end();
        QRect ink;
        for (int y = 0; y < sheet.height(); ++y)
            for (int x = 0; x < sheet.width(); ++x)
                if (qGray(sheet.pixel(x, y)) < 224)
                    ink |= QRect(x, y, 1, 1);
        return ink;
    }
};

TEST_F(MusicFontTest, EveryCodeHasInk) {
    const MusicFont font(32);
    ASSERT_TRUE(font.IsValid());
    for (const BYTE code : kCodes) {
        EXPECT_TRUE(font.HasGlyph(code)) << std::hex << int(code);
        EXPECT_FALSE(InkOf(font, code).isEmpty()) << std::hex << int(code);
        EXPECT_GT(font.Advance(code), 0) << std::hex << int(code);
    }
    EXPECT_FALSE(font.HasGlyph('A'));
    EXPECT_TRUE(InkOf(font, 'A').isEmpty());
}

TEST_F(MusicFontTest, TheEmIsTheStaffHeight) {
    for (const qreal size : {14.0, 32.0, 48.0}) {
        const MusicFont font(size);
        EXPECT_NEAR(font.StaffUnit(), size, 0.01);
        EXPECT_NEAR(font.Ascent(), 1.5 * size, 0.01);
        EXPECT_NEAR(font.CellHeight(), 2.5 * size, 0.01);
        EXPECT_NEAR(font.InternalLeading(), 1.5 * size, 0.01);
    }
    EXPECT_EQ(MusicFont::PixelSize(24, 96), 32);
    EXPECT_EQ(MusicFont::PixelSize(21, 96), 28);
}

TEST_F(MusicFontTest, SymbolsSitOnTheirStaffPositions) {
    const MusicFont font(40); // staff space 10 pixels; the baseline at y 40 + 60 = 100
    const int baseline = 100;
    const QRect head = InkOf(font, 0xCF);
    EXPECT_NEAR(head.center().y(), baseline, 1);
    EXPECT_NEAR(head.height(), 11, 2);
    // Stems up rise 3.5 spaces on the right of the head; stems down fall on its left.
    const QRect up = InkOf(font, 0x71);
    EXPECT_NEAR(up.top(), baseline - 35, 2);
    EXPECT_EQ(up.left(), head.left());
    const QRect down = InkOf(font, 0x51);
    EXPECT_NEAR(down.bottom(), baseline + 35, 2);
    // The treble clef spans the staff, whose bottom line is the baseline.
    const QRect treble = InkOf(font, 0x26);
    EXPECT_LT(treble.top(), baseline - 40);
    EXPECT_GT(treble.bottom(), baseline);
    // Meter digits are centred on their baseline, two spaces high.
    const QRect four = InkOf(font, '4');
    EXPECT_NEAR(four.center().y(), baseline, 1);
    EXPECT_NEAR(four.height(), 20, 2);
    // Widths: the ink's width, and A + B + C is the advance.
    const MusicGlyphWidths q = font.Widths(0x71);
    EXPECT_NEAR(q.a + q.b + q.c, font.Advance(0x71), 0.01);
    EXPECT_NEAR(q.b, head.width(), 1.5);
    EXPECT_GT(font.BlackBoxWidth(0x5F), q.b); // the ledger line reaches past the head
}

TEST_F(MusicFontTest, CodesDrawInARow) {
    const MusicFont font(32);
    QImage sheet(300, 120, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    painter.setPen(Qt::black);
    const qreal advance = font.DrawCodes(painter, QPointF(0, 0), QByteArray("&#b", 3));
    painter.end();
    EXPECT_NEAR(advance, font.Advance('&') + font.Advance('#') + font.Advance('b'), 0.01);
}

// A sheet of every code with its number; each cell must hold ink. It is also the picture of the
// screen "music-font" (scripts/screens.sh).
TEST_F(MusicFontTest, SheetOfAllCodes) {
    const MusicFont font(40);
    constexpr int kColumns = 8, kCellW = 110, kCellH = 150;
    const int rows = int((std::size(kCodes) + kColumns - 1) / kColumns);
    QImage sheet(kColumns * kCellW, rows * kCellH, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    for (std::size_t i = 0; i < std::size(kCodes); ++i) {
        const QRect cell(int(i % kColumns) * kCellW, int(i / kColumns) * kCellH, kCellW, kCellH);
        painter.setPen(QColor(200, 200, 200));
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
        // The five staff lines of the cell; the baseline is the bottom line.
        const qreal top = cell.top() + 30;
        for (int k = 0; k < 5; ++k) {
            const qreal y = top + font.Ascent() - font.StaffUnit() + k * font.StaffUnit() / 4;
            painter.drawLine(QPointF(cell.left() + 4, y), QPointF(cell.right() - 4, y));
        }
        painter.setPen(Qt::blue);
        painter.drawText(cell.adjusted(4, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                         QStringLiteral("0x%1").arg(kCodes[i], 2, 16, QLatin1Char('0')).toUpper());
        painter.setPen(Qt::black);
        font.Draw(painter, QPointF(cell.left() + 40, top), kCodes[i]);
    }
    painter.end();
    for (std::size_t i = 0; i < std::size(kCodes); ++i) {
        const QRect cell(int(i % kColumns) * kCellW + 30, int(i / kColumns) * kCellH + 24, 70, 120);
        int ink = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                ink += qGray(sheet.pixel(x, y)) < 128;
        EXPECT_GT(ink, 0) << std::hex << int(kCodes[i]);
    }
    EXPECT_TRUE(platform::testing::SaveScreen(sheet, "music-font"));
}

} // namespace
