/*
 * Sets up the piano roll pane, maps keys to rows and ticks to columns, and finds the notes under a
 * point. The constructor puts in defaults, which OnInitialUpdate replaces with the document's
 * settings. The rows hang on m_topKey, the key of the top row, and m_visibleRows, which
 * resizeEvent derives from the height; code that moves m_topKey follows with SetKeyScroll so that
 * the scroll bar agrees. Searches through the track rely on events sorted by tick: they begin at
 * FindFirstVisibleEvent and stop at the first event past their range.
 */
#include "CPRollView.h"

#include "rOstraIds.h"

#include "common/ConfigSettings.h"
#include "common/PrintDialogs.h"
#include "common/ProgramHelp.h"
#include "toolbars/CEditToolBar.h"

#include "platform/ResourceBundle.h"
#include "seqcore/CTrack.h"
#include "seqcore/MusicCallback.h"

#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.1415926535;
constexpr int kStickLength = 30;

} // namespace

// Moves each component the fraction |amount|/255 of its way to 255 or to 0. A component of 100
// becomes 53 at -120 and 209 at 180.
COLORREF ShadeColor(COLORREF color, int amount) {
    amount = std::clamp(amount, -255, 255);
    if (amount == 0)
        return color;
    // This is 1/255.
    constexpr float f = 0.003921569f;
    COLORREF result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int c = int((color >> shift) & 0xFF);
        int shaded;
        if (amount > 0)
            shaded = std::min(255, c + int(float(255 - c) * f * float(amount)));
        else
            shaded = std::max(0, c - int(float(c) * f * float(-amount)));
        result |= COLORREF(shaded) << shift;
    }
    return result;
}

CPRollView::CPRollView(QWidget* parent) : CNoteEditorView(parent) {
    m_keyHeight = 12;
    m_topKey = 60;
    m_displayFlag = 0;
    m_tip.Create(150, 100, 1, 1, 0, 0x000000, 0xC0FFFF);
    m_flashTimer.setInterval(kFlashPhase);
    connect(&m_flashTimer, &QTimer::timeout, this, [this] {
        // Counted from 0 at 100 ms a phase, the sixth timeout ends the flash; the update below
        // then also wipes the last outline.
        if (++m_flashPhase >= kFlashPhases) {
            m_flashTimer.stop();
            m_flash.clear();
        }
        update();
    });
    // Default colours run from cyan on channel 0 to red on channel 15 and hold until
    // OnInitialUpdate reads the settings.
    for (int n = 0; n < 16; ++n)
        m_channelColor[size_t(n)] =
            COLORREF(16 * n) | COLORREF(255 - 16 * n) << 8 | COLORREF(255 - 16 * n) << 16;
    // Stick offsets in whole pixels for each degree, looked up by StickEnd.
    for (int d = 0; d <= 90; ++d) {
        const double angle = d * kPi / 180.0;
        m_sin[size_t(d)] = int(kStickLength * std::sin(angle));
        m_cos[size_t(d)] = int(kStickLength * std::cos(angle));
    }
    UpdateNoteShades();
    m_labelFont = QFont(QStringLiteral("Arial"));
    m_labelFont.setPointSize(8);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // Qt no longer clears the background, so paintEvent has to cover the whole exposed area.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_keyBar = new QScrollBar(Qt::Vertical, this);
    m_keyBar->setRange(0, 127);
    // The bar counts down from key 127, so a step towards its top raises m_topKey. The lower limit
    // m_visibleRows keeps key 1 as the lowest row.
    connect(m_keyBar, &QScrollBar::actionTriggered, this, [this](int action) {
        const int step = std::min(m_visibleRows, 12);
        switch (action) {
        case QAbstractSlider::SliderSingleStepSub:
            m_topKey = std::min(127, m_topKey + 1);
            break;
        case QAbstractSlider::SliderSingleStepAdd:
            m_topKey = std::max(m_visibleRows, m_topKey - 1);
            break;
        case QAbstractSlider::SliderPageStepSub:
            m_topKey = std::min(127, m_topKey + step);
            break;
        case QAbstractSlider::SliderPageStepAdd:
            m_topKey = std::max(m_visibleRows, m_topKey - step);
            break;
        case QAbstractSlider::SliderMove:
            // At this signal sliderPosition already holds the new place, while value() is still
            // the old one.
            m_topKey = 127 - m_keyBar->sliderPosition();
            break;
        default:
            return;
        }
        update();
        // The bar applies its own position to its value after this signal, which would overwrite a
        // value set here; the queued call runs once it is done.
        QMetaObject::invokeMethod(
            this, [this] { SetKeyScroll(); }, Qt::QueuedConnection);
    });
}

