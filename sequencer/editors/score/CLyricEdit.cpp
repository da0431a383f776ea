/*
 * Lays the lyric track's events out along a time axis and maps points on the strip back to events.
 * The setters store the start tick, zoom and tracks, then Recompute derives the ticks per measure
 * and the inclusive index range in view. Painting and hit testing walk that range and share one
 * tick-to-pixel conversion. A change to the start, zoom, width or events therefore has to be
 * followed by Recompute, or the range goes stale.
 */
#include "editors/score/CLyricEdit.h"

#include "app/CSequencerApp.h"

#include "platform/SongText.h"
#include "platform/WidgetFactory.h"

#include <seqcore/CMusic.h>
#include <seqcore/CTrack.h>

#include <QPainter>

#include <algorithm>

namespace {

QColor DotColour(BYTE type) {
    switch (type) {
    case EVT_LINE_BREAK:
        return {128, 0, 0};
    case EVT_PREPARE_LINE:
        return {0, 0, 128};
    case EVT_DISPLAY:
        return {0, 128, 0};
    default:
        return {128, 128, 0};
    }
}

} // namespace

const QColor CLyricEdit::kBackground(240, 237, 200);

CLyricEdit::CLyricEdit(QWidget* parent) : CControlBase(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
}

void CLyricEdit::Register() {
    platform::RegisterWidgetClass(QStringLiteral("CLyricEdit"),
                                  [](QWidget* parent) { return new CLyricEdit(parent); });
}

void CLyricEdit::SetMusic(CMusic* song) {
    m_song = song;
    Recompute();
    update();
}

// Null without a song or with a negative track number; painting, scrolling and hit testing take
// null as an empty strip.
CTrack* CLyricEdit::LyricTrack() const {
    return m_song && m_lyricTrack >= 0 ? m_song->GetTrack(int(m_lyricTrack)) : nullptr;
}

const platform::ResourceBundle* CLyricEdit::Resources() const {
    if (m_resources)
        return m_resources;
    const CSequencerApp* app = CSequencerApp::Instance();
    return app ? app->Resources() : nullptr;
}

// Switching the marks off also locks the syllables, and a playing song cannot be edited.
bool CLyricEdit::CanEdit() const {
    return m_song && !m_song->IsPlay() && m_marksAndEditing;
}

void CLyricEdit::SetTracks(short lyricTrack, short noteTrack, long startTick) {
    if (m_song) {
        // On a song without lyrics -2 is kept, so LyricTrack gives null and the strip stays empty.
        if (lyricTrack == -2 && m_song->HasLyric())
            lyricTrack = m_song->GetLyricTrack();
        m_lyricTrack = lyricTrack;
        // Bit 0x8000 is the sign bit of a short, so a negative number such as -1 picks the melody
        // track too.
        m_noteTrack = (noteTrack & 0x8000) ? m_song->GetMelodyTrack() : noteTrack;
    } else {
        m_lyricTrack = m_noteTrack = 0;
    }
    if (startTick != -1)
        m_startTick = startTick;
    Recompute();
    update();
}

void CLyricEdit::SetStartTick(long tick) {
    if (tick == m_startTick)
        return;
    m_startTick = tick;
    Recompute();
    update();
}

void CLyricEdit::SetZoom(int zoom) {
    // TickOfX divides by the zoom, so zero and negative values become 1.
    m_zoom = short(std::max(zoom, 1));
    Recompute();
    update();
}

void CLyricEdit::ShowFrames(int on) {
    m_showFrames = on;
    update();
}

void CLyricEdit::SetMarksAndEditing(int on, int repaint) {
    m_marksAndEditing = on;
    if (repaint == 1)
        update();
}

void CLyricEdit::ScrollLeft(long amount) {
    Scroll(m_startTick - std::clamp(amount, 0L, m_startTick));
}

void CLyricEdit::ScrollRight(long amount) {
    // The limit is the larger of the song's end and the present start, so a start already past the
    // end does not jump back: start 500, end 480 and amount 100 give 500, which Scroll ignores.
    Scroll(std::min(m_startTick + std::max(amount, 0L),
                    std::max(m_song ? m_song->GetTotalTS() : 0L, m_startTick)));
}

