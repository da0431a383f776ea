/*
 * Printing runs in three stages: BeginPrinting derives the fonts, staff metrics, scale and page
 * rectangle from the device, Print adds up the heights and has LayoutScorePages divide the
 * measures, and then each page is painted from top to bottom. A running y passes from the page
 * number and title block through PrintPage and PrintSystem, so what a step advances has to agree
 * with the height reserved for it. StaffLayout turns the notation into marks and PaintMarks draws
 * them. The other members read what BeginPrinting stored, so it comes first in Print.
 */
#include "editors/score/ScorePrinter.h"

#include "editors/score/CStaffView.h"
#include "editors/score/ScoreCanvas.h"

#include "platform/SongText.h"
#include "shell/PrintTarget.h"

#include <seqcore/CMusic.h>
#include <seqcore/CTrack.h>

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kTextFamily = "DejaVu Sans";

// The floor of 1 keeps the size valid for Qt, which refuses sizes of zero or less: a view size of
// 1 halves to 0 in integer arithmetic for the small font.
QFont PointFont(qreal points) {
    QFont font(QString::fromLatin1(kTextFamily));
    font.setPointSizeF(std::max<qreal>(points, 1));
    return font;
}

} // namespace

// The view and its song are borrowed, so both have to outlive the printer object.
ScorePrinter::ScorePrinter(CStaffView& view) : m_view(view), m_song(view.Song()) {}

// Defined here because the header only forward-declares MusicFont, and unique_ptr needs the
// complete type to delete it.
ScorePrinter::~ScorePrinter() = default;

QString ScorePrinter::SongText(int index) const {
    // The extra zeroed byte keeps the text terminated even when it fills all MUSIC_TEXT_LENGTH
    // bytes.
    char text[MUSIC_TEXT_LENGTH + 1] = {};
    m_song->GetText(BYTE(index), text);
    return platform::SongTextToString(text);
}

std::vector<ScoreMeasure> ScorePrinter::PrintedMeasures() const {
    std::vector<ScoreMeasure> measures;
    const long end = m_song ? m_song->GetTotalTS() : 0;
    if (end <= 0)
        return measures;
    // The end tick is exclusive. With measures of 480 ticks and an end of 1920, tick 1919 lies in
    // measure 3, which gives four measures; asking for tick 1920 would add an empty fifth.
    const long last = long(m_song->TickToMeasure(end - 1));
    for (long m = 0; m <= last; ++m) {
        const long tick = m_song->MeasureToTick(DWORD(m));
        ScoreMeasure measure;
        measure.ticks = m_song->TickPerMeasure(tick);
        if (const tagKEYSIGNATURE* key = m_song->TickToKey(tick))
            measure.key = key->sharpsFlats;
        if (const tagMETERSIGNATURE* meter = m_song->TickToMeter(tick))
            measure.numerator = meter->numerator, measure.denominator = meter->denominator;
        measures.push_back(measure);
    }
    return measures;
}

// Sets up everything that depends on the device's resolution, and the list of measures.
// SystemHeight, TitleHeight and the painting methods use these values without checking them.
void ScorePrinter::BeginPrinting(QPagedPaintDevice& device) {
    const int dpi = device.logicalDpiY();
    const int points = m_view.m_pointSize;
    m_font = std::make_unique<MusicFont>(MusicFont::PixelSize(points, dpi));
    m_m = StaffMetrics::From(*m_font);
    // One and a half times the view's size in integer arithmetic: 24 points give 48 - 12 = 36, and
    // the small font gets 12.
    m_titleFont = PointFont(2 * points - points / 2);
    m_smallFont = PointFont(points / 2);
    m_rowStep = int((3 * m_font->CellHeight() - m_font->InternalLeading()) / 2);
    const MusicFont screen(MusicFont::PixelSize(points, m_view.logicalDpiY()));
    // Enlarges the screen zoom by the ratio of the two staff sizes, so that notes keep their
    // spacing relative to the staff. A zoom of 240 with a staff unit of 12 on screen and 120 on
    // the printer gives 2400.
    m_scale = long(m_m.u * m_view.GetZoom() / std::max<qreal>(screen.StaffUnit(), 1));
    // A note on a bar line stands 1.5 line spacings right of it: that length in ticks at the
    // print scale, so that it does not grow with the printer's resolution.
    const long c = std::max<long>(m_song->GetTimebase(), 1);
    // With a line spacing of 30, a timebase of 120 and a scale of 2400 this is 1.5 * 30 * 480 /
    // 2400 = 9 ticks.
    m_padding = long(1.5 * m_m.s() * 4 * c / std::max<long>(m_scale, 1));
    const QFontMetricsF small(m_smallFont, &device);
    m_titleLine = QFontMetricsF(m_titleFont, &device).height();
    m_smallLine = small.height();
    m_pageNumberHeight = int(m_m.u + 3 * small.height());
    m_lyricHeight = int(2 * small.height());
    m_lyricFollows = LyricFollowTrack();
    const int u = int(m_m.u);
    QRect page(0, 0, device.width(), device.height());
    // The side margins also hold the grand staff's brace, which PrintStaves draws left of this
    // rectangle.
    m_rect = page.adjusted(2 * u, u, -2 * u, -4 * u);
    m_measures = PrintedMeasures();
}

