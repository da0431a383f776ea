/*
 * Lays the shown tracks of a song out as score rows and converts between view coordinates and
 * ticks or keys. A document update refreshes the timebase, the lyric track and the scroll
 * position, has the notation lists rebuilt, and from these the rows are stacked from the current
 * track downwards. The current track and the scroll row describe the same position and are kept in
 * step, whichever of the two changes. Vertical conversions read the row list and horizontal ones
 * the measure map, so both depend on a finished layout. While the view is too small the notation
 * build is put off, and a later resize makes up for it.
 */
#include "editors/score/CStaffView.h"

#include "editors/score/CLyricEdit.h"
#include "editors/score/ScorePrinter.h"

#include "shell/CEditToolBar.h"
#include "shell/CMusicFrame.h"
#include "shell/COstraDoc.h"
#include "shell/CSequencerApp.h"
#include "shell/ProgramHelp.h"

#include <seqcore/CMusic.h>
#include <seqcore/CTrack.h>

#include "platform/MessageBox.h"
#include "platform/ResourceBundle.h"

#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

namespace {

// Hints of the document's updates that the score answers, besides those of the document.
constexpr LPARAM HINT_TRACK_LIST = -4;
// Negative like the track list hint, because OnUpdate reads hints 0..255 as track numbers.
constexpr LPARAM HINT_LYRIC_ROW = -5;

} // namespace

void CStaffView::Install() {
    CLyricEdit::Register();
    InstallPaneMaker(PaneKind::STAFF,
                     [](QWidget* parent) -> SongPane* { return new CStaffView(parent); });
    // Printing takes the song from the window's document, so it needs no open score view.
    CSequencerApp::SetPrintHook([](CMusicFrame* window, const QString& target) {
        COstraDoc* document = window->GetDocument();
        const bool printed = PrintSongScore(document->GetMusic(), target,
                                            document->Strings().LoadString(IDS_PAGE_TOO_SMALL));
        if (!printed)
            std::fprintf(stderr, "Velotta: the score could not be printed to \"%s\".\n",
                         qPrintable(target));
        return printed;
    });
}

CStaffView::CStaffView(QWidget* parent)
    : CNoteEditorView<StaffPane>(parent), m_spelling(NoteSpelling::BuildDrawingTable()) {
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // Qt no longer clears the background before a paint event, so painting must cover the whole
    // view.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_scroll = new QScrollBar(Qt::Vertical, this);
    // Scroll positions are row numbers counted from 1 over the shown staves, not track numbers.
    m_scroll->setRange(1, 1);
    connect(m_scroll, &QScrollBar::valueChanged, this, [this](int value) {
        // A value equal to the current row needs no new layout, only a repaint.
        if (value != m_scrollRow)
            SyncTrackAndRow(1, value);
        update();
    });
    CreateMusicFont();
}

CStaffView::~CStaffView() = default;

// Resets the settings of all 256 tracks, so earlier staff kinds and split keys are lost. The lyric
// track is marked before the staff kinds are chosen, because that choice skips it. With a null
// song no track is shown, which also keeps ChooseStaffKinds from touching the song.
void CStaffView::SetMusic(CMusic* song) {
    m_song = song;
    m_notation.SetSong(song);
    m_lyricTrack = song ? song->GetLyricTrack() : -2;
    for (int t = 0; t < 256; ++t) {
        tagSTAFFTRACK settings;
        settings.shown = song && song->GetTrack(t) != nullptr ? 1 : 0;
        SetTrackSettings(t, settings);
    }
    if (m_lyricTrack >= 0) {
        tagSTAFFTRACK lyric = TrackSettings(m_lyricTrack);
        lyric.lyric = 1;
        SetTrackSettings(m_lyricTrack, lyric);
        CreateLyricStrip(m_lyricTrack);
    }
    ChooseStaffKinds();
}

void CStaffView::CreateLyricStrip(int track) {
    m_lyricTrack = short(track);
    if (!m_strip) {
        m_strip = new CLyricEdit(this);
        // Parks the new strip outside the view, so that it does not appear in the corner before it
        // is given a place.
        m_strip->setGeometry(-3000, -3000, 1, 1);
        m_strip->SetChangeCallback([this] { OnLyricChanged(); });
    }
    m_strip->SetMusic(m_song);
    m_strip->SetTracks(m_lyricTrack, 0, m_startTick);
}