CPRollView::~CPRollView() = default;

void CPRollView::Install() {
    InstallPaneMaker(PaneKind::PIANO_ROLL,
                     [](QWidget* parent) -> SongPane* { return new CPRollView(parent); });
}

bool CPRollView::OnCmdMsg(UINT id, platform::CommandUI* ui) {
    return PassPrintToScore(*this, id, ui) || OnViewHelpCommand(this, id, ui, help::PianoRoll);
}

int CPRollView::ClientRight() const {
    return width() - (m_keyBar != nullptr ? m_keyBar->width() : 0);
}

// Has to run again after a change to m_channelColor, as the two shade tables are not computed
// while drawing.
void CPRollView::UpdateNoteShades() {
    for (size_t n = 0; n < 16; ++n) {
        m_dark[n] = ShadeColor(m_channelColor[n], -120);
        m_light[n] = ShadeColor(m_channelColor[n], 180);
    }
}

CTrack* CPRollView::Track() const {
    CMusic* song = GetMusic();
    return song != nullptr ? song->GetTrack(short(m_currentTrack)) : nullptr;
}

// Sets *count in every case and returns null for a missing or empty track, so callers need test
// just the pointer.
const tagEVENT* CPRollView::Events(long* count) const {
    CTrack* track = Track();
    *count = track != nullptr ? track->GetNumEvents() : 0;
    return track != nullptr && *count > 0 ? track->GetEvents(1) : nullptr;
}