int ScorePrinter::LyricFollowTrack() const {
    const int lyric = m_view.m_lyricTrack;
    if (m_view.LyricStrip() == nullptr || lyric < 0 || !m_view.TrackSettings(lyric).shown)
        return -1;
    CTrack* track = m_song->GetTrack(lyric);
    if (track == nullptr || track->GetNumEvents() <= 0)
        return -1;
    // The same conditions decide in SystemHeight and PrintSystem whether a track is printed. If
    // they differed, height could be reserved for lyrics whose staff never comes up.
    const auto printed = [&](int t) {
        const CNotation::TrackLists& lists = m_view.Notation().Lists(t);
        const tagSTAFFTRACK s = m_view.TrackSettings(t);
        return t >= 0 && t < 256 && s.shown && !s.lyric &&
               !(lists.upper.empty() && lists.lower.empty());
    };
    // The strip's own track is preferred, then the current track, then the first printed one.
    const int follows = m_view.StripTrack() >= 0 ? m_view.StripTrack() : m_view.m_currentTrack;
    if (printed(follows))
        return follows;
    for (int t = 0; t < 256; ++t)
        if (printed(t))
            return t;
    return -1;
}

// Adds up what PrintSystem advances y by, without the spare height. With a row step of 140 and a
// staff unit of 40, a single staff and a grand staff need 140 + 140 + 120 = 400. Zero means that
// no track is printed.
int ScorePrinter::SystemHeight() const {
    int height = m_lyricFollows >= 0 ? m_lyricHeight : 0;
    for (int t = 0; t < 256; ++t) {
        const CNotation::TrackLists& lists = m_view.Notation().Lists(t);
        const tagSTAFFTRACK s = m_view.TrackSettings(t);
        if (!s.shown || s.lyric || (lists.upper.empty() && lists.lower.empty()))
            continue;
        height += m_rowStep + (lists.staffCount == 2 ? int(3 * m_m.u) : 0);
    }
    return height;
}

// Mirrors the steps of PrintTitleBlock and adds one staff unit of space below. An empty credit
// line takes no height in either method.
int ScorePrinter::TitleHeight() const {
    // Measured on the printer, as the block is printed.
    qreal height = m_m.u + 1.5 * m_titleLine;
    for (int i = 1; i <= 3; ++i)
        if (!SongText(i).isEmpty())
            height += 1.5 * m_smallLine;
    return int(height);
}