void CStaffView::SetLyricTracks(short lyricTrack, short noteTrack, long startTick) {
    if (m_strip)
        m_strip->SetTracks(lyricTrack, noteTrack, startTick);
}

// The strip changed the lyric: the other views hear of the lyric track, the strip gets its
// tracks again.
void CStaffView::OnLyricChanged() {
    m_lyricTrack = m_song->GetLyricTrack();
    if (platform::Document* document = GetDocument())
        document->UpdateAllViews(this, m_lyricTrack, nullptr);
    // A negative m_stripAfter means that the strip is tied to no particular staff and works with
    // the current track.
    if (m_strip)
        m_strip->SetTracks(m_lyricTrack, short(m_stripAfter < 0 ? m_currentTrack : m_stripAfter),
                           m_startTick);
}

bool CStaffView::OnCmdMsg(UINT id, platform::CommandUI* ui) {
    constexpr UINT ID_LYRIC_SYNC = 32788;
    if (OnPrintCommand(id, ui) || OnViewHelpCommand(this, id, ui, help::Score))
        return true;
    if (id != ID_LYRIC_SYNC || !m_strip)
        return false;
    // A null ui means that the command is to be carried out. A query for its state returns false
    // and so counts as not handled here.
    if (ui == nullptr)
        m_strip->AutoTiming();
    return ui == nullptr;
}

// Returns a copy, so a change takes effect only through SetTrackSettings. The records lie in a
// plain byte array, 16 bytes each, and the index is masked to 0..255: track 256 would read track
// 0.
tagSTAFFTRACK CStaffView::TrackSettings(int track) const {
    tagSTAFFTRACK settings;
    std::memcpy(&settings, m_trackSettings.data() + std::size_t(track & 0xFF) * 16, 16);
    return settings;
}

void CStaffView::SetTrackSettings(int track, const tagSTAFFTRACK& settings) {
    std::memcpy(m_trackSettings.data() + std::size_t(track & 0xFF) * 16, &settings, 16);
}

void CStaffView::ChooseStaffKinds() {
    for (int t = 0; t < 256; ++t) {
        tagSTAFFTRACK settings = TrackSettings(t);
        // A hidden track counts as empty and, like the lyric track, keeps the kind it has.
        const long count = settings.shown ? m_song->GetNumEvents(BYTE(t)) : 0;
        if (count <= 0 || settings.lyric)
            continue;
        const tagEVENT* events = m_song->GetEvents(BYTE(t));
        long low = 0, high = 0;
        for (long i = 0; i < count; ++i)
            if (CTrack::IsNote(events[i]))
                ((events[i].msg >> 8 & 0x7F) < 60 ? low : high) += 1;
        // The smaller group of notes, split at key 60, needs about a tenth of the larger one to
        // earn a second staff. With 50 high notes, 5 low ones give 0.1 and a grand staff, while 4
        // give 0.08 and a treble staff. Equal counts, including no notes at all, give a grand
        // staff.
        if (high > low)
            settings.kind =
                double(low) / double(high) >= 0.09999999999999998 ? STAFF_GRAND : STAFF_TREBLE;
        else if (low > high)
            settings.kind =
                double(high) / double(low) >= 0.09999999999999998 ? STAFF_GRAND : STAFF_BASS;
        else
            settings.kind = STAFF_GRAND;
        SetTrackSettings(t, settings);
    }
}

void CStaffView::CreateMusicFont() {
    const int dpi = logicalDpiY() > 0 ? logicalDpiY() : 96;
    m_font = std::make_unique<MusicFont>(MusicFont::PixelSize(m_pointSize, dpi));
    // An invalid font leaves the old metrics in place; LayoutRows then produces no rows.
    if (m_font->IsValid())
        m_metrics = StaffMetrics::From(*m_font);
}

// The lyric track is tested by flag and by number, because OnLyricChanged sets the number without
// touching the flags, which OnUpdate brings up to date.
bool CStaffView::IsShownStaff(int track) const {
    const tagSTAFFTRACK s = TrackSettings(track);
    return s.shown && !s.lyric && track != m_lyricTrack;
}