// Scrolls what is drawn by the distance the first measure line after the old start moved; the
// strip draws what that uncovers.
void CLyricEdit::Scroll(long newStart) {
    if (!m_song || m_song->GetNumTracks() == 0 || !LyricTrack() || newStart == m_startTick)
        return;
    // The shift is measured on a fixed tick before and after Recompute, since a new start can also
    // bring a new scale. With 240 pixels and 480 ticks per measure, moving the start from 0 to 120
    // takes the line at tick 480 from x 240 to 180, a scroll of -60.
    const long boundary = m_song->MeasureToTick(m_song->TickToMeasure(m_startTick) + 1);
    const int before = XOfTick(boundary);
    m_startTick = newStart;
    Recompute();
    scroll(XOfTick(boundary) - before, 0);
}

// Inverse of XOfTick up to integer truncation: at 240 pixels and 480 ticks per measure one pixel
// spans two ticks, so a tick sent through both may come back smaller.
long CLyricEdit::TickOfX(int x) const {
    return long(x) * m_ticksPerMeasure / std::max<short>(m_zoom, 1) + m_startTick;
}

int CLyricEdit::XOfTick(long tick) const {
    return int((tick - m_startTick) * m_zoom / std::max<long>(m_ticksPerMeasure, 1));
}

int CLyricEdit::WidthOf(long duration) const {
    return int(duration * m_zoom / std::max<long>(m_ticksPerMeasure, 1));
}

void CLyricEdit::Recompute() {
    CTrack* track = LyricTrack();
    if (!m_song || !track || track->GetNumEvents() <= 0)
        return;
    // The measure length at the start tick scales the whole strip, even where a later measure has
    // another length.
    m_ticksPerMeasure = std::max<long>(m_song->TickPerMeasure(m_startTick), 1);
    m_lastTick = TickOfX(width());
    const long count = track->GetNumEvents();
    // The last event is the fallback when all events end before the start tick, which keeps the
    // range from being empty.
    m_firstIndex = count - 1;
    for (long i = 0; i < count; ++i) {
        const tagEVENT* e = track->GetEvent(DWORD(i), 1);
        // Testing the end of the event rather than its start keeps a syllable that began left of
        // the strip and reaches into it.
        if (e->tick + e->duration >= m_startTick) {
            m_firstIndex = i;
            break;
        }
    }
    m_lastIndex = count - 1;
    // Stopping at the first event beyond the right edge relies on events being in tick order; that
    // event itself is still part of the range.
    for (long i = m_firstIndex; i < count; ++i)
        if (track->GetEvent(DWORD(i), 1)->tick > m_lastTick) {
            m_lastIndex = i;
            break;
        }
}

void CLyricEdit::resizeEvent(QResizeEvent*) {
    Recompute();
}

// Finds a dot's height by replaying the stacking of the marks from the first visible event up to
// index; the caller must have checked that there is a lyric track. With the default sizes the base
// is 4 + 20 + 8 = 32, so dots at x 50, 52 and 60 get 32, 40 and 32. stackOnEqual decides whether a
// distance of exactly one radius stacks.
int CLyricEdit::DotCentreY(long index, bool stackOnEqual) const {
    CTrack* track = LyricTrack();
    int y = m_rowTop + m_rowHeight + 2 * m_dotRadius;
    // Far enough left that the first dot starts at the base height.
    int previousX = -100000;
    for (long i = m_firstIndex; i <= index; ++i) {
        const tagEVENT* e = track->GetEvent(DWORD(i), 1);
        if (!IsLyricLikeType(e->type) || e->type == EVT_LYRIC)
            continue;
        const int x = XOfTick(e->tick);
        const int distance = std::abs(x - previousX);
        if (distance < m_dotRadius || (stackOnEqual && distance == m_dotRadius))
            y += 2 * m_dotRadius;
        else
            y = m_rowTop + m_rowHeight + 2 * m_dotRadius;
        previousX = x;
    }
    return y;
}

