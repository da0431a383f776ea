// What the controller graph draws: background and caption, grid, value scale, the graph of the
// shown kind and the play cursor.
#include "CControllerView.h"

#include "records/EventFields.h"
#include "seqcore/CMusic.h"
#include "seqcore/CTrack.h"
#include "seqcore/SongMaps.h"

#include <Controls/ControlTypes.h>

#include <QDateTime>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <random>

namespace {

BYTE StatusOf(const tagEVENT& e) {
    return MsgStatus(e.msg);
}
int Data1(const tagEVENT& e) {
    return MsgKey(e.msg);
}
int Data2(const tagEVENT& e) {
    return MsgVelocity(e.msg);
}
// A channel message of that status nibble on the channel.
bool IsMessage(const tagEVENT& e, BYTE nibble, int channel) {
    // The status byte holds the message kind in its high nibble and the channel in its low one, so
    // the channel must be 0 to 15: 0xB0 on channel 3 matches 0xB3.
    return e.type == EVT_CHANNEL && StatusOf(e) == BYTE(nibble | channel);
}
// Joins the two 7-bit data bytes, the high one in Data2, and moves the centre to 0: bytes 0 and 64
// give 64 * 128 - 8192 = 0, and the range is -8192 to 8191.
int WheelValue(const tagEVENT& e) {
    return Data2(e) * 128 + Data1(e) - 8192;
}

// A graph of steps: level to the next change's x, then up or down to its value.
struct StepLine {
    int x = 0;
    int y = 0;

    void To(QPainter& p, int nx, int ny) {
        p.drawLine(x, y, nx, y);
        p.drawLine(nx, y, nx, ny);
        x = nx;
        y = ny;
    }
};

} // namespace

// A resize during a stroke forces a new rendering, which drops the segments drawn so far from the
// image; the stroke's record in m_stroke is kept.
void CControllerView::paintEvent(QPaintEvent* event) {
    // While a stroke is under way the image holds what the stroke drew; it is rendered anew after.
    if (!EditInProgress() || m_canvas.size() != size())
        RenderGraph(m_canvas);
    QPainter p(this);
    p.drawImage(event->rect(), m_canvas, event->rect());
    DrawPlayCursor(p);
}

// Paints back to front: the scale strip covers what lies under it, and the graph goes over the
// grid. The helpers leave their pen and font on the shared painter, so the order matters.
void CControllerView::RenderGraph(QImage& image) {
    if (image.size() != size())
        image = QImage(size(), QImage::Format_RGB32);
    if (image.isNull())
        return;
    QPainter p(&image);
    const int height = image.height();
    p.fillRect(image.rect(), BackgroundColor());
    DrawCaption(p, height);
    if (width() - m_leftMargin < 5 || height < 5)
        return;
    ReadTimebase();
    DrawGrid(p, height);
    DrawScale(p, height);
    CMusic* song = GetMusic();
    if (song == nullptr || song->GetNumTracks() == 0)
        return;
    // The clip starts one pixel right of the scale's line: the step graphs may draw back to a
    // change before the start tick, and that part has to stay off the scale.
    p.setClipRect(QRect(m_leftMargin + 1, 0, width(), height));
    switch (m_shownKind) {
    case CK_CONTROL:
        DrawControlGraph(p, height);
        break;
    case CK_WHEEL:
        DrawStepGraph(p, height, 0xE0, m_colors[4]);
        break;
    case CK_CHANNEL_AFTER_TOUCH:
        DrawStepGraph(p, height, 0xD0, m_colors[5]);
        break;
    case CK_TEMPO:
        DrawTempoGraph(p, height);
        break;
    case CK_VELOCITY:
        DrawVelocityGraph(p, height);
        break;
    default:
        break;
    }
}

void CControllerView::DrawCaption(QPainter& p, int height) {
    // Seeded by the clock, so renderings differ in tint: each colour part is 220 plus 0 to 29.
    std::minstd_rand random(std::uint32_t(QDateTime::currentMSecsSinceEpoch()));
    std::uniform_int_distribution<int> light(0, 29);
    QFont font(QStringLiteral("Times New Roman"));
    font.setItalic(true);
    // Low panes get letters as tall as the pane: height 20 gives 20 pixels, height 31 and more
    // gives 50. Qt needs a pixel size above 0, hence the 1.
    font.setPixelSize(height <= 30 ? std::max(height, 1) : 50);
    p.setFont(font);
    p.setPen(QColor(220 + light(random), 220 + light(random), 220 + light(random)));
    const QRect area(m_leftMargin, 0, std::max(width() - m_leftMargin, 0), height);
    p.drawText(area, Qt::AlignHCenter | Qt::AlignTop, QString::fromLatin1(KindName(m_shownKind)));
}