int ScorePrinter::Print(QPagedPaintDevice& device, const QString& tooSmallText) {
    if (!m_song || m_song->GetNumTracks() == 0)
        return 0;
    BeginPrinting(device);
    const int systemHeight = SystemHeight();
    // Leaving before the painter exists keeps an empty score from starting a print job.
    if (systemHeight == 0 || m_measures.empty())
        return 0;
    ScorePageMetrics metrics;
    metrics.left = m_rect.left();
    metrics.right = m_rect.right();
    metrics.height = m_rect.height();
    metrics.naturalWidth = int(m_m.naturalWidth);
    metrics.trebleWidth = int(m_m.trebleWidth);
    metrics.sharpWidth = int(m_m.sharpWidth);
    metrics.digitWidth = int(m_m.digitWidth);
    metrics.timebase = std::max<long>(m_song->GetTimebase(), 1);
    metrics.scale = m_scale;
    metrics.systemHeight = systemHeight;
    metrics.pageNumberHeight = m_pageNumberHeight;
    metrics.titleHeight = TitleHeight();

    QPainter painter(&device);
    if (!painter.isActive())
        return 0; // the printer or the file cannot be written
    painter.setRenderHint(QPainter::Antialiasing);
    // The message counts as one printed page, and the page list is emptied because no layout
    // belongs to it.
    if (!SystemFitsOnPage(metrics)) {
        painter.setFont(m_titleFont);
        painter.drawText(m_rect, Qt::AlignCenter | Qt::TextWordWrap, tooSmallText);
        m_pages.clear();
        return 1;
    }
    m_pages = LayoutScorePages(m_measures, metrics);
    // The painter opens on the first page, so a new page is requested only between pages; asking
    // after each one would leave a blank sheet at the end.
    for (std::size_t p = 0; p < m_pages.size(); ++p) {
        if (p > 0)
            device.newPage();
        int y = m_rect.top();
        PrintPageNumber(painter, int(p) + 1, y);
        if (p == 0)
            PrintTitleBlock(painter, y);
        PrintPage(painter, int(p), y);
    }
    return int(m_pages.size());
}

void ScorePrinter::PrintPageNumber(QPainter& painter, int page, int& y) const {
    painter.setFont(m_smallFont);
    painter.setPen(Qt::black);
    const QFontMetricsF metrics(m_smallFont, painter.device());
    const QString text = QString::number(page);
    // This overload of drawText takes the baseline, so the number's top stands one text line below
    // y. The advance of y is the height that was given to the page layout.
    painter.drawText(QPointF(m_rect.right() - metrics.horizontalAdvance(text),
                             y + metrics.height() + metrics.ascent()),
                     text);
    y += m_pageNumberHeight;
}

// Falls back to the song's file name when it has no title. Texts 1 to 3 pair with the labels at i
// - 1.
void ScorePrinter::PrintTitleBlock(QPainter& painter, int& y) const {
    QString title = SongText(0);
    if (title.isEmpty())
        title = platform::SongTextToString(m_song->GetFileName(nullptr));
    painter.setFont(m_titleFont);
    const QFontMetricsF titleMetrics(m_titleFont, painter.device());
    painter.drawText(QRectF(m_rect.left(), y, m_rect.width(), titleMetrics.height()),
                     Qt::AlignHCenter | Qt::AlignTop, title);
    y += int(1.5 * titleMetrics.height());
    painter.setFont(m_smallFont);
    const QFontMetricsF small(m_smallFont, painter.device());
    const char* labels[] = {"Lyric By : ", "Composed By : ", "Song By : "};
    for (int i = 1; i <= 3; ++i) {
        const QString text = SongText(i);
        if (text.isEmpty())
            continue;
        painter.drawText(QRectF(m_rect.left(), y, m_rect.width(), small.height()),
                         Qt::AlignRight | Qt::AlignTop, QString::fromLatin1(labels[i - 1]) + text);
        y += int(1.5 * small.height());
    }
}

// Hands out the page's spare height. A lone system spreads it between its rows, while several
// systems keep their rows tight and widen the gaps between them.
void ScorePrinter::PrintPage(QPainter& painter, int page, int y) {
    const tagSTAFFPAGE& record = m_pages[std::size_t(page)];
    int shown = 0;
    for (int t = 0; t < 256; ++t) {
        const tagSTAFFTRACK s = m_view.TrackSettings(t);
        const CNotation::TrackLists& lists = m_view.Notation().Lists(t);
        shown += s.shown && !s.lyric && !(lists.upper.empty() && lists.lower.empty());
    }
    // With 300 spare pixels, a lone system of two tracks gets 100 above it and 100 below each row.
    // Two systems with a staff unit of 40 get a gap of 100 + 40 between them, and the first starts
    // 100 down, without the unit that only parts systems.
    int rowExtra = 0, gap = int(m_m.u);
    if (record.systems == 1)
        rowExtra = record.spareHeight / (shown + 1);
    else
        gap = record.spareHeight / (record.systems + 1) + int(m_m.u);
    y += record.systems == 1 ? rowExtra : gap - int(m_m.u);
    long measure = record.firstMeasure;
    for (int s = 0; s < record.systems; ++s) {
        const long last = measure + record.measuresPerSystem[std::size_t(s)] - 1;
        if (measure >= long(m_measures.size()))
            break;
        y = PrintSystem(painter, page, s, measure, last, y, rowExtra, page == 0 && s == 0);
        y += gap;
        measure = last + 1;
    }
}

