/*
 * Lays panes out along one axis of a QSplitter from a list of ideal sizes and, with the time axis
 * on, turns scroll bar actions into song positions in ticks. CreateStatic has to run before panes
 * are added, because it sizes the list and sets the orientation that decides whether row or column
 * is the index. An action on the bar goes through OnScrollAction to SetSongPosition, which moves
 * the song, then this window's first tick and thumb, then the owner's panes. The first tick, zoom
 * and visible width together give the last visible tick, so a change to one of them is followed by
 * ComputeLastTick.
 */
#include "CTimeSplitterWnd.h"

#include "CChildFrame.h"

#include "seqcore/CMusic.h"

#include <QScrollBar>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>

CTimeSplitterWnd::CTimeSplitterWnd(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setChildrenCollapsible(true);
    layout->addWidget(m_splitter, 1);
    m_timeBar = new QScrollBar(Qt::Horizontal, this);
    m_timeBar->setRange(0, 0);
    m_timeBar->hide();
    layout->addWidget(m_timeBar);
    // actionTriggered comes before the bar's value follows the slider, so the handler can still
    // replace Qt's own step with one in ticks.
    connect(m_timeBar, &QAbstractSlider::actionTriggered, this,
            [this](int action) { OnScrollAction(action); });
}

void CTimeSplitterWnd::CreateStatic(int rows, int columns) {
    m_splitter->setOrientation(rows > 1 ? Qt::Vertical : Qt::Horizontal);
    m_ideal.assign(std::size_t(std::max(rows, columns)), 0);
}

// QSplitter appends a widget whose index lies past its count, so places have to be filled in
// ascending order to stay in step with m_ideal.
void CTimeSplitterWnd::Place(int index, QWidget* widget) {
    m_splitter->insertWidget(index, widget);
    m_splitter->setCollapsible(index, true);
}

bool CTimeSplitterWnd::CreatePane(int row, int column, PaneKind kind, int width, int height,
                                  SongPane** pane) {
    const int index = m_splitter->orientation() == Qt::Vertical ? row : column;
    // Only the size along the splitter's axis is kept; the other one is ignored.
    m_ideal[std::size_t(index)] = m_splitter->orientation() == Qt::Vertical ? height : width;
    SongPane* made = MakePane(kind, m_splitter);
    *pane = made;
    // A pane that cannot be made leaves an empty place, so the other panes keep theirs.
    Place(index, made != nullptr ? made->Widget() : new QWidget(m_splitter));
    return made != nullptr;
}

void CTimeSplitterWnd::AddWidget(int row, int column, QWidget* widget, int width, int height) {
    const int index = m_splitter->orientation() == Qt::Vertical ? row : column;
    m_ideal[std::size_t(index)] = m_splitter->orientation() == Qt::Vertical ? height : width;
    Place(index, widget);
}

void CTimeSplitterWnd::SetColumnInfo(int column, int idealWidth) {
    if (m_splitter->orientation() == Qt::Horizontal)
        m_ideal[std::size_t(column)] = idealWidth;
}

void CTimeSplitterWnd::SetRowInfo(int row, int idealHeight) {
    if (m_splitter->orientation() == Qt::Vertical)
        m_ideal[std::size_t(row)] = idealHeight;
}

void CTimeSplitterWnd::RecalcLayout() {
    // The last pane takes what the others and the handles leave; the others keep their ideal
    // size, 0 leaving a pane collapsed.
    QList<int> sizes(m_ideal.begin(), m_ideal.end());
    if (sizes.isEmpty())
        return;
    const int total =
        m_splitter->orientation() == Qt::Vertical ? m_splitter->height() : m_splitter->width();
    int used = 0;
    // With ideal sizes 200, 0, 300, a handle of 5 and a total of 600, used is 205 and the last
    // pane gets 395, whatever its own ideal size.
    for (int i = 0; i + 1 < int(sizes.size()); ++i)
        used += sizes[i] + (sizes[i] > 0 ? m_splitter->handleWidth() : 0);
    sizes.back() = std::max(0, total - used);
    m_splitter->setSizes(sizes);
    // A layout made while hidden or without size does not count, so the next show or visible
    // resize repeats it; after one that counts, resizing no longer resets the sizes the user
    // dragged.
    m_laidOut = isVisible() && total > 0;
}