int CStaffView::CountShownTracks() const {
    int n = 0;
    for (int t = 0; t < 256; ++t)
        n += IsShownStaff(t);
    return n;
}

// Prefers the track itself, then the next shown one above it in number, then the nearest below. If
// no staff is shown, the clamped input comes back, so the result alone does not prove that the
// track is visible.
int CStaffView::FindStaffTrack(int track) {
    track = std::clamp(track, 0, 255);
    if (IsShownStaff(track))
        return track;
    for (int t = track + 1; t < 256; ++t)
        if (IsShownStaff(t))
            return t;
    for (int t = track - 1; t >= 0; --t)
        if (IsShownStaff(t))
            return t;
    return track;
}

// Mode 0 takes a track and derives the scroll row; any other mode takes a row and derives the
// current track. With tracks 1, 3 and 4 shown, mode 0 with track 3 gives row 2, and mode 1 with
// row 3 gives track 4. Mode 0 leaves m_currentTrack alone, so the caller sets it first.
void CStaffView::SyncTrackAndRow(int mode, int value) {
    const int shown = CountShownTracks();
    if (mode == 0) {
        int n = 0;
        for (int t = 0; t <= std::clamp(value, 0, 255); ++t)
            n += IsShownStaff(t);
        m_scrollRow = std::max(n, 1);
    } else {
        m_scrollRow = std::clamp(value, 1, std::max(shown, 1));
        int n = 0;
        for (int t = 0; t < 256; ++t)
            if (IsShownStaff(t) && ++n == m_scrollRow) {
                m_currentTrack = FindStaffTrack(t);
                break;
            }
    }
    LayoutRows();
}

void CStaffView::SetVerticalScroll() {
    // Shrinking the range can clamp the bar's value and emit valueChanged. Without the blocker
    // that clamped value would overwrite m_scrollRow and move the current track before setValue
    // runs.
    const QSignalBlocker block(m_scroll);
    m_scroll->setRange(1, std::max(CountShownTracks(), 1));
    m_scroll->setValue(m_scrollRow);
}

int CStaffView::ScoreGrid() const {
    return m_editToolBar ? std::clamp(m_editToolBar->GetGridIndex(), 0, 3) : 3;
}

bool CStaffView::FillIn() const {
    return m_editToolBar && m_editToolBar->IsFillIn();
}

void CStaffView::OnInitialUpdate() {
    if (m_song == nullptr)
        if (auto* document = dynamic_cast<COstraDoc*>(GetDocument()))
            SetMusic(document->GetMusic());
    OnUpdate(nullptr, HINT_ALL, nullptr);
    SetZoom(m_zoom);
    LayoutRows();
}

