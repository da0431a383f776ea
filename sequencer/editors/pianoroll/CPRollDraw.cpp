// Drawing of the piano roll: background keys and grid, keyboard strip, note bars with their
// velocity sticks, then what a drag or the keyboard cursor shows, last the play cursor.
#include "CPRollView.h"

#include "common/NoteNames.h"

#include "seqcore/CTrack.h"

#include <Controls/ControlTypes.h>

#include <QPainter>

#include <algorithm>

namespace {

const QColor kKeyLine(192, 192, 192);

// A one-pixel line whose end point is left out, as GDI draws it.
void Line(QPainter& p, int x1, int y1, int x2, int y2) {
    // QPainter paints both end points, so the end is drawn back one pixel towards the start: from
    // x 10 to 20 the pixels 10 to 19 are set. A line of no length has to leave here, as drawLine
    // would still set one pixel.
    if (x1 == x2 && y1 == y2)
        return;
    const int dx = x2 > x1 ? -1 : (x2 < x1 ? 1 : 0);
    const int dy = y2 > y1 ? -1 : (y2 < y1 ? 1 : 0);
    p.drawLine(x1, y1, x2 + dx, y2 + dy);
}

} // namespace

// m_zoom is the number of pixels for four quarters. Whole groups of that width are counted first,
// so the truncated ticks per pixel touch only the rest: with width 500, zoom 240 and timebase 480
// the result is m_startTick + 2 x 1920 + 20 x 8 = m_startTick + 4000. The width includes the
// keyboard strip.
long CPRollView::LastTickToDraw() const {
    const long width = ClientRight();
    const long zoom = std::max<long>(1, m_zoom);
    return m_startTick + (width / zoom) * 4 * m_timebase + (width % zoom) * (4 * m_timebase / zoom);
}

// Paints in layers, each over the ones before, so the order of the calls decides what stays
// visible. Painting also changes state: DrawNotes records the range of visible events in
// m_firstVisible and m_lastVisible.
void CPRollView::paintEvent(QPaintEvent*) {
    if (width() <= 4 || height() <= 4)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(QRect(0, 0, ClientRight(), height()), Qt::white);
    DrawBackground(p);
    // Bars, sticks and drag boxes may reach left of the note area; the clip keeps them off the
    // keyboard strip, which is already painted.
    p.setClipRect(NoteArea());
    DrawNotes(p);
    DrawFeedback(p);
    DrawPlayCursor(p);
    DrawFlash(p);
    // The two calls that follow do without this clip: the keyboard cursor checks the margin
    // itself, and the tip sets its own clip.
    p.setClipping(false);
    if (m_cursorOn && hasFocus())
        DrawKeyboardCursor(p);
    DrawNoteTip(p);
}

// Starts one pixel right of the strip's border line at m_margin. With a margin of 40 and
// ClientRight() at 500 it covers x 41 to 499; a view narrower than the strip gives width 0, not a
// negative one.
QRect CPRollView::NoteArea() const {
    return QRect(m_margin + 1, 0, std::max(0, ClientRight() - m_margin - 1), height());
}

// An empty rectangle stands for a hidden tip, and DrawNoteTip relies on that. The corner must come
// from the same point and area as there, or the balloon's drawing would not match its place.
QRect CPRollView::TipRect() const {
    if (!m_tipShown)
        return {};
    return m_tip.BodyAt(m_tipAt.x(), m_tipAt.y(),
                        m_tip.CornerInRect(m_tipAt.x(), m_tipAt.y(), NoteArea()));
}

