// The track list's level meters: a dark and a lit image of the meter cell in one of five looks,
// the part of the lit image a level uncovers, and the levels that follow the playing song.
#include "CTrackView.h"

#include "CMeasureView.h"

#include "platform/Clock.h"
#include "records/EventFields.h"
#include "seqcore/CEngine.h"
#include "seqcore/CMusic.h"
#include "seqcore/CTrack.h"

#include <algorithm>
#include <cmath>

// Sets the bar's height and top first, because DrawMeterImage reads both: a cell 20 high gives a
// bar of 12 starting at row 4. m_meterX then maps each level 0-127 to the last column it uncovers,
// so with w = 130 level 0 ends at column 1 and level 100 at column 101.
void CTrackView::RebuildMeters(int w, int h) {
    w = std::max(w, 1);
    h = std::max(h, 1);
    m_barHeight = int(std::trunc(h * 3 * 0.2));
    m_barTop = (h - m_barHeight) / 2;
    m_darkMeter = QImage(w, h, QImage::Format_RGB32);
    m_litMeter = QImage(w, h, QImage::Format_RGB32);
    DrawMeterImage(m_darkMeter, w, h, false);
    DrawMeterImage(m_litMeter, w, h, true);
    for (int i = 0; i < 128; ++i)
        m_meterX[std::size_t(i)] = int(std::trunc((w - 2) * i / 128.0 + 0.5)) + 1;
    Invalidate();
}

void CTrackView::DrawMeterImage(QImage& image, int w, int h, bool lit) {
    const QPalette& pal = palette();
    const QColor face = pal.color(QPalette::Button);
    const QColor shadow = pal.color(QPalette::Dark);
    const QColor light = pal.color(QPalette::Light);
    QPainter dc(&image);
    dc.fillRect(0, 0, w, h, face);
    dc.setPen(shadow);
    dc.drawLine(0, 0, w - 1, 0);
    dc.drawLine(0, 0, 0, h - 1);
    dc.setPen(light);
    dc.drawLine(w - 1, 0, w - 1, h - 1);
    dc.drawLine(0, h - 1, w - 1, h - 1);
    const QColor lamp(lit ? 255 : 127, 0, 0);
    const int top = m_barTop, height = m_barHeight;
    // Types 0 and 1 share one groove; swapping shadow and light makes it look sunken for 0 and
    // raised for 1.
    if (m_meterType <= 1) {
        const QRect groove(1, top - 1, w - 3, height + 2);
        dc.setPen(m_meterType == 0 ? shadow : light);
        dc.drawLine(groove.topLeft(), groove.topRight());
        dc.drawLine(groove.topLeft(), groove.bottomLeft());
        dc.setPen(m_meterType == 0 ? light : shadow);
        dc.drawLine(groove.bottomLeft(), groove.bottomRight());
        dc.drawLine(groove.topRight(), groove.bottomRight());
    }
    // The dark image of types 0 and 1 keeps an empty groove, while type 4 shows the same gradient
    // at half brightness.
    if ((m_meterType <= 1 && lit) || m_meterType == 4) {
        const int n = std::max(w - 4, 0);
        // The colour turns at levels 50 and 100 of 127: green to blue, blue to red, then plain
        // red. With w = 131, n is 127, p 50 and q 100, so column 10 gets green 204 and blue 51.
        // The minimum of 1 keeps the division for scale valid in a narrow cell.
        const int p = std::max(int(std::trunc(n * 50 / 127.0 + 0.5)), 1);
        const int q = int(std::trunc(n * 100 / 127.0 + 0.5));
        const double scale = 255.0 / p;
        for (int i = 0; i < n; ++i) {
            QColor colour(255, 0, 0);
            if (i < p) {
                const int c = std::min(int(std::trunc(i * scale + 0.5)), 255);
                colour = QColor(0, 255 - c, c);
            } else if (i < q) {
                const int c = std::min(int(std::trunc((i - p) * scale + 0.5)), 255);
                colour = QColor(c, 0, 255 - c);
            }
            if (!lit)
                colour = colour.darker(200);
            dc.setPen(colour);
            dc.drawLine(i + 2, top, i + 2, top + height);
        }
        return;
    }
    if (m_meterType == 2 || m_meterType == 3) {
        const int count = w - 4 >= 0 ? (w - 4) / 4 : 0;
        for (int k = 0; k < count; ++k) {
            const int x = 2 + 4 * k;
            // Lamps of type 3 are equally tall; those of type 2 rise to the right. With height 12
            // and 10 lamps, lamp 0 starts 6 below top, lamp 5 starts 3 below and lamp 9 starts 1
            // below.
            const int y0 = m_meterType == 3
                               ? top
                               : top + height / 2 - int(std::trunc(k * height * 0.5 / count));
            const int y1 = top + height;
            dc.setPen(light);
            dc.drawLine(x, y0, x + 3, y0);
            dc.drawLine(x, y0, x, y1);
            dc.fillRect(QRect(x + 1, y0 + 1, 2, std::max(y1 - y0 - 1, 0)), lamp);
            dc.setPen(shadow);
            dc.drawLine(x, y1, x + 3, y1);
            dc.drawLine(x + 3, y0, x + 3, y1);
        }
    }
}