std::vector<int> CTimeSplitterWnd::PaneSizes() const {
    const QList<int> sizes = m_splitter->sizes();
    return {sizes.begin(), sizes.end()};
}

void CTimeSplitterWnd::SetTimeAxis(bool on) {
    m_timeAxis = on;
    m_timeBar->setVisible(on);
}

// The zoom is pixels per four quarter notes: 480 visible pixels at zoom 240 and timebase 120 span
// 480 * 120 * 4 / 240 = 960 ticks. Without a song or a positive zoom the span is empty and the
// last tick equals the first.
void CTimeSplitterWnd::ComputeLastTick() {
    const long timebase = m_song != nullptr ? long(m_song->GetTimebase()) : 0;
    m_lastTick =
        m_zoom > 0 ? long(m_visibleWidth) * timebase * 4 / m_zoom + m_firstTick : m_firstTick;
}

void CTimeSplitterWnd::SetLeftMargin(short margin) {
    m_leftMargin = margin;
    m_visibleWidth = short(width() - m_leftMargin);
    ComputeLastTick();
}

void CTimeSplitterWnd::SetZoom(short zoom) {
    m_zoom = zoom;
    ComputeLastTick();
}

void CTimeSplitterWnd::SetScrollTick(long tick) {
    if (m_song == nullptr || !m_timeAxis || tick == m_firstTick)
        return;
    m_firstTick = tick;
    ComputeLastTick();
    SetScrollPos(tick);
}

void CTimeSplitterWnd::SetSongPosition(long tick) {
    tick = std::max(0L, tick);
    if (m_song != nullptr)
        m_song->SetPosition(tick, 0, 1);
    // SetScrollTick returns early for an unchanged tick, but the owner is still told to scroll its
    // panes.
    SetScrollTick(tick);
    if (m_owner != nullptr)
        m_owner->ScrollPanesTo(tick);
}

void CTimeSplitterWnd::UpdateScrollRange() {
    if (m_song == nullptr)
        return;
    const QSignalBlocker quiet(m_timeBar);
    m_timeBar->setRange(0, int(m_song->GetTotalTS()));
}

void CTimeSplitterWnd::SetScrollPos(long tick) {
    const QSignalBlocker quiet(m_timeBar);
    // The bar clamps the value to its range, so the thumb can stand short of m_firstTick.
    m_timeBar->setValue(int(tick));
}

long CTimeSplitterWnd::GetScrollPos() const {
    return m_timeBar->value();
}

// The time bar's steps: a quarter note per arrow, the visible ticks per page; stepping right
// past the end of song makes the range longer.
void CTimeSplitterWnd::OnScrollAction(int action) {
    if (m_song == nullptr || !m_timeAxis)
        return;
    const long timebase = m_song->GetTimebase();
    long tick;
    // Steps start from m_firstTick, not from the bar's value. With first tick 960, last tick 1920
    // and timebase 120, the arrows give 840 and 1080, the pages 0 and 1920.
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        tick = std::max(0L, m_firstTick - timebase);
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        tick = m_firstTick + timebase;
        break;
    case QAbstractSlider::SliderPageStepSub:
        tick = std::max(0L, m_firstTick - (m_lastTick - m_firstTick));
        break;
    case QAbstractSlider::SliderPageStepAdd:
        tick = m_lastTick;
        break;
    case QAbstractSlider::SliderMove:
        tick = m_timeBar->sliderPosition();
        break;
    default:
        return;
    }
    // The range has to grow first, since setSliderPosition would clamp the tick to the old
    // maximum.
    if (tick > m_timeBar->maximum()) {
        const QSignalBlocker quiet(m_timeBar);
        m_timeBar->setMaximum(int(tick));
    }
    m_timeBar->setSliderPosition(int(tick));
    SetSongPosition(tick);
    if (m_owner != nullptr)
        m_owner->ResetEventListScroll();
}

void CTimeSplitterWnd::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Panes laid out before the window showed had a made-up size to share: lay them out again
    // from their ideal sizes once the window has its own.
    if (!m_laidOut && isVisible())
        RecalcLayout();
    m_visibleWidth = short(width() - m_leftMargin);
    ComputeLastTick();
}

void CTimeSplitterWnd::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_laidOut)
        RecalcLayout();
    UpdateScrollRange();
}
