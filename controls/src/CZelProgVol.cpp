/*
 * Draws a volume bar made of small segments and lets the mouse drag it. A press sets m_nTarget and
 * starts a 10 ms timer that eases m_nPos towards it. ZN_CHANGED goes out during the movement as
 * well as at its end, so the parent can follow the volume while it slides. The release leaves the
 * bar at the position reached, and a double-click jumps straight to the point.
 */
#include "Controls/CZelProgVol.h"

#include "BarMapping.h"
#include "ControlsApp.h"

#include <QPainter>

#include <algorithm>

namespace {

constexpr int kStep = 500;

} // namespace

CZelProgVol::CZelProgVol(QWidget* parent) : CControlBase(parent) {
    setCursor(controls::HandCursor());
}

void CZelProgVol::InitVolumeValue(int minimum, int maximum, BOOL vertical, int position, int,
                                  COLORREF lit, COLORREF unlit, COLORREF frame, int) {
    m_nMin = minimum;
    m_nMax = maximum;
    m_bVertical = vertical;
    m_nPos = position;
    m_crLit = lit;
    m_crUnlit = unlit;
    m_crFrame = frame;
    m_bTracking = false;
    // Ends any slide begun under the old range before it can alter the new position.
    KillTimer(kStepTimer);
}

void CZelProgVol::LoadResources(SkinModule module, int id) {
    LoadSkinString(module, id);
    GetSkinTriple(m_nMin, m_nMax, m_bVertical, 1);
    GetSkinColor(m_crLit, 2);
    GetSkinColor(m_crUnlit, 3);
    GetSkinColor(m_crFrame, 4);
    update();
}

void CZelProgVol::SetVolumePos(int position) {
    // Setting the same position again costs no repaint.
    if (position != m_nPos) {
        m_nPos = position;
        update();
    }
}

int CZelProgVol::Length() const {
    return m_bVertical ? height() : width();
}

int CZelProgVol::ValueAt(QPoint point) const {
    return controls::BarScale{m_nMin, m_nMax, m_bVertical != 0, Length()}.ValueAt(point);
}

void CZelProgVol::paintEvent(QPaintEvent*) {
    QPainter dc(this);
    const int w = width();
    const int h = height();
    dc.fillRect(rect(), controls::ToQColor(m_crFrame));
    const int end = controls::BarScale{m_nMin, m_nMax, m_bVertical != 0, Length()}.Extent(m_nPos);
    const QColor lit = controls::ToQColor(m_crLit);
    const QColor unlit = controls::ToQColor(m_crUnlit);
    // Segments of two lines with a one-pixel gap, from the minimum's end: left to right, or
    // bottom to top on a vertical bar.
    const int stop = Length() - 2;
    // A segment is lit when its first line lies before the end, so a partly covered one lights
    // whole. With a length of 20 the segments start at 2, 5, 8, 11, 14 and 17; an end of 10 lights
    // the first three.
    for (int offset = 2; offset < stop; offset += 3) {
        const QColor& c = offset < end ? lit : unlit;
        if (m_bVertical) {
            // Offset 2 lands on rows h - 4 and h - 3, leaving two rows free at the bottom just as
            // the horizontal bar leaves two columns at the left.
            dc.fillRect(1, h - 2 - offset, w - 2, 2, c);
        } else {
            dc.fillRect(offset, 1, 2, h - 2, c);
        }
    }
}

void CZelProgVol::OnLButtonDown(UINT, QPoint point) {
    m_nTarget = ValueAt(point);
    if (m_nTarget != m_nPos) {
        SetTimer(kStepTimer, 10);
        // Set only when there is a distance to cover; without it, moves and ticks send nothing.
        m_bTracking = true;
    }
}

void CZelProgVol::OnTimer(UINT nIDEvent) {
    if (nIDEvent != kStepTimer) {
        return;
    }
    EaseToward(m_nPos, m_nTarget, kStep, kStepTimer);
    if (m_bTracking) {
        SendNotification(ZN_CHANGED, m_nPos);
    }
}

void CZelProgVol::OnMouseMove(UINT nFlags, QPoint point) {
    CControlBase::OnMouseMove(nFlags, point);
    if (nFlags != MK_LBUTTON || !m_bTracking) {
        return;
    }
    const bool inside = rect().contains(point);
    if (inside) {
        SetTimer(kStepTimer, 10);
    } else {
        KillTimer(kStepTimer);
    }
    m_nTarget = ValueAt(point);
    if (inside) {
        // Sends the current position, not the new target, which the timer has yet to reach.
        SendNotification(ZN_CHANGED, m_nPos);
    }
}

void CZelProgVol::OnLButtonUp(UINT, QPoint) {
    KillTimer(kStepTimer);
    m_bTracking = false;
    SendNotification(ZN_CHANGED, m_nPos);
}

void CZelProgVol::OnLButtonDblClk(UINT, QPoint point) {
    m_nPos = ValueAt(point);
    update();
    SendNotification(ZN_CHANGED, m_nPos);
}