namespace {

// Levels in thousandths, for the fall between two updates.
constexpr std::int64_t kMilli = 1000;

// Holds the meters' busy flag while a meter is drawn.
class MeterBusy {
public:
    // The destructor clears the flag on every way out of the drawing. It sets false rather than
    // the earlier value, so a holder may be made only while the flag is down, as DrawMeter checks.
    explicit MeterBusy(bool& flag) : m_flag(flag) { m_flag = true; }
    ~MeterBusy() { m_flag = false; }
    MeterBusy(const MeterBusy&) = delete;
    MeterBusy& operator=(const MeterBusy&) = delete;

private:
    bool& m_flag;
};

} // namespace

// With full set, paints the whole cell at level and leaves the stored level alone; otherwise
// paints only the columns between the stored level and the new one, then stores the new one. The
// second way relies on the screen still showing the stored level.
void CTrackView::DrawMeter(QPainter* dc, int row, BYTE level, BOOL full) {
    CTrack* track = m_song != nullptr ? m_song->GetTrack(row) : nullptr;
    if (track == nullptr || m_firstVisibleColumn != COL_METER || row < m_firstVisibleRow ||
        row > m_lastVisibleRow || IsBorderOrHeaderPressed() || m_meterBusy)
        return;
    // m_meterX has 128 entries, so a level above 127 counts as 0.
    if (level & 0x80)
        level = 0;
    signed char& stored = m_levels[std::size_t(row)];
    GridDC own(this, dc);
    QPainter* painter = own.Get();
    if (painter == nullptr) {
        // A full drawing is pending and shows the stored level.
        if (!full && !track->IsMute())
            stored = static_cast<signed char>(level);
        return;
    }
    MeterBusy busy(m_meterBusy);
    const QRect cell = CellRect(row, COL_METER);
    const QPoint origin(cell.left() + 1, cell.top() + 1);
    // Drawn at once, the meter may cover the inverted focus frame: it comes off and back on.
    const bool frame = dc == nullptr && m_focusRow == row && m_focusColumn == COL_METER;
    if (frame)
        DrawFocusFrame(painter, 1);
    const int barY = origin.y() + m_barTop;
    // Copies columns from to to, both included, and nothing when the range is empty. The extra row
    // matches the gradient lines and lamps, which reach down to top + height inclusive.
    const auto copyBar = [&](const QImage& image, int from, int to) {
        if (to >= from)
            painter->drawImage(QPoint(origin.x() + from, barY), image,
                               QRect(from, m_barTop, to - from + 1, m_barHeight + 1));
    };
    if (track->IsMute()) {
        painter->drawImage(origin, m_darkMeter);
        // Clears everything inside the one-pixel border, so no groove or lamp shows behind the
        // cross.
        painter->fillRect(QRect(origin + QPoint(1, 1), m_darkMeter.size() - QSize(2, 2)),
                          palette().color(QPalette::Button));
        const int areaWidth = cell.width() - 3;
        // The cross spans five ninths of the smaller side: a bar height of 12 gives t = 6, three
        // pixels each way from the centre.
        const int t = int(std::trunc(std::min(areaWidth, m_barHeight) * 5 / 9.0));
        const int cx = cell.left() + 2 + areaWidth / 2;
        const int cy = barY + m_barHeight / 2;
        painter->setPen(QPen(Qt::black, 2));
        painter->drawLine(cx - t / 2, cy - t / 2, cx + t / 2, cy + t / 2);
        painter->drawLine(cx - t / 2, cy + t / 2, cx + t / 2, cy - t / 2);
    } else if (full) {
        painter->drawImage(origin, m_darkMeter);
        copyBar(m_litMeter, 1, m_meterX[level]);
    } else {
        // With w = 130, a fall from 100 to 60 copies dark columns 62 to 101, and a rise copies the
        // same span from the lit image. An equal level draws nothing.
        const int from = std::clamp(int(stored), 0, 127);
        if (level < from)
            copyBar(m_darkMeter, m_meterX[level] + 1, m_meterX[std::size_t(from)]);
        else if (level > from)
            copyBar(m_litMeter, m_meterX[std::size_t(from)] + 1, m_meterX[level]);
        stored = static_cast<signed char>(level);
    }
    if (frame)
        DrawFocusFrame(painter, 1);
}