QRect CPRollView::NoteRect(const tagEVENT& event) const {
    const int key = int(static_cast<signed char>((event.msg >> 8) & 0xFF));
    const int left = TickToX(event.tick);
    // Pixels per tick: m_zoom is the width of four timebases. Zoom 240 and timebase 120 give 0.5,
    // so 60 ticks are 30 pixels wide.
    const double scale = double(m_zoom) / (4.0 * double(m_timebase));
    const int width = std::max(int(scale * double(event.duration)), int(m_minBarWidth));
    const int right = std::max(left + width, left + 1);
    // The row's first pixel line stays free between bars: a 12-pixel row holds an 11-pixel bar.
    const int top = KeyToY(key) + 1;
    const int bottom = KeyToY(key) + m_keyHeight;
    // QRect's right and bottom are inclusive: keep GDI's exclusive edges as the stored ones.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

// A top of -1 centres the key range: 24 rows give c = 52 and a top key of 75, showing 75 down to
// 52.
void CPRollView::ComputeRows(int top) {
    if (top == -1) {
        const int c = (128 - m_visibleRows) / 2;
        m_topKey = c < 0 ? 127 : 127 - c;
    } else {
        m_topKey = top;
    }
}

// A start of -1 keeps the present one; a track of -1 picks the melody track. The repaint leaves
// out the strip left of the margin.
void CPRollView::SetTrackAndStart(int track, long start) {
    if (start != -1)
        m_startTick = start;
    if (track == -1) {
        if (CMusic* song = GetMusic())
            track = song->GetMelodyTrack();
    }
    m_currentTrack = track;
    update(QRect(m_margin + 1, 0, width(), height()));
}

int CPRollView::FindFirstVisibleEvent(int track) const {
    CMusic* song = GetMusic();
    CTrack* object = song != nullptr ? song->GetTrack(short(track)) : nullptr;
    const long count = object != nullptr ? object->GetNumEvents() : 0;
    if (count <= 0)
        return 0;
    const tagEVENT* events = object->GetEvents(1);
    // A note that starts before the view may still reach into it, but by no more than the longest
    // duration in the track.
    const long bound = std::max(0L, m_startTick - object->GetMaxDuration());
    long lo = 0;
    long hi = count;
    // Ends on the last event before the bound, or on event 0, so callers must still filter. Ticks
    // 0, 100, 200, 300 with bound 250 give index 2.
    while (hi - lo > 1) {
        const long mid = (lo + hi) / 2;
        if (events[mid].tick < bound)
            lo = mid;
        else
            hi = mid;
    }
    return int(std::clamp(lo, 0L, count - 1));
}

// setValue does not raise actionTriggered, so this cannot loop back into the bar's handler.
void CPRollView::SetKeyScroll() {
    m_keyBar->setRange(0, std::max(0, 127 - m_visibleRows));
    m_keyBar->setPageStep(std::max(1, std::min(m_visibleRows, 12)));
    m_keyBar->setValue(127 - m_topKey);
}

void CPRollView::resizeEvent(QResizeEvent*) {
    const int barWidth = m_keyBar->sizeHint().width();
    m_keyBar->setGeometry(width() - barWidth, 0, barWidth, height());
    m_visibleRows = std::max(0, height() / std::max<int>(1, m_keyHeight));
    // Growing from 24 to 72 rows with top key 60 lifts the top to 72, so no row falls below key 1.
    m_topKey = std::max(m_topKey, m_visibleRows);
    SetKeyScroll();
}

void CPRollView::showEvent(QShowEvent* event) {
    CNoteEditorView<PianoRollPane>::showEvent(event);
    if (m_centreOnShow) {
        // Cleared so that later shows keep the user's scrolling.
        m_centreOnShow = false;
        ShowNotesInView();
    }
}

// Centres the rows first and moves them only if a note in the visible time falls outside. With 24
// rows and notes on keys 40 to 50 the top goes from 75 to 57. Without notes the centred rows stay.
void CPRollView::ShowNotesInView() {
    ComputeRows(-1);
    int low = 128;
    int high = -1;
    long count = 0;
    const tagEVENT* events = Events(&count);
    const long last = GetLastVisibleTick();
    for (long i = FindFirstVisibleEvent(m_currentTrack); i < count && events != nullptr; ++i) {
        const tagEVENT& e = events[i];
        if (e.tick > last)
            break;
        if (!CTrack::IsNote(e) || e.tick + e.duration < m_startTick)
            continue;
        const int key = int((e.msg >> 8) & 0x7F);
        low = std::min(low, key);
        high = std::max(high, key);
    }
    const int bottom = m_topKey - m_visibleRows + 1;
    if (high >= 0 && (high > m_topKey || low < bottom))
        m_topKey =
            std::clamp((low + high + 1) / 2 + m_visibleRows / 2, std::min(m_visibleRows, 127), 127);
    SetKeyScroll();
    update();
}

void CPRollView::ScrollKeysUp() {
    CMusic* song = GetMusic();
    if (song == nullptr || song->GetNumTracks() == 0)
        return;
    m_topKey = std::min(127, m_topKey + 1);
    SetKeyScroll();
    update();
}

void CPRollView::ScrollKeysDown() {
    CMusic* song = GetMusic();
    if (song == nullptr || song->GetNumTracks() == 0)
        return;
    m_topKey = std::max(m_visibleRows, m_topKey - 1);
    SetKeyScroll();
    update();
}

// Timebase 480 gives 480, 240, 120 or 60 for index 0 to 3, and index 2 stands in without a tool
// bar. The minimum of 1 protects the modulo in SnapTick.
long CPRollView::GridStep() const {
    const int resolution = GetEditToolBar() != nullptr ? GetEditToolBar()->GetGridIndex() : 2;
    return std::max(1L, m_timebase >> std::clamp(resolution, 0, 3));
}

long CPRollView::SnapTick(long tick) const {
    CMusic* song = GetMusic();
    if (song == nullptr)
        return tick;
    // The grid is counted from the start of the measure, not from tick 0.
    const long measure = song->MeasureToTick(song->TickToMeasure(tick));
    const long g = GridStep();
    const long r = (tick - measure) % g;
    const int resolution = GetEditToolBar() != nullptr ? GetEditToolBar()->GetGridIndex() : 2;
    // Halfway rounds up except on the finest grid. With timebase 480, r = 60 of 120 goes up, but r
    // = 30 of 60 goes down.
    const bool up = resolution == 3 ? r > m_timebase / 16 : r >= g / 2;
    return measure + (tick - measure) + (up ? g - r : -r);
}

void CPRollView::PointToKeyTick(QPoint p, int* key, long* tick) const {
    const auto k = static_cast<signed char>(m_topKey - p.y() / std::max<int>(1, m_keyHeight));
    *key = std::max(0, int(k));
    *tick = XToTick(p.x());
}

// Returns the earliest-starting note on the key that covers the tick, its end included, or -1.
// Most drags are refused before m_hitLeftHalf is reset, so the half found earlier survives them.
int CPRollView::HitTestNote(int key, long tick) {
    if (m_drag != NONE && m_drag != FREE_LINE)
        return -1;
    long count = 0;
    const tagEVENT* events = Events(&count);
    m_hitLeftHalf = false;
    if (events == nullptr)
        return -1;
    for (long i = FindFirstVisibleEvent(m_currentTrack); i < count; ++i) {
        const tagEVENT& e = events[i];
        if (e.tick > tick)
            break;
        if (e.type != 0 || (e.msg & 0xF0) != 0x90 || int((e.msg >> 8) & 0xFF) != key)
            continue;
        if (tick <= e.tick + e.duration) {
            m_hitLeftHalf = tick - e.tick < e.duration / 2;
            return int(i);
        }
    }
    return -1;
}

QPoint CPRollView::StickEnd(const QRect& box, int velocity) const {
    // Velocity 0 to 127 becomes 0 to 90 degrees: 0 lies flat to the left, 64 gives 45 degrees, 127
    // points straight up.
    const int d = std::clamp(velocity, 0, 127) * 90 / 127;
    return {box.right() + 1 - m_cos[size_t(d)], box.top() - m_sin[size_t(d)]};
}

int CPRollView::HitTestVelocityStick(int x, int y, long tick) {
    if (m_drag != NONE && m_drag != FREE_LINE)
        return -1;
    long count = 0;
    const tagEVENT* events = Events(&count);
    if (events == nullptr)
        return -1;
    const long last = LastTickToDraw();
    const int half = m_keyHeight / 2;
    for (long i = FindFirstVisibleEvent(m_currentTrack); i < count; ++i) {
        const tagEVENT& e = events[i];
        if (e.tick > last)
            break;
        if (e.type != 0 || (e.msg & 0xF0) != 0x90 || e.tick + e.duration < tick)
            continue;
        const QPoint end = StickEnd(NoteRect(e), int((e.msg >> 16) & 0x7F));
        // The target is the stick's tip: for an end at (100, 50) and 12-pixel rows, x 95 to 99 and
        // y 45 to 55.
        if (end.x() - half < x && x < end.x() && end.y() - half < y && y < end.y())
            return int(i);
    }
    return -1;
}

void CPRollView::HighlightEvent(int track, int event, int mode, BOOL flag) {
    (void)flag;
    CTrack* object = Track();
    if (track != m_currentTrack || object == nullptr)
        return;
    // An event outside the visible time changes neither the highlight nor the rows.
    const tagEVENT* e = object->GetEvent(DWORD(event), 1);
    if (e == nullptr || e->tick < m_startTick || e->tick > GetLastVisibleTick())
        return;
    m_highlighted = mode == 1 ? event : -1;
    const int key = int((e->msg >> 8) & 0xFF);
    // A key on the top row counts as outside too. With 24 rows, key 80 then puts the top at 92.
    if (!(key > m_topKey - m_visibleRows && key < m_topKey)) {
        m_topKey = std::min(127, key + m_visibleRows / 2);
        if (m_topKey - m_visibleRows <= 1)
            m_topKey = m_visibleRows;
    }
    update();
    SetKeyScroll();
}

void CPRollView::OnInitialUpdate() {
    if (COstraDoc* document = GetOstraDoc()) {
        ConfigSettings& settings = document->Settings();
        settings.ReadPianoRollView();
        for (size_t n = 0; n < 16; ++n)
            m_channelColor[n] = settings.channelColors[n];
        m_sticksForCurrent = settings.pianoRollFlags[ConfigSettings::PR_USE_SELECTED_TRACK] != 0;
        m_sticksForBackground =
            settings.pianoRollFlags[ConfigSettings::PR_USE_BACKGROUND_TRACKS] != 0;
        m_infoTip = settings.pianoRollFlags[ConfigSettings::PR_USE_INFO_TIP] != 0;
        m_snap = settings.pianoRollFlags[ConfigSettings::PR_USE_SNAP] != 0;
        m_tipFormat = document->Strings().LoadString(str::TipFormat);
        // The shades must follow the channel colours just read.
        UpdateNoteShades();
        document->m_pianoRollTrack = WORD(m_currentTrack);
    }
    // The timebase has to be current before the bar width below divides by it.
    ReadTimebase();
    // The narrowest bar is an eighth of the timebase wide: zoom 240 and timebase 120 give 7
    // pixels.
    m_minBarWidth = long(double(m_zoom) / (4.0 * double(m_timebase)) * double(m_timebase / 8));
    // A hidden pane may not have its final height yet, so showEvent places the rows again.
    m_centreOnShow = !isVisible();
    SetTrackAndStart(m_currentTrack, 0);
    SetZoom(m_zoom);
    ShowNotesInView();
}

void CPRollView::OnUpdate(platform::View* sender, LPARAM hint, void*) {
    switch (EditorHintAction(EditorKind::PIANO_ROLL, hint, sender == this, m_currentTrack, false)) {
    case HintAction::REPAINT:
        update();
        break;
    case HintAction::REFRESH:
        if (COstraDoc* document = GetOstraDoc())
            document->m_pianoRollTrack = WORD(m_currentTrack);
        ReadTimebase();
        m_minBarWidth = long(double(m_zoom) / (4.0 * double(m_timebase)) * double(m_timebase / 8));
        // The -1 keeps the user's place in the song through a refresh.
        SetTrackAndStart(m_currentTrack, -1);
        break;
    default:
        break;
    }
}