// A hint is a track number 0..255 or one of the named values; others are ignored. The track list
// hint stops after the tool bar, a selection hint stops after a repaint, and the rest go on to the
// notation.
void CStaffView::OnUpdate(platform::View* sender, LPARAM hint, void*) {
    if (!m_song)
        return;
    const bool trackHint = hint >= 0 && hint <= 255;
    if (!trackHint && hint != HINT_ALL && hint != HINT_SELECTION && hint != HINT_TRACK_LIST &&
        hint != HINT_LYRIC_ROW)
        return;
    if ((hint == HINT_TRACK_LIST || hint == HINT_ALL) && m_editToolBar)
        m_editToolBar->RefreshTrackList(0, 0, 0);
    if (hint == HINT_TRACK_LIST)
        return;
    // At least 1, so that tick arithmetic never works with a zero timebase.
    m_c = std::max<long>(m_song->GetTimebase(), 1);
    m_timebase = m_c;
    m_lyricTrack = m_song->GetLyricTrack();
    // The value -2 stands for a song without a lyric track, so the strip has nothing to edit and
    // goes.
    if (m_lyricTrack == -2) {
        delete m_strip;
        m_strip = nullptr;
    } else if (!m_strip && TrackSettings(m_lyricTrack).shown) {
        CreateLyricStrip(m_lyricTrack);
    }
    // Sets the flag on all tracks, not just the new lyric track, so that a former lyric track
    // becomes a staff again.
    for (int t = 0; t < 256; ++t) {
        tagSTAFFTRACK s = TrackSettings(t);
        s.lyric = t == m_lyricTrack ? 1 : 0;
        SetTrackSettings(t, s);
    }
    if (CountShownTracks() == 0) {
        m_rows.clear();
        update();
        // A song without tracks shows an empty score; one whose tracks are all hidden has no
        // score to show, and its edit window closes.
        if (m_song->GetNumTracks() > 0)
            CloseForNoTrack();
        return;
    }
    m_scrollRow = 1;
    // The current track may have been hidden since the last update. It is moved to a shown one
    // first, then the row is derived from it, and the scroll bar follows last.
    m_currentTrack = FindStaffTrack(m_currentTrack);
    SyncTrackAndRow(0, m_currentTrack);
    SetVerticalScroll();
    if (hint == HINT_SELECTION) {
        if (sender != this)
            update();
        return;
    }
    // Puts the strip below the staff that is current now; m_stripAfter keeps that place when the
    // user scrolls on.
    if (hint == HINT_LYRIC_ROW && m_strip) {
        m_stripAfter = short(m_currentTrack);
        m_strip->SetTracks(m_lyricTrack, 0, -1);
        m_strip->SetMarksAndEditing(1, 0);
        m_strip->ShowFrames(1);
    }
    if (m_strip) {
        m_strip->SetTracks(m_lyricTrack, short(m_stripAfter < 0 ? m_currentTrack : m_stripAfter),
                           m_startTick);
        m_strip->SetZoom(m_zoom);
    }
    // A negative hint rebuilds all shown staves, a track number only that one. A change in a
    // hidden track costs no rebuild.
    if (hint < 0 || IsShownStaff(int(hint))) {
        if (LargeEnough()) {
            RebuildNotation(int(hint), -1);
            m_built = true;
        } else {
            m_built = false;
        }
    }
}

void CStaffView::CloseForNoTrack() {
    if (COstraDoc* document = GetOstraDoc())
        platform::MessageBox(this, document->Strings(), IDS_NO_TRACK_SHOWN, 0,
                             MB_OK | MB_ICONERROR);
    // The close is queued because this runs inside the window's own update; closing at once could
    // destroy the view while it is still on the call stack.
    if (auto* window = dynamic_cast<QWidget*>(m_editWindow))
        QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
}

// A negative track rebuilds all shown staves, and a startTick of -1 keeps the present start. Lists
// of tracks that are no longer shown are freed in either case.
void CStaffView::RebuildNotation(int track, long startTick) {
    if (startTick != -1)
        m_startTick = startTick;
    if (!m_song || m_song->GetNumTracks() == 0)
        return;
    for (int t = 0; t < 256; ++t)
        if (!IsShownStaff(t))
            m_notation.FreeTrack(t);
    const long end = m_song->GetTotalTS();
    // A staff whose items cannot be allocated is told and stays empty.
    auto build = [&](int t) {
        const tagSTAFFTRACK s = TrackSettings(t);
        try {
            m_notation.BuildTrack(m_song->GetEvents(BYTE(t)), m_song->GetNumEvents(BYTE(t)), m_c,
                                  m_song->TickPerMeasure(m_startTick), end, ScoreGrid(),
                                  FillIn() ? 1 : 0, s.kind, t, s.splitKey);
        } catch (const std::bad_alloc&) {
            // Drops whatever was built before memory ran out. LayoutRows skips a staff with empty
            // lists, so no half-built staff is laid out.
            m_notation.FreeTrack(t);
            if (COstraDoc* document = GetOstraDoc())
                platform::MessageBox(this, document->Strings(), IDS_NO_MEMORY_FOR_STAFF);
        }
    };
    // Event numbers of a rebuilt track may have moved: its lit notes go out.
    std::erase_if(m_highlights,
                  [track](const Highlight& h) { return track < 0 || h.track == track; });
    if (track < 0) {
        for (int t = 0; t < 256; ++t)
            if (IsShownStaff(t))
                build(t);
    } else if (IsShownStaff(track)) {
        build(track);
    }
    LayoutRows();
    update();
}