void CLyricEdit::paintEvent(QPaintEvent*) {
    // A hidden parent places the strip without resize events: the range follows the width here.
    Recompute();
    QPainter painter(this);
    painter.fillRect(rect(), kBackground);
    CTrack* track = LyricTrack();
    if (!m_song || !track || track->GetNumEvents() <= 0)
        return;
    for (long i = m_firstIndex; i <= m_lastIndex; ++i) {
        const tagEVENT* e = track->GetEvent(DWORD(i), 1);
        const int x = XOfTick(e->tick);
        if (e->type == EVT_LYRIC) {
            const int w = WidthOf(e->duration);
            const QRect box(x, m_rowTop, w, m_rowHeight);
            if (m_showFrames) {
                painter.setPen(QColor(192, 192, 192));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(box.adjusted(0, 0, -1, -1));
            }
            char text[1024] = {};
            track->GetLyric(e, text);
            painter.setPen(Qt::black);
            // Text wider than its syllable box spills over both sides instead of being cut.
            painter.drawText(box, Qt::AlignCenter | Qt::TextDontClip,
                             platform::SongTextToString(text));
        } else if (IsLyricLikeType(e->type) && m_marksAndEditing) {
            const int y = DotCentreY(i, false);
            painter.setPen(Qt::NoPen);
            painter.setBrush(DotColour(e->type));
            painter.drawEllipse(QPoint(x, y), m_dotRadius, m_dotRadius);
            if (m_showFrames) {
                painter.setPen(Qt::black);
                painter.drawLine(x, y - m_dotRadius - 3, x, y + m_dotRadius + 3);
            }
        }
    }
    // Drawn last and by inverting the pixels below, so the dragged outline shows over boxes, text
    // and background alike.
    if (m_hitCode == HIT_BODY || m_hitCode == HIT_BODY_CTRL) {
        painter.setCompositionMode(QPainter::RasterOp_NotDestination);
        painter.setPen(QPen(Qt::black, 0));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(m_dragBox);
    }
}

// The first event in index order that contains the point wins, so of two overlapping syllables the
// earlier is taken. index stays -1 when nothing is hit.
CLyricEdit::HitCode CLyricEdit::HitTest(QPoint point, long& index, bool ctrl) const {
    index = -1;
    CTrack* track = LyricTrack();
    if (!m_song || m_song->GetNumTracks() == 0 || !track || track->GetNumEvents() <= 0)
        return HIT_NONE;
    const int x = point.x(), y = point.y();
    // The range may be older than the song's last change made elsewhere (an undo).
    const long last = std::min(m_lastIndex, track->GetNumEvents() - 1);
    for (long i = m_firstIndex; i <= last; ++i) {
        const tagEVENT* e = track->GetEvent(DWORD(i), 1);
        const int x0 = XOfTick(e->tick);
        HitCode code = HIT_NONE;
        if (e->type == EVT_LYRIC) {
            const int w = WidthOf(e->duration);
            if (y > m_rowTop + m_rowHeight || x < x0 || x > x0 + w)
                continue;
            // Wide boxes have edge zones at both ends: for x0 100 and width 20, x 100 to 102 is
            // the left edge, 103 to 117 the body and 118 to 120 the right edge. Boxes of 2 to 4
            // pixels are halved, with a body only at an exact middle, so width 3 has none.
            if (w > 4)
                code = x <= x0 + 2 ? HIT_LEFT_EDGE : x < x0 + w - 2 ? HIT_BODY : HIT_RIGHT_EDGE;
            else if (w > 1)
                code = 2 * x < 2 * x0 + w    ? HIT_LEFT_EDGE
                       : 2 * x == 2 * x0 + w ? HIT_BODY
                                             : HIT_RIGHT_EDGE;
            else
                code = x == x0 ? HIT_LEFT_EDGE : HIT_RIGHT_EDGE;
        } else if (IsLyricLikeType(e->type)) {
            // A dot is hit within the square around its centre, not just the drawn circle.
            if (y < m_rowTop + m_rowHeight || std::abs(x - x0) > m_dotRadius ||
                std::abs(y - DotCentreY(i, true)) > m_dotRadius)
                continue;
            code = HIT_DOT;
        } else {
            continue;
        }
        index = i;
        return code == HIT_BODY && ctrl ? HIT_BODY_CTRL : code;
    }
    return HIT_NONE;
}