void CControllerView::DrawGrid(QPainter& p, int height) {
    CMusic* song = GetMusic();
    if (song == nullptr)
        return;
    const TimeAxis axis = Axis();
    // Starts at the beginning of the measure that holds the start tick, so that beats and measures
    // are counted from a bar line.
    const long first = song->MeasureToTick(song->TickToMeasure(m_startTick));
    auto run = [&](DWORD color, auto ticksAt) {
        p.setPen(controls::ToQColor(color));
        for (long tick = first;;) {
            const int x = axis.TickToX(tick);
            if (x > m_leftMargin)
                p.drawLine(x, 0, x, height - 1);
            // The step is asked for anew at each line, so a change of metre within the view takes
            // effect. A step of 0 or less would never reach the right edge.
            const long step = ticksAt(tick);
            if (x > width() || step <= 0)
                break;
            tick += step;
        }
    };
    run(m_colors[2], [song](long tick) { return song->TickPerBeat(tick); });
    // Measures go over beats: a bar line falls on a beat too and has to keep the measure colour.
    run(m_colors[3], [song](long tick) { return song->TickPerMeasure(tick); });
}

void CControllerView::DrawScale(QPainter& p, int height) {
    p.fillRect(QRect(0, 0, m_leftMargin, height), palette().color(QPalette::Button));
    p.setPen(QPen(controls::ToQColor(m_colors[1]), 2));
    p.drawLine(m_leftMargin, height / 2, width(), height / 2);
    p.drawLine(m_leftMargin, 0, m_leftMargin, height);
    const ScaleLabelLayout layout = LayOutScaleLabels(m_shownKind, height, m_leftMargin);
    p.setFont(layout.font);
    p.setPen(Qt::black);
    for (const auto& [rect, text] : layout.labels)
        p.drawText(rect, Qt::AlignRight | Qt::AlignTop, text);
}

// Finds the bounds by binary search, so the track's events must be in tick order. With events at
// ticks 0, 96, 192 and 480, a start tick of 100 and a last visible tick of 200, afterStart is 2,
// first is 1 and end is 3. A track without events still yields a result, with count 0; a missing
// song or track gives none.
std::optional<CControllerView::VisibleEvents> CControllerView::ShownEvents() const {
    CMusic* song = GetMusic();
    CTrack* track = song != nullptr ? song->GetTrack(m_currentTrack) : nullptr;
    if (track == nullptr)
        return std::nullopt;
    const tagEVENT* events = track->GetEvents(1);
    const long count = events != nullptr ? track->GetNumEvents() : 0;
    auto before = [](const tagEVENT& e, long tick) { return e.tick < tick; };
    const long afterStart =
        long(std::lower_bound(events, events + count, m_startTick, before) - events);
    const long lastVisible = GetLastVisibleTick();
    const long end =
        long(std::upper_bound(events, events + count, lastVisible,
                              [](long tick, const tagEVENT& e) { return tick < e.tick; }) -
             events);
    return VisibleEvents{events, count, afterStart, afterStart == 0 ? 0 : afterStart - 1,
                         std::max(end, 0L)};
}

void CControllerView::DrawControlGraph(QPainter& p, int height) {
    const auto shown = ShownEvents();
    if (!shown)
        return;
    const tagEVENT* events = shown->all;
    const TimeAxis axis = Axis();
    // The value of each used controller at the start tick: the last change at or before it.
    struct Line : StepLine {
        bool seen = false;
        bool drawn = false;
    };
    std::array<Line, 128> lines{};
    // Steps over the changes up to and including the start tick, so that the start values take in
    // a change that falls exactly on the left edge.
    long i = shown->first;
    while (i < shown->end && events[i].tick <= m_startTick)
        ++i;
    const auto& start = m_startValues.Before(events, shown->count, m_channel, i);
    for (std::size_t number = 0; number < lines.size(); ++number) {
        const int value = start.control[number];
        if (value != ControlStartValues::NONE && m_controlUse[number] == 1) {
            lines[number].seen = true;
            lines[number].y = m_valueToY[std::size_t(value)];
        }
    }
    // A controller without a value yet starts at y = height, one row below the image, so its level
    // line stays out of sight until its first change draws a line up from the bottom.
    for (Line& line : lines) {
        line.x = m_leftMargin + 1;
        if (!line.seen)
            line.y = height;
    }
    for (long k = shown->first; k < shown->end; ++k) {
        if (!IsMessage(events[k], 0xB0, m_channel))
            continue;
        const int number = Data1(events[k]);
        if (m_controlUse[std::size_t(number)] != 1)
            continue;
        Line& line = lines[std::size_t(number)];
        const int x = axis.TickToX(events[k].tick);
        const int y = m_valueToY[std::size_t(Data2(events[k]))];
        p.setPen(controls::ToQColor(m_controlColors[std::size_t(number)]));
        line.To(p, x, y);
        line.drawn = true;
    }
    // Labels stand side by side, four average characters apart, in the font DrawScale left on the
    // painter. With a width of 6 they begin 10, 34 and 58 pixels right of the margin.
    const int cell = p.fontMetrics().averageCharWidth() * 4;
    int written = 0;
    for (int number = 0; number < 128; ++number) {
        const Line& line = lines[std::size_t(number)];
        if (m_controlUse[std::size_t(number)] != 1)
            continue;
        p.setPen(controls::ToQColor(m_controlColors[std::size_t(number)]));
        p.drawLine(line.x, line.y, width(), line.y);
        if (line.seen || line.drawn) {
            p.drawText(m_leftMargin + 10 + cell * written++, height - p.fontMetrics().descent(),
                       QString::number(number));
        }
    }
}

