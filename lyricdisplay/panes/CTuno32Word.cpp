/*
 * Draws two lyric lines and colours their sung part without drawing text again at each step. One
 * picture holds the lines in their unsung colours; the other holds, on black, the XOR of unsung
 * and sung colours, so laying it over the first with XOR yields the sung colours. A relayout fits,
 * places and draws the lines and then prepares the wipe picture; both pictures must come from the
 * same layout for the colours to match. WipeStep advances the edge by the clock and requests a
 * repaint of the changed strip.
 */
#include "panes/CTuno32Word.h"

#include "panes/OutlinedText.h"
#include "style/CTextStyle.h"

#include "platform/Clock.h"
#include "platform/SongText.h"

#include <Controls/ControlTypes.h>

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int kSyllableReach = 256; // bytes after a line's start where its syllables lie

} // namespace

CTuno32Word::CTuno32Word(QWidget* frame, LyricState& state, const CTextStyle& styles,
                         platform::Clock& clock)
    : QWidget(frame), m_state(state), m_styles(styles), m_clock(clock) {
    m_line1.text = m_line2.text = "  ";
}

void CTuno32Word::LayoutInFrame(QSize frameClient, int screenHeight, bool embedded) {
    const int H = frameClient.height();
    // At least 1, because the next line divides by it.
    const int S = std::max(1, screenHeight);
    // The share of the screen height grows with the frame. For H 600 and S 1200, d is about 0.138,
    // and a height factor of 1 gives a pane 165 pixels high.
    const double d = double(H) / S * double(0.1425f) + double(0.0669f);
    const float df = float(d);
    const float f1 = m_smallFont ? m_factors.smallHeight : m_factors.largeHeight;
    // Factors far from their defaults would place the lines outside the frame: they stay in it.
    const int height = std::clamp(int(S * double(float(d * f1))), 0, std::max(0, H));
    const float f2 = embedded ? m_factors.smallBottom : m_factors.largeBottom;
    const int y = std::clamp(H - height - int(f2 * float(S) * df), 0, std::max(0, H - height));
    setGeometry(2, y, std::max(0, frameClient.width() - 2), height);
    // Called explicitly because setGeometry brings a resize event only when the size changes,
    // while the fonts may need fitting anyway.
    RelayoutLines();
}

void CTuno32Word::resizeEvent(QResizeEvent*) {
    RelayoutLines();
}

void CTuno32Word::RelayoutLines() {
    m_outline = height() < 150 ? 1 : 2;
    LayoutLines();
    // A QImage with a zero side is null and cannot be painted on, so an empty pane still gets one
    // pixel each way.
    const QSize size = this->size().expandedTo(QSize(1, 1));
    if (m_lines.size() != size) {
        m_lines = QImage(size, QImage::Format_ARGB32_Premultiplied);
        m_wipePicture = QImage(size, QImage::Format_RGB32);
    }
    m_lines.fill(Qt::transparent);
    // The whole picture has just been cleared, so no old line area is left for DrawLine to erase.
    m_linesRegion[0] = m_linesRegion[1] = QRect();
    ClearWipeBitmap();
    DrawLine(1);
    DrawLine(2);
    PrepareWipeBitmap(0);
    if (m_onRelayout)
        m_onRelayout();
    update();
}

void CTuno32Word::LayoutLines() {
    // Each line takes 5/12 of the height; PlaceLines shares out the remaining sixth as spacing.
    m_lineHeight = height() * 5 / 12;
    FitLine(2);
    FitLine(1);
    PlaceLines();
}

void CTuno32Word::FitLine(int n) {
    const int margin = width() / 40;
    const int available = width() - 2 * margin;
    LyricLine& line = Line(n);
    line.fontHeight = m_lineHeight;
    const int w = line.FitFont(m_styles.Font(KindOf(n)), available);
    line.textWidth = w;
    // 0 doubles as the mark for a line too wide to centre. At width 800 the margin is 20 and 760
    // is available: a text of 500 gives 150, while one of 810 gives -5 and so 0.
    line.centredX = std::max(0, margin + (available - w) / 2);
}

void CTuno32Word::RefitLine(int n) {
    FitLine(n);
    // Turns the centredX that FitLine stored into the x that DrawLine reads, so it belongs between
    // the two.
    PlaceLines();
    DrawLine(n);
    update(GetLineRect(n));
}

void CTuno32Word::PlaceLines() {
    const int margin = width() / 40;
    // A fifth of the height the lines leave free. At height 240 the line height is 100 and c is 8,
    // so the lines start at y 14 and y 126.
    const int c = (height() - 2 * m_lineHeight) / 5;
    m_line1.x = m_line1.centredX ? m_line1.centredX : margin;
    m_line2.x = m_line2.centredX ? m_line2.centredX : margin;
    m_line1.y = 2 * c - 2;
    m_line2.y = m_lineHeight + 3 * c + 2;
}