// Paints the printed tracks of one system from y down and returns the y below the last row,
// including its share of the spare height and any lyric line.
int ScorePrinter::PrintSystem(QPainter& painter, int page, int system, long firstMeasure,
                              long lastMeasure, int y, int rowExtra, bool firstSystem) {
    const ScoreMeasure& first = m_measures[std::size_t(firstMeasure)];
    const bool meterChanged =
        firstMeasure > 0 &&
        (first.numerator != m_measures[std::size_t(firstMeasure - 1)].numerator ||
         first.denominator != m_measures[std::size_t(firstMeasure - 1)].denominator);
    // The meter is repeated only where it differs from the measure before, but the key signature
    // goes on every system.
    const bool meter = firstSystem || meterChanged;
    const qreal indent = m_rect.left() + m_m.naturalWidth;
    StaffRowFrame frame;
    // With widths of 30 for the clef and 10 for a sharp and a natural, three flats put the notes
    // 30 + 30 + 20 = 80 right of the indent. A 12/8 meter with digits 12 wide adds 24 + 10.
    frame.noteAreaX =
        indent + m_m.trebleWidth + std::abs(first.key) * m_m.sharpWidth + 2 * m_m.naturalWidth;
    if (meter)
        frame.noteAreaX += m_m.digitWidth * (first.numerator > 9 || first.denominator > 9 ? 2 : 1) +
                           m_m.naturalWidth;
    frame.originTick = m_song->MeasureToTick(DWORD(firstMeasure));
    frame.scale = m_pages[std::size_t(page)].scale[std::size_t(system)];
    frame.padding = m_padding;
    frame.rightEdge = m_rect.right();
    frame.lastMeasure = lastMeasure;
    frame.printing = true;
    frame.key = first.key;
    frame.numerator = first.numerator;
    frame.denominator = first.denominator;
    // Exclusive: a note or syllable on this tick belongs to the next system.
    const long endTick = m_song->MeasureToTick(DWORD(lastMeasure + 1));

    PainterCanvas canvas(painter, *m_font, m_smallFont);
    StaffLayout staves(m_song, m_view.Spelling(), m_m,
                       QFontMetricsF(m_smallFont, painter.device()));
    painter.setPen(QPen(Qt::black, 0));
    const QFontMetricsF small(m_smallFont, painter.device());
    qreal systemTop = -1, systemBottom = 0;
    bool firstTrack = true;
    for (int t = 0; t < 256; ++t) {
        const tagSTAFFTRACK settings = m_view.TrackSettings(t);
        const CNotation::TrackLists& lists = m_view.Notation().Lists(t);
        if (!settings.shown || settings.lyric || (lists.upper.empty() && lists.lower.empty()))
            continue;
        QString label;
        if (firstSystem) {
            label = m_view.TrackLabel(t);
        } else if (firstTrack) {
            label = QString::number(firstMeasure + 1);
        }
        painter.setFont(m_smallFont);
        painter.drawText(QPointF(indent, y - m_m.s() - small.descent()), label);
        frame.origins = {qreal(y), y + 3 * m_m.u};
        // The top line of the lower staff, down to which the upper staff's bar lines of a grand
        // staff run.
        frame.lowerTop = y + 3 * m_m.u + m_m.ascent - m_m.u;
        frame.grand = lists.staffCount == 2;
        frame.kind = settings.kind;
        frame.measureNumbers = firstTrack;
        PrintStaves(painter, canvas, staves, frame, lists, meter, endTick);
        if (systemTop < 0)
            systemTop = y + m_m.ascent - m_m.u;
        systemBottom = frame.origins[frame.grand ? 1 : 0] + m_m.ascent;
        const int rowBottom = y + m_rowStep + (frame.grand ? int(3 * m_m.u) : 0);
        y = rowBottom + rowExtra;
        // This has to follow PrintStaves for the same track directly, since TickX answers from the
        // staff placed last and the next track would replace its measure map.
        if (t == m_lyricFollows) {
            // Right under the staff; the rows' share of the spare height goes below the lyrics.
            PrintLyrics(painter, staves, frame.originTick, endTick, rowBottom);
            y += m_lyricHeight;
        }
        firstTrack = false;
    }
    if (systemTop >= 0)
        painter.drawLine(QPointF(m_rect.left(), systemTop), QPointF(m_rect.left(), systemBottom));
    return y;
}