void CControllerView::DrawStepGraph(QPainter& p, int height, BYTE status, DWORD color) {
    const auto shown = ShownEvents();
    if (!shown)
        return;
    const tagEVENT* events = shown->all;
    const TimeAxis axis = Axis();
    // The wheel message spreads its value over both data bytes; channel after-touch has only one
    // data byte, the first.
    auto valueOf = [status](const tagEVENT& e) {
        return status == 0xE0 ? WheelValue(e) : Data1(e);
    };
    // The value at the start tick: the last change before it.
    const auto& start = m_startValues.Before(events, shown->count, m_channel, shown->afterStart);
    const std::int16_t before = status == 0xE0 ? start.wheel : start.afterTouch;
    const int value = before == ControlStartValues::NONE ? 0 : before;
    const int kind = status == 0xE0 ? CK_WHEEL : CK_CHANNEL_AFTER_TOUCH;
    p.setPen(controls::ToQColor(color));
    StepLine line{m_leftMargin + 1, YOfValue(kind, value, m_valueToY, height)};
    for (long k = shown->first; k < shown->end; ++k) {
        if (!IsMessage(events[k], status, m_channel))
            continue;
        const int nx = axis.TickToX(events[k].tick);
        const int ny = YOfValue(kind, valueOf(events[k]), m_valueToY, height);
        line.To(p, nx, ny);
    }
    p.drawLine(line.x, line.y, width(), line.y);
}

// The tempo map belongs to the song, so its entries are read by index, without ShownEvents.
// RenderGraph has already turned away a null song.
void CControllerView::DrawTempoGraph(QPainter& p, int height) {
    CMusic* song = GetMusic();
    p.setPen(controls::ToQColor(m_colors[6]));
    const DWORD first = song->TickToTempoIndex(m_startTick);
    const DWORD last = song->TickToTempoIndex(GetLastVisibleTick());
    const tagTEMPO* start = song->GetTempo(first);
    if (start == nullptr)
        return;
    StepLine line{m_leftMargin, YOfTempo(start->bpm, height)};
    for (DWORD i = first + 1; i <= last; ++i) {
        const tagTEMPO* entry = song->GetTempo(i);
        if (entry == nullptr)
            break;
        const int nx = TickToX(entry->tick);
        const int ny = YOfTempo(entry->bpm, height);
        line.To(p, nx, ny);
    }
    p.drawLine(line.x, line.y, width(), line.y);
}

void CControllerView::DrawVelocityGraph(QPainter& p, int height) {
    const auto shown = ShownEvents();
    if (!shown)
        return;
    const TimeAxis axis = Axis();
    const QFontMetrics metrics = p.fontMetrics();
    for (long k = shown->first; k < shown->end; ++k) {
        const tagEVENT& e = shown->all[k];
        // The channel nibble is masked off: notes of all channels in the track count, unlike in
        // the control and step graphs.
        if (e.type != EVT_CHANNEL || (StatusOf(e) & 0xF0) != 0x90)
            continue;
        const int x = axis.TickToX(e.tick);
        if (x <= m_leftMargin)
            continue;
        const int top = m_valueToY[std::size_t(Data2(e))];
        p.fillRect(QRect(x - 1, top, 3, height - top), QColor(kVelocityColor));
        p.setPen(Qt::black);
        const QString text = QString::number(Data2(e));
        // The number stands above the bar, but no higher than the top edge: with the bar's top at
        // 5 and a text height of 12 it begins at 0 and overlaps the bar.
        const int textTop = std::max(top - metrics.height(), 0);
        p.drawText(QRect(x - 20, textTop, 40, metrics.height()), Qt::AlignHCenter | Qt::AlignTop,
                   text);
    }
}