// The balloon is drawn on its own image, then onto the view inside the note area.
void CPRollView::DrawNoteTip(QPainter& p) {
    const QRect body = TipRect();
    if (body.isEmpty())
        return;
    QImage balloon(m_tip.Width(), m_tip.Height(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so whatever the balloon leaves unpainted has to be made
    // transparent first.
    balloon.fill(Qt::transparent);
    const QRect area = NoteArea();
    m_tip.Draw(balloon, 0, 0, m_tipText, m_tip.CornerInRect(m_tipAt.x(), m_tipAt.y(), area));
    p.save();
    p.setClipRect(area);
    p.drawImage(body.topLeft(), balloon);
    p.restore();
}

void CPRollView::DrawFlash(QPainter& p) {
    // Segments show in even phases and vanish in odd ones, so stepping the phase by one and
    // repainting makes them blink.
    if (m_flash.empty() || m_flashPhase % 2 != 0)
        return;
    for (const FlashSegment& segment : m_flash) {
        p.setPen(QPen(segment.colour, 1));
        p.drawLine(segment.from, segment.to);
    }
}

void CPRollView::DrawBackground(QPainter& p) {
    const int right = ClientRight();
    p.setPen(kKeyLine);
    // One row more than m_visibleRows, for a key that is only partly in view at the bottom.
    for (int row = 0; row <= m_visibleRows; ++row) {
        const int key = m_topKey - row;
        if (key < 0)
            break;
        // The line below each C is left to DrawKeyboard, which draws it in black across the whole
        // width.
        if (key % 12 != 0) {
            const int y = KeyToY(key) + m_keyHeight;
            p.drawLine(m_margin + 1, y, right - 1, y);
        }
    }
    // With other tracks shown, the grid waits until DrawNotes has painted their bars, so that it
    // lies over them and under the current track's notes.
    if (m_displayFlag == 0)
        DrawGrid(p);
    DrawKeyboard(p);
}

void CPRollView::DrawGrid(QPainter& p) {
    CMusic* song = GetMusic();
    if (song == nullptr)
        return;
    p.save();
    p.setClipRect(NoteArea());
    const int right = ClientRight();
    const QColor beatColour = palette().color(QPalette::Button);
    // Begins with the measure that holds m_startTick, whose first tick may lie left of the view.
    // No count limits the loop; it ends at the first measure that starts beyond the right edge.
    for (DWORD measure = song->TickToMeasure(m_startTick);; ++measure) {
        const long first = song->MeasureToTick(measure);
        const int x = TickToX(first);
        if (x > right)
            break;
        const long length = std::max(1L, song->TickPerMeasure(first));
        p.setPen(beatColour);
        // The first beat is skipped because the measure line stands there. The beat length is
        // asked anew at each beat, and the minimum of 1 keeps a length of 0 from looping forever.
        for (long beat = first + std::max(1L, song->TickPerBeat(first)); beat < first + length;
             beat += std::max(1L, song->TickPerBeat(beat))) {
            const int bx = TickToX(beat);
            if (bx > m_margin)
                p.drawLine(bx, 0, bx, height() - 1);
        }
        // A measure that began before the visible part gets neither line nor number. Measures
        // count from 0, their labels from 1.
        if (x > m_margin) {
            p.setPen(Qt::black);
            p.drawLine(x, 0, x, height() - 1);
            p.setPen(Qt::red);
            p.drawText(x + 2, p.fontMetrics().ascent(), QString::number(measure + 1));
        }
    }
    p.restore();
}

void CPRollView::DrawKeyboard(QPainter& p) {
    const int right = ClientRight();
    p.fillRect(QRect(0, 0, m_margin, height()), Qt::white);
    p.setPen(Qt::black);
    p.drawLine(0, 0, right - 1, 0);
    p.drawLine(0, height() - 1, right - 1, height() - 1);
    p.drawLine(m_margin, 0, m_margin, height() - 1);
    const int kh = m_keyHeight;
    // y is the lower edge of the keys passed so far and moves down as the loop goes from the top
    // key to lower ones.
    int y = 0;
    for (int key = m_topKey; key >= 0 && y <= height(); --key) {
        switch (key % 12) {
        // C and F have a white key directly below them, so a line must part the two. The one below
        // C runs on through the note area and marks the octave.
        case 0:
            y += kh;
            p.drawLine(0, y, right - 1, y);
            break;
        case 5:
            y += kh;
            p.drawLine(0, y, m_margin, y);
            break;
        case 1:
        case 3:
        case 6:
        case 8:
        case 10:
            // A black key covers the left half of the strip, and the line at its middle parts the
            // white keys on either side. With kh = 10 and y = 100 the key fills 100 to 109, the
            // line is at 105 and y ends at 110.
            y += kh / 2;
            p.fillRect(QRect(0, y - kh / 2, m_margin / 2, kh), Qt::black);
            p.drawLine(m_margin / 2, y, m_margin, y);
            y += kh / 2;
            break;
        default:
            y += kh;
            break;
        }
    }
    // A small circle marks middle C, key 60, which lies above the view when the top key is lower.
    // With m_topKey 72 and kh 12 its centre line c is 12 x 12 + 4 = 148, and the circle spans 145
    // to 150.
    if (m_topKey >= 60 && m_visibleRows != 0) {
        const int c = kh * (m_topKey - 60) + kh / 3;
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRect(QPoint(m_margin / 2 - 8, c - 3), QPoint(m_margin / 2 - 3, c + 2)));
    }
    p.setFont(m_labelFont);
    for (int row = 0; row <= m_visibleRows; ++row) {
        const int key = m_topKey - row;
        if (key < 0)
            break;
        if (key % 12 != 0)
            continue;
        char name[8] = {};
        NoteNumberToName(BYTE(key), name);
        p.drawText(QRect(m_margin / 2, KeyToY(key), m_margin / 2, kh), Qt::AlignCenter,
                   QString::fromLatin1(name));
    }
}

// Works in two passes: first the other tracks in their pale shade with the grid over them, then
// the current track, so its notes are never covered by another track's.
void CPRollView::DrawNotes(QPainter& p) {
    CMusic* song = GetMusic();
    if (song == nullptr)
        return;
    const long last = LastTickToDraw();
    if (m_displayFlag != 0) {
        for (int position = 0; position < song->GetNumTracks(); ++position) {
            const int number = song->GetUseTrackNumber(position);
            CTrack* track = song->GetUseTrack(position);
            if (track == nullptr || number == m_currentTrack)
                continue;
            const long count = track->GetNumEvents();
            const tagEVENT* events = track->GetEvents(1);
            for (long i = FindFirstVisibleEvent(number); i < count && events != nullptr; ++i) {
                // Stopping here needs the events in order of their ticks.
                if (events[i].tick > last)
                    break;
                // A note that starts left of the view is still drawn if it lasts into it.
                if (events[i].tick + events[i].duration >= m_startTick)
                    DrawNote(p, events[i], BACKGROUND, true);
            }
        }
        DrawGrid(p);
    }
    long count = 0;
    const tagEVENT* events = Events(&count);
    m_firstVisible = FindFirstVisibleEvent(m_currentTrack);
    long i = m_firstVisible;
    for (; i < count && events != nullptr; ++i) {
        const tagEVENT& e = events[i];
        if (e.tick > last)
            break;
        // The note being resized is left out because DrawFeedback draws it with its new end;
        // otherwise the old length would show beneath a shortened bar.
        if (e.tick + e.duration < m_startTick || (m_drag == RESIZE && i == m_hitNote))
            continue;
        // Highlighting wins over selection, which is bit 0 of the flags.
        const int style = i == m_highlighted ? HIGHLIGHTED : (e.flags & 1) ? SELECTED : NORMAL;
        if (m_drag == STICK && i == m_stickNote) {
            // The dragged velocity goes into a copy, so painting leaves the song alone. Only bits
            // 16 to 23 change: 0x643C90 with velocity 0x50 becomes 0x503C90.
            tagEVENT shown = e;
            shown.msg = (shown.msg & ~0xFF0000u) | (DWORD(m_stickVelocity) << 16);
            DrawNote(p, shown, style, false);
        } else {
            DrawNote(p, e, style, false);
        }
    }
    // i is one past the last event looked at. When the loop stops at once, m_lastVisible is
    // m_firstVisible - 1, an empty range.
    m_lastVisible = int(i - 1);
}

void CPRollView::DrawNote(QPainter& p, const tagEVENT& e, int style, bool background) {
    if (!CTrack::IsNote(e))
        return;
    const int key = int(static_cast<signed char>((e.msg >> 8) & 0xFF));
    // Eight rows below the visible ones still pass: with m_topKey 84 and 36 rows, keys 84 down to
    // 40 are drawn and the clip cuts what lies outside.
    if (key > m_topKey || key < m_topKey - m_visibleRows - 8)
        return;
    const QRect box = NoteRect(e);
    const int channel = int(e.msg & 0x0F);
    DrawNoteBar(p, box, channel, style);
    if ((!background && m_sticksForCurrent) || (background && m_sticksForBackground))
        DrawVelocityStick(p, channel, int((e.msg >> 16) & 0x7F), box, style);
}

void CPRollView::DrawNoteBar(QPainter& p, const QRect& box, int channel, int style) {
    if (style == BACKGROUND) {
        // Fill and edges share one shade: one fill draws the same bar.
        p.fillRect(box, controls::ToQColor(m_light[size_t(channel & 15)]));
        return;
    }
    const QColor base = controls::ToQColor(m_channelColor[size_t(channel & 15)]);
    const QColor dark = controls::ToQColor(m_dark[size_t(channel & 15)]);
    const QColor light = controls::ToQColor(m_light[size_t(channel & 15)]);
    QColor fill = base, topLeft = light, bottomRight = dark;
    // Light edges at the top left and dark ones at the bottom right make a bar look raised;
    // swapping them makes it look pressed. Selection darkens the fill and moves the edge shades
    // down with it.
    switch (style) {
    case HIGHLIGHTED:
        topLeft = dark;
        bottomRight = light;
        break;
    case SELECTED:
        fill = dark;
        topLeft = base;
        bottomRight = Qt::black;
        break;
    case HIGHLIGHTED_SELECTED:
        fill = dark;
        topLeft = Qt::black;
        bottomRight = base;
        break;
    default:
        break;
    }
    const int left = box.left();
    const int top = box.top();
    const int r = box.right();  // GDI's right - 1
    const int b = box.bottom(); // GDI's bottom - 1
    // The edges are k + 1 nested frames: a key height of 12 gives k = 2 and three frames, a height
    // under 5 a single one.
    const int k = m_keyHeight / 5;
    p.fillRect(QRect(left + k, top + k, r - left - k, b - top - k), fill);
    for (int i = 0; i <= k; ++i) {
        p.setPen(topLeft);
        Line(p, left + i, top + i, r - i, top + i);
        // A bar that does not start right of the strip gets no left edge, so it reads as coming
        // from before the view.
        if (left > m_margin)
            Line(p, left + i, top + i, left + i, b - i);
        p.setPen(bottomRight);
        // Since Line leaves out its end point, the bottom left and top right corners are free for
        // these two lines, which start there.
        Line(p, left + i, b - i, r - i, b - i);
        Line(p, r - i, top + i, r - i, b - i);
    }
}

void CPRollView::DrawVelocityStick(QPainter& p, int channel, int velocity, const QRect& box,
                                   int style) {
    const QColor colour = controls::ToQColor(
        style == BACKGROUND ? m_light[size_t(channel & 15)] : m_channelColor[size_t(channel & 15)]);
    const QPoint end = StickEnd(box, velocity);
    p.setPen(colour);
    p.setBrush(colour);
    p.drawLine(box.right() + 1, box.top(), end.x(), end.y());
    // The knob lies up and left of the stick's end: with a key height of 12 it covers the six
    // pixels before the end in both directions.
    const int half = m_keyHeight / 2;
    p.drawEllipse(QRect(QPoint(end.x() - half, end.y() - half), QPoint(end.x() - 1, end.y() - 1)));
    // The painter is shared, and a brush left set would fill shapes drawn later.
    p.setBrush(Qt::NoBrush);
}

void CPRollView::DrawXorBox(QPainter& p, int x1, int y1, int x2, int y2) {
    // The corners may come in any order. The pen is 3 pixels wide, so a centre at m_margin + 2
    // keeps the frame just right of the strip's border line.
    const int left = std::max(std::min(x1, x2), m_margin + 2);
    const int right = std::max(std::max(x1, x2), m_margin + 2);
    const int top = std::min(y1, y2);
    // Both y values are the tops of key rows; the key height is added so that the lower row lies
    // inside the box.
    const int bottom = std::max(y1, y2) + m_keyHeight;
    p.save();
    // With black as the source this mode inverts what lies beneath, so the frame stands out on
    // bars and background alike.
    p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    p.setPen(QPen(Qt::black, 3));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(QPoint(left, top), QPoint(right, bottom)));
    p.restore();
}

