/*
 * Shows a position as a filled bar, horizontal or vertical, and lets the mouse move it. A press
 * sets m_nTarget, the timer eases m_nPos towards it, and the release stops the timer and reports
 * the position with ZN_PROG_MOVED. A double-click jumps there without easing. Drawing and hit
 * testing both go through controls::BarScale, so the bar's end and the value under the pointer
 * follow the same mapping.
 */
#include "Controls/CZelProg.h"

#include "BarMapping.h"
#include "ControlsApp.h"

#include <QPainter>

#include <algorithm>

CZelProg::CZelProg(QWidget* parent) : CControlBase(parent) {
    setCursor(controls::HandCursor());
}

CZelProg::CZelProg(int minimum, int maximum, BOOL vertical, int position, int value1, int value2,
                   COLORREF bar, COLORREF back, const QString& name, QWidget* parent)
    : CZelProg(parent) {
    // The two extra values and the name are accepted for the caller's sake; InitProgValue() does
    // not use them.
    InitProgValue(minimum, maximum, vertical, position, value1, value2, bar, back, name);
}

void CZelProg::InitProgValue(int minimum, int maximum, BOOL vertical, int position, int, int,
                             COLORREF bar, COLORREF back, const QString&) {
    m_nMin = minimum;
    m_nMax = maximum;
    m_bVertical = vertical;
    m_nPos = position;
    m_crBar = bar;
    m_crBack = back;
    m_nTarget = 0;
    m_bTracking = false;
    // An ease still under way would carry the new position off towards the cleared target.
    KillTimer(kStepTimer);
}

void CZelProg::LoadResources(SkinModule module, int id) {
    LoadSkinString(module, id);
    GetSkinPair(m_nMin, m_nMax, 1);
    GetSkinPair(m_bVertical, m_bFrame, 2);
    GetSkinInt(m_nPos, 3);
    GetSkinColor(m_crBar, 4);
    GetSkinColor(m_crBack, 5);
    update();
}

void CZelProg::SetProgPos(int position) {
    // Stored unclamped; paintEvent() limits the bar to the control instead.
    m_nPos = position;
    update();
}

void CZelProg::DisablePosSetting(BOOL disable) {
    // Blocks the mouse handlers alone; SetProgPos() still moves the bar.
    m_bPosDisabled = disable;
    setCursor(disable ? QCursor(Qt::ArrowCursor) : controls::HandCursor());
}

int CZelProg::ValueAt(QPoint point) const {
    const controls::BarScale scale{m_nMin, m_nMax, m_bVertical != 0,
                                   m_bVertical ? height() : width()};
    return scale.ValueAt(point);
}

void CZelProg::paintEvent(QPaintEvent*) {
    QPainter dc(this);
    const int w = width();
    const int h = height();
    dc.fillRect(rect(), controls::ToQColor(m_crBack));
    const controls::BarScale scale{m_nMin, m_nMax, m_bVertical != 0, m_bVertical ? h : w};
    QRect bar;
    if (m_bFrame) {
        DrawThickFrame(dc, 0, 0, w - 1, h - 1, controls::ToQColor(0x808080),
                       controls::ToQColor(0xFFFFFF));
        if (m_bVertical) {
            // The inner max keeps the upper limit from falling below 2, which std::clamp requires.
            // At a height of 100 the top may reach 97, one past the bottom row 96, which makes the
            // rectangle invalid and so not drawn.
            const int top = std::clamp(scale.FromMaximum(m_nPos), 2, std::max(2, h - 3));
            bar = QRect(QPoint(2, top), QPoint(w - 4, h - 4));
        } else {
            const int end = std::min(std::max(scale.Extent(m_nPos), 3), w - 3);
            bar = QRect(QPoint(2, 2), QPoint(end - 1, h - 4));
        }
    } else if (m_bVertical) {
        bar = QRect(QPoint(0, std::clamp(scale.FromMaximum(m_nPos), 0, h)), QPoint(w - 1, h - 1));
    } else {
        // QRect includes both corner points, hence the - 1. An extent of 0 gives a right edge of
        // -1, an invalid rectangle.
        bar = QRect(QPoint(0, 0), QPoint(std::clamp(scale.Extent(m_nPos), 0, w) - 1, h - 1));
    }
    // The framed horizontal bar is at least one pixel long, so the minimum needs its own test to
    // show as empty.
    if (m_nPos > m_nMin && bar.isValid()) {
        dc.fillRect(bar, controls::ToQColor(m_crBar));
    }
}

void CZelProg::OnLButtonDown(UINT, QPoint point) {
    if (m_bPosDisabled) {
        return;
    }
    m_nTarget = ValueAt(point);
    // A press exactly on the current position starts no tracking, so moves after it are ignored
    // too.
    if (m_nTarget != m_nPos) {
        SetTimer(kStepTimer, 50);
        m_bTracking = true;
    }
    m_bButtonDown = TRUE;
}

void CZelProg::OnTimer(UINT nIDEvent) {
    if (nIDEvent != kStepTimer) {
        return;
    }
    EaseToward(m_nPos, m_nTarget, 5, kStepTimer);
}

void CZelProg::OnMouseMove(UINT nFlags, QPoint point) {
    CControlBase::OnMouseMove(nFlags, point);
    if (m_bPosDisabled || nFlags != MK_LBUTTON || !m_bTracking) {
        return;
    }
    // Outside the control the easing pauses, though the target goes on following the pointer;
    // coming back in resumes it.
    if (rect().contains(point)) {
        SetTimer(kStepTimer, 50);
    } else {
        KillTimer(kStepTimer);
    }
    m_nTarget = ValueAt(point);
}

void CZelProg::OnLButtonUp(UINT, QPoint) {
    if (m_bPosDisabled) {
        return;
    }
    KillTimer(kStepTimer);
    m_bTracking = false;
    m_bButtonDown = FALSE;
    // The position reached is what counts, even if the target lies further on.
    SendNotification(ZN_PROG_MOVED, m_nPos);
}

void CZelProg::OnLButtonDblClk(UINT, QPoint point) {
    if (m_bPosDisabled) {
        return;
    }
    m_nPos = ValueAt(point);
    update();
    SendNotification(ZN_PROG_MOVED, m_nPos);
}