int CStaffView::KeyAt(long tick) const {
    if (!m_song || m_song->GetNumTracks() == 0)
        return 0;
    const tagKEYSIGNATURE* key = m_song->TickToKey(tick);
    return key ? key->sharpsFlats : 0;
}

// Lays the rows out without a height limit to measure them, then again for the real height, so
// m_rows ends as it was. The measure starts at the current track, not at the first one.
int CStaffView::WholeSystemHeight() {
    LayoutRows(std::numeric_limits<int>::max());
    const int whole = m_rows.empty() ? 0 : m_rows.back().rowBottom;
    LayoutRows();
    return whole;
}

// Stacks rows from the current track down until one passes the limit; a negative limit means the
// view's height. A shown track with empty lists gets no row.
void CStaffView::LayoutRows(int limit) {
    if (limit < 0)
        limit = height();
    m_rows.clear();
    if (!m_font || !m_font->IsValid() || !m_song)
        return;
    const int u = int(m_metrics.u);
    const int leading = int(m_font->InternalLeading());
    const int ascent = int(m_metrics.ascent);
    // The distance from one single staff to the next; what exceeds the staff height u is shared
    // above and below. With u = 40 and leading = 10, step is 70 and spare 30, so a row ends 15
    // below its staff, exactly where the next row begins.
    const int step = (3 * u + 2 * leading) / 2;
    const int spare = step - u;
    const qreal s = m_metrics.s(), h = m_metrics.u / 8;
    const int key = KeyAt(m_startTick);
    const SpellingRow& row = NoteSpelling::Row(m_spelling, key);
    int y = u;
    for (int t = std::clamp(m_currentTrack, 0, 255); t < 256; ++t) {
        const CNotation::TrackLists& lists = m_notation.Lists(t);
        if (!IsShownStaff(t) || (lists.upper.empty() && lists.lower.empty()))
            continue;
        tagSTAFFROW r;
        r.kind = lists.staffCount == 2 ? STAFF_GRAND : TrackSettings(t).kind;
        r.track = t;
        r.origin = r.origin2 = y;
        r.top = r.top2 = y + ascent - u;
        r.bottom = r.bottom2 = y + ascent;
        r.rowTop = m_rows.empty() ? 0 : r.top - spare / 2;
        if (r.kind == STAFF_GRAND) {
            r.origin2 = y + 3 * u;
            r.top2 = r.top + 3 * u;
            r.bottom2 = r.bottom + 3 * u;
            const int split = row[std::size_t(std::clamp(TrackSettings(t).splitKey, 0, 127))].step;
            // Bounds the zone between the two staves of a grand staff. RowFromY counts it as
            // outside the note area, and PitchFromY answers it with the split key.
            r.splitUpper = int(std::ceil(r.bottom + s - split * h));
            r.splitLower = int(std::floor(r.top2 - s - split * h));
            y += step + 3 * u;
        } else {
            y += step;
        }
        r.rowBottom = r.bottom2 + spare / 2;
        m_rows.push_back(r);
        // The row that crosses the limit is kept, so a partly visible staff is still laid out.
        if (r.rowBottom > limit)
            break;
        // Without a fixed place the strip follows the first row laid out. It takes a row of its
        // own and pushes later staves down by its height.
        const int after = m_stripAfter < 0 ? m_rows.front().track : m_stripAfter;
        if (m_strip && t == after && m_lyricTrack >= 0 && TrackSettings(m_lyricTrack).shown) {
            tagSTAFFROW strip;
            const int b = r.rowBottom;
            strip.origin = strip.top = strip.top2 = strip.rowTop = b;
            strip.origin2 = strip.bottom = strip.bottom2 = strip.rowBottom =
                b + CLyricEdit::kHeight;
            strip.track = m_lyricTrack;
            strip.lyricRow = 1;
            m_rows.push_back(strip);
            y += CLyricEdit::kHeight;
        }
    }
    const int firstRowBottom = m_rows.empty() ? 0 : m_rows.front().rowBottom;
    // The first row's height is the view's minimum height. The layout system is told only when it
    // changes, since a resize leads back here.
    if (firstRowBottom != m_firstRowBottom) {
        m_firstRowBottom = firstRowBottom;
        updateGeometry();
    }
    LayOutStaves();
}