void ScorePrinter::PrintStaves(QPainter& painter, ScoreCanvas& canvas, StaffLayout& staves,
                               const StaffRowFrame& frame, const CNotation::TrackLists& lists,
                               bool meter, long endTick) const {
    const qreal left = m_rect.left(), right = m_rect.right();
    const qreal indent = left + m_m.naturalWidth;
    const int count = frame.grand ? 2 : 1;
    for (int staff = 0; staff < count; ++staff) {
        const qreal Y = frame.origins[std::size_t(staff)];
        staves.PlaceHeader(Y, frame.Clef(staff), left, right, indent, frame.key, frame.numerator,
                           frame.denominator, meter);
        const std::vector<tagNOTATIONITEM>& items = staff == 0 ? lists.upper : lists.lower;
        // Both searches need the items sorted by start. The range found is half open, while
        // PlaceItems takes an inclusive last index, hence the - 1 below.
        const auto from = std::lower_bound(items.begin(), items.end(), frame.originTick,
                                           [](const auto& i, long v) { return i.start < v; });
        const auto to = std::lower_bound(items.begin(), items.end(), endTick,
                                         [](const auto& i, long v) { return i.start < v; });
        if (to > from)
            staves.PlaceItems(items, int(from - items.begin()), int(to - items.begin()) - 1,
                              frame.Staff(staff));
        PaintMarks(staves.TakeMarks(), canvas);
        painter.setPen(QPen(Qt::black, 0));
        painter.drawLine(QPointF(right, Y + m_m.ascent - m_m.u), QPointF(right, Y + m_m.ascent));
    }
    if (frame.grand) {
        const qreal y = frame.origins[0], s = m_m.s();
        // The brace is a bar half a line spacing wide, from the upper staff's top line to the
        // lower staff's bottom line: four staff units in all.
        painter.fillRect(QRectF(left - s, y + m_m.ascent - m_m.u, s / 2, 3 * m_m.u + m_m.u),
                         Qt::black);
        painter.drawLine(QPointF(right, y + m_m.ascent - m_m.u),
                         QPointF(right, y + 3 * m_m.u + m_m.ascent));
    }
}

void ScorePrinter::PrintLyrics(QPainter& painter, const StaffLayout& staves, long firstTick,
                               long endTick, int y) const {
    CTrack* track = m_song->GetTrack(m_view.m_lyricTrack);
    const tagEVENT* events = track ? track->GetEvents(1) : nullptr;
    const long count = track ? track->GetNumEvents() : 0;
    if (events == nullptr || count <= 0)
        return;
    painter.setFont(m_smallFont);
    painter.setPen(Qt::black);
    painter.setBackgroundMode(Qt::TransparentMode);
    const qreal ascent = QFontMetricsF(m_smallFont, painter.device()).ascent();
    // Relies on events in tick order; the loop then ends at the first event of the next system.
    const tagEVENT* from = std::lower_bound(events, events + count, firstTick,
                                            [](const tagEVENT& e, long t) { return e.tick < t; });
    for (const tagEVENT* e = from; e < events + count && e->tick < endTick; ++e) {
        if (e->type != EVT_LYRIC)
            continue;
        char text[256] = {}; // a syllable is at most 255 bytes
        track->GetLyric(e, text);
        // Under its note: the x the staff just printed gives that tick.
        painter.drawText(QPointF(staves.TickX(e->tick), y + ascent),
                         platform::SongTextToString(text));
    }
}

// The view is sized and given its song before its initial update, and it outlives the temporary
// printer that refers to it. A page with only the too-small message still counts as success.
bool PrintSongScore(CMusic* song, const QString& target, const QString& tooSmallText) {
    std::unique_ptr<QPrinter> printer = MakePrinter(target);
    if (!printer || !song)
        return false;
    // A view that is never shown holds the notation and the settings the score prints with.
    CStaffView view;
    view.resize(2000, 2000);
    view.SetMusic(song);
    view.OnInitialUpdate();
    return ScorePrinter(view).Print(*printer, tooSmallText) > 0;
}