// Makes the next UpdateMeters count its fall from now; otherwise the time since the last update
// would all be taken off the levels.
void CTrackView::ResetMeterClock() {
    m_meterClock = GetEngine()->GetClock().NowMs();
}

void CTrackView::UpdateMeters(long tick, BOOL reset) {
    if (m_song == nullptr)
        return;
    const std::int64_t now = GetEngine()->GetClock().NowMs();
    const std::int64_t elapsed = now - m_meterClock;
    m_meterClock = now;
    for (int position = 0; position < m_song->GetNumTracks(); ++position) {
        CTrack* track = m_song->GetUseTrack(position);
        // The loop goes by position, but levels, cursors and DrawMeter's row go by track number,
        // hence the range check before indexing.
        const int slot = m_song->GetUseTrackNumber(position);
        if (track == nullptr || slot < 0 || slot >= kTrackSlots)
            continue;
        signed char& level = m_levels[std::size_t(slot)];
        std::int64_t& exact = m_exactLevels[std::size_t(slot)];
        long& cursor = m_scanCursors[std::size_t(slot)];
        const long playIndex = track->GetCurrentIndex();
        // When the song has jumped back, the old cursor may lie ahead of the player and hide
        // events about to be replayed.
        if (tick < m_meterTick)
            cursor = playIndex;
        if (reset) {
            exact = 0;
            // A muted cell shows a cross instead of a level, so its level is cleared without
            // drawing.
            if (level > 0 && track->IsMute())
                level = 0;
            else if (level > 0)
                DrawMeter(nullptr, slot, 0, 0);
            continue;
        }
        if (track->IsMute())
            continue;
        // The fall keeps its fractions, so that it is 40 a second however often this runs; a
        // level set elsewhere (a mute, a redraw at 0) starts it afresh.
        if (exact / kMilli != level)
            exact = level * kMilli;
        // Milliseconds times 40 are thousandths of a level: 16 ms takes 100000 to 99360, which is
        // drawn as 99.
        exact = std::max<std::int64_t>(exact - elapsed * 40, 0);
        bool taken = false;
        // The player's index passes a track's last event as it plays it, so the scan also looks
        // at events up to the end of the track.
        const long count = track->GetNumEvents();
        if (cursor < playIndex && cursor < count) {
            const tagEVENT* events = track->GetEvents(1);
            bool noteOns = false;
            // Scans backwards so that the latest note due by tick sets the level and earlier ones
            // are skipped. With notes at 11 (tick 480) and 13 (tick 500), tick 490 takes note 11
            // and moves the cursor to 12, leaving note 13 for a later update.
            for (long i = std::min(playIndex, count - 1); i >= cursor; --i) {
                const tagEVENT& e = events[i];
                if (e.type != EVT_CHANNEL || MsgKind(e.msg) != MIDI_NOTE_ON)
                    continue;
                noteOns = true;
                if (e.tick <= tick) {
                    exact = std::int64_t(MsgVelocity(e.msg)) * kMilli;
                    cursor = i + 1;
                    taken = true;
                    break;
                }
            }
            // If notes were found but none is due yet, the cursor stays so that they are looked at
            // again.
            if (!noteOns)
                cursor = playIndex;
        }
        if (level > 0 || taken)
            DrawMeter(nullptr, slot, BYTE(exact / kMilli), 0);
    }
    // Stored after the loop, so that every track compares tick with the same previous one.
    m_meterTick = tick;
}