QSize CStaffView::minimumSizeHint() const {
    return {0, m_firstRowBottom};
}

// The lyric strip's row also carries a track number but is no staff, so it is passed over.
int CStaffView::RowOfTrack(int track) const {
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].track == track && !m_rows[i].lyricRow)
            return int(i);
    return -1;
}

// Returns a track number, not a row index, or -1 without rows. Above the view the first row
// answers and below the rows the last, both with inNoteArea false. The lyric strip's row gives the
// lyric track, also outside the note area.
int CStaffView::RowFromY(int y, int& staff, bool& inNoteArea) const {
    staff = 0;
    inNoteArea = false;
    if (m_rows.empty())
        return -1;
    const tagSTAFFROW* found = &m_rows.back();
    if (y < 0)
        found = &m_rows.front();
    else
        for (const tagSTAFFROW& r : m_rows)
            if (y >= r.rowTop && y <= r.rowBottom) {
                found = &r;
                break;
            }
    inNoteArea = !found->lyricRow && y >= 0 && y < found->rowBottom;
    if (found->kind == STAFF_GRAND) {
        if (y >= found->splitLower)
            staff = 1;
        else if (y >= found->splitUpper)
            inNoteArea = false;
    }
    return found->track;
}

long CStaffView::GetRightTick() const {
    // A timebase unit takes a quarter of the zoom in pixels, and one extra unit is added at the
    // right. With m_c = 120, zoom 80 and 400 pixels of note area this is 120 + 120 * 400 * 4 / 80
    // = 2520 ticks after the start.
    return m_startTick + m_c + m_c * (width() - m_noteAreaX) * 4 / std::max(m_zoom, 1);
}

// Ticks outside the visible range stick to the edges of the note area. Inside, each bar is linear
// between the end of its header and its right end, so bars may differ in scale.
int CStaffView::XFromTick(long tick) const {
    if (tick < m_startTick)
        return m_noteAreaX;
    if (tick > GetRightTick())
        return width();
    for (const MeasureMapEntry& e : m_map) {
        if (tick < e.firstTick || tick > e.lastTick)
            continue;
        const qreal span = std::max<long>(e.lastTick - e.firstTick, 1);
        return int(e.barX + e.headerWidth +
                   qreal(tick - e.firstTick) / span * (e.endX - e.barX - e.headerWidth));
    }
    // No bar in the map covers the tick, so the position lies just outside the view.
    return width() + 2;
}

// Moves a tick right by a padding that fades out over the bar, which leaves room after the bar
// line. With padding 12 and a bar of 480 ticks, offset 0 becomes 12 and offset 240 becomes 246.
long CStaffView::PaddedTick(long tick) const {
    const long m = m_song->MeasureToTick(m_song->TickToMeasure(tick));
    const long L = std::max<long>(m_song->TickPerMeasure(tick), 1);
    return tick + Padding() - Padding() * (tick - m) / L;
}

long CStaffView::TickFromX(int x) const {
    if (!m_mapValid || m_map.empty())
        return 0;
    if (x < 0)
        return m_startTick;
    if (x > width())
        return GetRightTick();
    const MeasureMapEntry* e = &m_map.back();
    for (const MeasureMapEntry& entry : m_map)
        if (x >= entry.barX && x <= entry.endX) {
            e = &entry;
            break;
        }
    // A point on the clef or signature part of a bar counts as the bar's first tick.
    if (x < e->barX + e->headerWidth)
        return e->firstTick;
    const qreal width = std::max<qreal>(e->endX - e->barX - e->headerWidth, 1);
    const long t = e->firstTick +
                   long((x - e->barX - e->headerWidth) / width * qreal(e->lastTick - e->firstTick));
    // Take the start padding out again.
    const long m = m_song->MeasureToTick(m_song->TickToMeasure(t));
    const long L = std::max<long>(m_song->TickPerMeasure(t), 1);
    const long P = Padding();
    // Undoes PaddedTick within integer rounding: with padding 12 and a bar of 480, offset 246
    // gives 246 - 12 + 6 = 240. Offsets inside the padding would turn negative that way, so they
    // are pressed onto the bar's start instead.
    return t - m < P ? m + P * (t - m) / L : t - P + P * (t - m) / L;
}