void CPRollView::DrawFeedback(QPainter& p) {
    switch (m_drag) {
    case KEYBOARD:
        DrawXorBox(p, 0, KeyToY(m_firstKey), ClientRight(), KeyToY(m_lastKey));
        break;
    case RUBBER_BAND:
    case GROUP:
        DrawXorBox(p, TickToX(m_boxT1), KeyToY(m_boxK1), TickToX(m_boxT2), KeyToY(m_boxK2));
        break;
    case NEW_NOTE:
    case MOVE:
        DrawNoteBar(p, m_dragBar, m_dragChannel, m_dragSelected ? SELECTED : NORMAL);
        break;
    case RESIZE: {
        long count = 0;
        const tagEVENT* events = Events(&count);
        // The index is checked against the current count before the event is read, as the track
        // may hold fewer events than when the drag began.
        if (events != nullptr && m_hitNote >= 0 && m_hitNote < count) {
            QRect box = NoteRect(events[m_hitNote]);
            // QRect's right edge is its last pixel, hence the - 1. Dragging the end before the
            // note's start leaves a bar one pixel wide.
            box.setRight(std::max(box.left(), TickToX(m_resizeEnd) - 1));
            DrawNoteBar(p, box, m_dragChannel, (events[m_hitNote].flags & 1) ? SELECTED : NORMAL);
        }
        break;
    }
    case FREE_LINE:
        p.setPen(Qt::black);
        if (m_points.size() > 1)
            p.drawPolyline(m_points.data(), int(m_points.size()));
        break;
    default:
        break;
    }
}

void CPRollView::DrawKeyboardCursor(QPainter& p) {
    const int x1 = TickToX(m_cursorTick);
    // No clip is set here, so a cursor at or left of the strip's border has to be skipped.
    if (x1 <= m_margin)
        return;
    const int x2 = TickToX(m_cursorTick + m_timebase / 8);
    p.save();
    p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    // The block is an eighth of a quarter wide but at least one pixel, so it stays visible at
    // small zooms. With a key height of 12 it covers rows 2 to 10 of the key, clear of the key
    // lines.
    p.fillRect(QRect(x1, KeyToY(m_cursorKey) + 2, std::max(1, x2 - x1), m_keyHeight - 3),
               Qt::black);
    p.restore();
}