int CTuno32Word::RightWithoutCentre() const {
    const int margin = width() / 40;
    return 2 * m_outline + (width() - 2 * margin) + margin;
}

int CTuno32Word::KindOf(int n) const {
    const int singer = m_state.singers[n - 1];
    // The singer values 0 and 1 serve directly as text kinds; every other value uses the female
    // lyrics kind.
    return singer == 0 || singer == 1 ? singer : TEXT_LYRICS_FEMALE;
}

const LyricLine& CTuno32Word::SungLine() const {
    return m_state.lineState == LINES_LINE2_SUNG ? m_line2 : m_line1;
}

QRect CTuno32Word::TextRect(const LyricLine& line, const QFont& font,
                            int rightWithoutCentre) const {
    const QFontMetrics metrics(font);
    // A line that is not centred gets a fixed right limit instead of its measured width. The -1
    // terms below are there because a QRect built from two points includes both.
    const int right = line.centredX
                          ? line.x + metrics.horizontalAdvance(line.Shown()) + 2 * m_outline
                          : rightWithoutCentre;
    return QRect(QPoint(line.x, line.y),
                 QPoint(right - 1, line.y + 2 * m_outline + metrics.height() - 1));
}

void CTuno32Word::DrawLine(int n) {
    LyricLine& line = Line(n);
    const int kind = KindOf(n);
    const QFont font = line.FontOf(m_styles.Font(kind));
    const QFontMetrics metrics(font);
    // Measured before the test for a picture, so the height and space width are up to date even
    // when nothing can be drawn yet. The wipe rectangles use this height.
    line.textHeight = metrics.height();
    line.spaceWidth = metrics.horizontalAdvance(QLatin1Char(' '));
    if (m_lines.isNull())
        return;
    const QRect rect = TextRect(line, font, RightWithoutCentre());
    QPainter painter(&m_lines);
    // Painting transparent in the normal mode would change nothing, so Clear mode erases the
    // line's previous area.
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.fillRect(m_linesRegion[n - 1], Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Recorded even when the lyrics are hidden, so the next call knows which area to erase.
    m_linesRegion[n - 1] = rect.adjusted(-m_outline, -m_outline, 2 * m_outline, 2 * m_outline);
    if (!m_state.lyricsShown)
        return;
    painter.setFont(font);
    DrawOutlined(painter, rect, line.Shown(), m_outline, m_styles.Outline(kind),
                 controls::ToQColor(m_styles.GetColor2(kind)),
                 controls::ToQColor(m_styles.GetColor1(kind)));
}

// Draws line n as colour differences. If an unsung colour is 00FFFF and its sung colour FF0000,
// the picture holds FFFFFF, and XOR with the unsung pixel gives FF0000.
void CTuno32Word::DrawWipeLine(int n) {
    const LyricLine& line = Line(n);
    const int kind = KindOf(n);
    const QFont font = line.FontOf(m_styles.Font(kind));
    // The same rectangle as the drawn line: a wider clip would colour the ground beside it.
    const QRect rect = TextRect(line, font, RightWithoutCentre());
    QPainter painter(&m_wipePicture);
    // Black is zero in each colour channel, so XOR with it leaves the pixels under it unchanged.
    painter.fillRect(m_wipeRegion[n - 1], Qt::black);
    m_wipeRegion[n - 1] = rect.adjusted(-m_outline, -m_outline, 2 * m_outline, 2 * m_outline);
    painter.setFont(font);
    DrawOutlined(painter, rect, line.Shown(), m_outline, m_styles.Outline(kind),
                 controls::ToQColor(m_styles.GetColor2(kind) ^ m_styles.GetColor4(kind)),
                 controls::ToQColor(m_styles.GetColor1(kind) ^ m_styles.GetColor3(kind)));
}

QRect CTuno32Word::GetLineRect(int which) const {
    if (which == 0)
        return rect();
    if (which == 2)
        return QRect(QPoint(0, m_line2.y - m_outline), QPoint(width() - 1, height() - 1));
    return QRect(QPoint(0, m_line1.y - m_outline),
                 QPoint(width() - 1, m_line2.y - 2 * m_outline - 1));
}

void CTuno32Word::RedrawRect(const QRect& rect) {
    const int state = m_state.lineState;
    const bool line1 = state != LINES_LINE1_SUNG;
    const bool line2 = state == LINES_BOTH || state == LINES_LINE1_SUNG;
    if (line1)
        FitLine(1);
    if (line2)
        FitLine(2);
    PlaceLines();
    if (line1)
        DrawLine(1);
    if (line2)
        DrawLine(2);
    update(rect);
}

void CTuno32Word::RedrawAll() {
    const int state = m_state.lineState;
    // Borrows the shared state so that RedrawRect takes both lines. update only schedules the
    // painting, so paintEvent already sees the restored state.
    m_state.lineState = LINES_BOTH;
    RedrawRect(rect());
    m_state.lineState = state;
}

void CTuno32Word::PrepareWipeBitmap(int which) {
    if (m_wipePicture.isNull())
        return;
    if (which == 0 || which == 1 || which == 3)
        DrawWipeLine(1);
    if (which == 0 || which == 2)
        DrawWipeLine(2);
}

void CTuno32Word::ClearWipeBitmap() {
    m_wipePicture.fill(Qt::black);
    m_wipeRegion[0] = m_wipeRegion[1] = QRect();
}

void CTuno32Word::SetSyllable(std::string_view bytes) {
    m_syllable.assign(bytes.substr(0, platform::CutToWidth(bytes, kMaxSyllableBytes)));
}

bool CTuno32Word::MeasureSyllable(const std::string& lyric, int offset, std::string_view syllable,
                                  int* width, int* prefix) const {
    const LyricLine& line = SungLine();
    const int n = &line == &m_line1 ? 1 : 2;
    // Offsets are bytes into the whole lyric. One before the line, 256 or more past its start, or
    // beyond the text is refused, and width and prefix are then left unwritten.
    if (offset < line.startOffset || offset - line.startOffset >= kSyllableReach ||
        std::size_t(offset) > lyric.size())
        return false;
    const QFontMetrics metrics(line.FontOf(m_styles.Font(KindOf(n))));
    // An empty syllable gets the width of one space.
    const QString text =
        syllable.empty() ? QStringLiteral(" ") : platform::SongTextToString(syllable);
    *width = metrics.horizontalAdvance(text);
    const std::string_view before(lyric.data() + line.startOffset,
                                  std::size_t(offset - line.startOffset));
    *prefix = before.empty() ? 0 : metrics.horizontalAdvance(platform::SongTextToString(before));
    return true;
}

void CTuno32Word::WipeStep() {
    // A duration of 0 means that no wipe is running, and it would also be the divisor below.
    if (m_wipe.duration == 0 || !m_state.lyricsShown)
        return;
    const std::int64_t elapsed = std::max<std::int64_t>(0, m_clock.NowMs() - m_wipe.start);
    const std::int64_t width = std::max(0, m_state.syllableWidth);
    // With a width of 60, a duration of 300 and 100 elapsed, w is 20; after a prefix of 40 the
    // target is 60. Late steps are capped at the syllable's width and then at the wipe's end. By
    // character, the full width is taken at once.
    const std::int64_t w = m_byChar ? width : elapsed * width / m_wipe.duration;
    m_wipe.target = std::min(m_state.syllablePrefix + int(std::min(width, w)), m_wipe.end);
    if (m_wipe.target != m_wipe.painted)
        m_wipe.painted = PaintWipe();
    // Ends the wipe only after the last strip has been requested; the painted position stays for
    // SungWidth.
    if (m_wipe.target >= m_wipe.end)
        m_wipe.duration = 0;
}

int CTuno32Word::PaintWipe() {
    if (m_state.lyricsShown && m_state.lineState >= LINES_NONE) {
        const LyricLine& line = SungLine();
        // Ordering the two positions keeps the strip valid when the target lies left of what is
        // already painted.
        const int from = std::min(m_wipe.painted, m_wipe.target);
        const int to = std::max(m_wipe.painted, m_wipe.target);
        update(QRect(line.x + from - m_outline, line.y - m_outline, to - from + m_outline,
                     line.textHeight + 4 * m_outline));
    }
    return m_wipe.target;
}

int CTuno32Word::SungWidth(int n) const {
    const int state = m_state.lineState;
    if (state == LINES_BOTH)
        return 0;
    // The line being sung is coloured up to the painted position. The other line is coloured fully
    // if its number is below the current line's, and otherwise not at all.
    if (&Line(n) == &SungLine())
        return m_wipe.painted;
    return Line(n).lineNumber < m_state.currentLine ? Line(n).textWidth : 0;
}

QRect CTuno32Word::SungRect(int n) const {
    const int sung = SungWidth(n);
    if (sung <= 0)
        return {};
    const LyricLine& line = Line(n);
    // Clipped to the area the wipe picture holds for this line, so the margins added here do not
    // reach past it.
    return QRect(line.x - m_outline, line.y - m_outline, sung + m_outline,
                 line.textHeight + 4 * m_outline)
        .intersected(m_wipeRegion[n - 1]);
}

void CTuno32Word::paintEvent(QPaintEvent* event) {
    if (!m_state.lyricsShown || m_lines.isNull())
        return;
    QPainter painter(this);
    for (const QRect& rect : event->region())
        painter.drawImage(rect, m_lines, rect);
    // The lines are painted first because XOR needs the unsung pixels beneath it. A second XOR on
    // the same pixel would bring the unsung colour back, and the rectangles of a QRegion do not
    // overlap, so no line's pixel is taken twice in this loop.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    for (int n : {1, 2}) {
        for (const QRect& rect : event->region()) {
            const QRect sung = SungRect(n).intersected(rect);
            if (!sung.isEmpty())
                painter.drawImage(sung, m_wipePicture, sung);
        }
    }
}