int CStaffView::PitchFromY(int track, int y, int key) const {
    const int index = RowOfTrack(track);
    if (index < 0)
        return 0;
    const tagSTAFFROW& r = m_rows[std::size_t(index)];
    const qreal h = m_metrics.u / 8, s = m_metrics.s();
    int bottom = r.bottom;
    int offset = r.kind == STAFF_BASS ? 12 : 0;
    if (r.kind == STAFF_GRAND) {
        if (y > r.splitLower)
            bottom = r.bottom2, offset = 12;
        else if (y >= r.splitUpper)
            return TrackSettings(track).splitKey;
    }
    // One staff step is h pixels high, and the added h / 2 makes the nearest step win rather than
    // the one below.
    const int step = int((h / 2 + bottom + s - y) / h) - offset;
    const SpellingRow& row = NoteSpelling::Row(m_spelling, key);
    for (int note = 0; note < 128; ++note) {
        if (row[std::size_t(note)].step == step && row[std::size_t(note)].code == ACC_NONE)
            return note;
        // The step was passed without a key that is written there without an accidental, so the
        // key just before the next step is taken.
        if (row[std::size_t(note)].step > step)
            return std::max(note - 1, 0);
    }
    return 127;
}

int CStaffView::YFromPitch(int track, int pitch, int key) const {
    const int index = RowOfTrack(track);
    // A track without a row is placed out of sight: below the view if it comes after the current
    // track, otherwise above it.
    if (index < 0)
        return track > m_currentTrack ? height() + 5 : -5;
    const tagSTAFFROW& r = m_rows[std::size_t(index)];
    const qreal h = m_metrics.u / 8, s = m_metrics.s();
    const SpellingRow& row = NoteSpelling::Row(m_spelling, key);
    auto stepOf = [&](int p) { return row[std::size_t(std::clamp(p, 0, 127))].step; };
    if (r.kind == STAFF_BASS)
        return int(r.bottom + s - stepOf(pitch + 20) * h);
    if (r.kind == STAFF_GRAND && pitch < TrackSettings(track).splitKey)
        return int(r.bottom2 + s - stepOf(pitch + 20) * h);
    return int(r.bottom + s - stepOf(pitch) * h);
}

// Counts the grid from the start of the bar, so it starts afresh in each one. Grids 0 to 2 round
// an exact half up, the finest one down: with m_c = 96 its unit is 12, and a rest of 6 goes down
// while 7 goes up. Rounding up near the end of a bar can reach the next bar.
long CStaffView::SnapTick(long tick, int grid) const {
    const long m = m_song->MeasureToTick(m_song->TickToMeasure(tick));
    const long c = m_c;
    const long unit = grid == 0 ? c : grid == 1 ? c / 2 : grid == 2 ? c / 4 : c / 8;
    const long offset = tick - m;
    const long r = offset % std::max<long>(unit, 1);
    const bool up = grid == 3 || grid > 3 ? r > c / 16 : r >= unit / 2;
    return m + offset - r + (up ? unit : 0);
}

void CStaffView::Repaint() {
    LayoutRows();
    update();
}

void CStaffView::SetStartTick(long tick) {
    if (tick == m_startTick)
        return;
    m_startTick = tick;
    if (m_strip)
        m_strip->SetStartTick(tick);
    // The key signature at the start tick affects where a grand staff is split, so the rows are
    // laid out again. The notation lists stay as they are.
    LayoutRows();
    repaint();
}

void CStaffView::SetZoom(int zoom) {
    m_zoom = zoom;
    if (m_strip)
        m_strip->SetZoom(zoom);
    // Zoom changes horizontal distances only, so the rows are kept.
    LayOutStaves();
    repaint();
}

void CStaffView::resizeEvent(QResizeEvent*) {
    const int bar = m_scroll->sizeHint().width();
    m_scroll->setGeometry(width() - bar, 0, bar, height());
    // Makes up for a build that OnUpdate put off because the view was too small.
    if (LargeEnough() && !m_built && m_song) {
        OnUpdate(nullptr, HINT_ALL, nullptr);
    }
    LayoutRows();
}
