/*
 * Draws the key and meter held by the play tool bar as a small staff, and passes double-clicks on
 * it back to the bar. Place sets the widget's geometry from the bar's signature area and must run
 * again when that area changes. Painting and hit testing both work in page coordinates.
 */
#include "PlayBarSignature.h"

#include "CPlayToolBar.h"
#include "common/MusicFont.h"

#include <QMouseEvent>
#include <QPainter>

#include <cstdlib>

namespace {

constexpr int kWiden = 20;
constexpr int kStaffLength = 88;
constexpr int kGap = 5;
constexpr BYTE kClef = '&';
constexpr BYTE kSharp = '#';
constexpr BYTE kFlat = 'b';
// Half staff spaces above the area's top of each flat and each sharp of a key, in key order.
constexpr int kFlatSteps[7] = {6, 9, 5, 8, 4, 7, 3};
constexpr int kSharpSteps[7] = {10, 7, 11, 8, 5, 9, 6};

qreal InkWidth(const MusicFont& font, BYTE code) {
    const MusicGlyphWidths widths = font.Widths(code);
    return widths.a + widths.b;
}

} // namespace

// The bar's page must already exist, since it becomes the parent and Place clips to it.
PlayBarSignature::PlayBarSignature(CPlayToolBar* bar) : QWidget(bar->Page()), m_bar(bar) {
    Place();
    show();
}

void PlayBarSignature::Place() {
    const QRect area = m_bar->SignatureRect();
    const QRect widened = area.adjusted(0, -kWiden, 0, kWiden) & parentWidget()->rect();
    setGeometry(widened);
    raise();
    update();
}

void PlayBarSignature::paintEvent(QPaintEvent*) {
    const MusicFont* font = m_bar->m_musicFont.get();
    if (font == nullptr || !font->IsValid())
        return;
    QPainter painter(this);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    // Drawn in the bar page's coordinates, from the template's area.
    painter.translate(-pos());
    const QRect area = m_bar->SignatureRect();
    const int left = area.left();
    const int top = area.top();
    const qreal h = font->StaffUnit();
    const qreal s = h * 0.25;

    // Five lines span one staff unit: with top 10, ascent 30 and h 24, s is 6 and they lie at y
    // 16, 22, 28, 34 and 40.
    qreal line = top + font->Ascent() - h;
    for (int k = 0; k < 5; ++k, line += s)
        painter.drawLine(left, int(line), left + kStaffLength, int(line));

    qreal x = left;
    font->Draw(painter, QPointF(x, top), kClef);
    x += InkWidth(*font, kClef) + kGap;

    const int key = m_bar->m_key;
    const int* steps = key < 0 ? kFlatSteps : kSharpSteps;
    const BYTE accidental = key < 0 ? kFlat : kSharp;
    // The step tables hold seven entries, so the key must stay within -7..7. With top 10 and s 6,
    // the first sharp is drawn at y 16 - 10 * 3 = -14.
    for (int i = 0; i < std::abs(key); ++i) {
        font->Draw(painter, QPointF(x, int((top + s) - steps[i] * s * 0.5)), accidental);
        x += InkWidth(*font, kSharp);
    }
    if (key != 0)
        x += kGap;

    font->DrawCodes(painter, QPointF(x, int(top - s)), QByteArray::number(m_bar->m_denominator));
    font->DrawCodes(painter, QPointF(x, int(top - 3 * s)), QByteArray::number(m_bar->m_numerator));
}

void PlayBarSignature::mouseDoubleClickEvent(QMouseEvent* event) {
    // Inside the area, bounds included; elsewhere the bar's own handling (docking) goes on.
    const QPoint onPage = event->position().toPoint() + pos();
    const QRect area = m_bar->SignatureRect();
    // right() is the last column inside, so an area at x 10 that is 50 wide accepts 10 to 60.
    if (onPage.x() >= area.left() && onPage.x() <= area.right() + 1 && onPage.y() >= area.top() &&
        onPage.y() <= area.bottom() + 1) {
        m_bar->OnSignatureDoubleClick();
        event->accept();
        return;
    }
    event->ignore();
}
