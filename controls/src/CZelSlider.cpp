/*
 * Maps a value range onto the pixels of a slider along either axis, and back again for the mouse.
 * The setup calls store range, axis and thumb size, then Measure caches the geometry that painting
 * and hit testing read. A press near the position starts a drag, one farther off starts timed
 * steps toward the pressed value, and the release ends both and reports the position.
 */
#include "Controls/CZelSlider.h"

#include "SkinResources.h"
#include "SysColors.h"

#include <QPainter>

#include <algorithm>

namespace {

// a * b / c in 64 bits; 0 when c is not above 0 (an empty or inverted extent).
int MulDivFloor(qint64 a, qint64 b, qint64 c) {
    // The quotient is cut toward zero, so -3 * 100 / 180 gives -1.
    return c > 0 ? int(a * b / c) : 0;
}

} // namespace

CZelSlider::CZelSlider(QWidget* parent) : CControlBase(parent) {
    Measure();
}

int CZelSlider::Range() const {
    return int(std::max<qint64>(0, qint64(m_nMax) - m_nMin));
}

// Caches the widget's size as it is at the call, so axis and thumb size must be set first. The ten
// ticks divide the length between one thumb at each end: length 200 and thumb 10 give 10, 30, 50
// and so on to 190.
void CZelSlider::Measure() {
    m_nLength = m_bVertical ? height() : width();
    m_nThickness = m_bVertical ? width() : height();
    m_ticks[0] = m_nThumb;
    for (int i = 1; i < 10; ++i) {
        m_ticks[i] = int(float((m_nLength - 2 * m_nThumb) * i) * (1.0f / 9.0f)) + m_nThumb;
    }
}

// The values one thumb covers on each axis: range 100, thumb 20 and width 200 give 10.
// OnLButtonDown uses half of it as the grab distance.
void CZelSlider::ComputeSpansFromClient() {
    m_nSpanH = MulDivFloor(Range(), m_nThumb, width());
    m_nSpanV = MulDivFloor(Range(), m_nThumb, height());
}

void CZelSlider::InitSliderValue(int minimum, int maximum, BOOL vertical, int position, int,
                                 int thumbSize, COLORREF, COLORREF, const char*, int steps) {
    if (minimum == maximum) {
        maximum = minimum + 100;
    }
    m_nMin = minimum;
    m_nMax = maximum;
    m_bVertical = vertical;
    m_nPos = position;
    m_nThumb = thumbSize;
    // Steps begun under the old range must not go on toward their old target.
    KillTimer(kStepTimer);
    m_bStepping = false;
    // 100 values in 20 steps move 5 at a time. The inner floor guards the division, the outer one
    // keeps a small range moving.
    m_nStep = std::max(1, Range() / std::max(1, steps));
    Measure();
    // Divides by the thumb's travel, so it needs the length from Measure: 20 * 100 / (200 - 20)
    // gives 11.
    m_nSpanH = m_nSpanV = MulDivFloor(m_nThumb, Range(), m_nLength - m_nThumb);
    update();
}

void CZelSlider::LoadResources(SkinModule module, int id) {
    LoadSkinString(module, id);
    GetSkinTriple(m_nMin, m_nMax, m_bVertical, 1);
    GetSkinPair(m_nThumb, m_nDrawMode, 2);
    GetSkinPair(m_nPos, m_nStep, 5);
    m_nStep = std::max(1, m_nStep);
    Measure();
    ComputeSpansFromClient();
    update();
}

// A null palette or background keeps the one already set. A bitmap that fails to load ends the
// call, so after a failed background the thumb and its size stay as they were.
void CZelSlider::SetSliderBitmap(SkinPalette palette, const char* thumb, const char*,
                                 const char* background) {
    if (palette != nullptr) {
        m_palette = palette;
    }
    if (background != nullptr) {
        m_background = controls::LoadModuleBitmap(m_hSkinModule, background);
        if (m_background.isNull()) {
            return;
        }
    }
    m_thumb = controls::LoadModuleBitmap(m_hSkinModule, thumb);
    if (m_thumb.isNull()) {
        return;
    }
    m_nThumb = m_bVertical ? m_thumb.height() : m_thumb.width();
    Measure();
    ComputeSpansFromClient();
    update();
}

// While the button is held the pointer owns the position, and values set from outside are dropped,
// not kept for later.
void CZelSlider::SetSliderPos(int position) {
    if (m_bHeld || position == m_nPos) {
        return;
    }
    m_nPos = position;
    update();
}

// The pointer stands for the middle of the thumb. With range 0..100, length 200 and thumb 20, x =
// 99 gives along 90 of travel 180, so 50. Vertical subtracts from the maximum because y grows
// downward.
int CZelSlider::ValueAt(QPoint point) const {
    const int travel = m_nLength - m_nThumb;
    const int along = (m_bVertical ? point.y() : point.x()) - m_nThumb / 2 + 1;
    const int offset = MulDivFloor(along, Range(), travel);
    const int value = m_bVertical ? m_nMax - offset : m_nMin + offset;
    return std::max(m_nMin, std::min(value, std::max(m_nMin, m_nMax)));
}

void CZelSlider::OnLButtonDown(UINT, QPoint point) {
    m_nTarget = ValueAt(point);
    const int span = m_bVertical ? m_nSpanV : m_nSpanH;
    // With a span of 11 and position 50, presses on 45 to 55 grab the thumb. Outside that the
    // target stays at the pressed value, since OnMouseMove changes it in a drag only.
    if (m_nPos - span / 2 <= m_nTarget && m_nTarget <= m_nPos + span / 2) {
        m_bDragging = true;
        m_nPos = m_nTarget;
        update();
    } else {
        m_bStepping = true;
        SetTimer(kStepTimer, 100);
    }
    m_bHeld = true;
}

void CZelSlider::OnTimer(UINT nIDEvent) {
    if (nIDEvent != kStepTimer) {
        return;
    }
    EaseToward(m_nPos, m_nTarget, m_nStep, kStepTimer);
}

void CZelSlider::OnMouseMove(UINT nFlags, QPoint point) {
    CControlBase::OnMouseMove(nFlags, point);
    if (m_bDragging) {
        m_nPos = m_nTarget = ValueAt(point);
        update();
    }
}

// A release before the target is reached keeps and reports the position the steps got to. m_bHeld
// is cleared first, so a SetSliderPos made in answer is not dropped.
void CZelSlider::OnLButtonUp(UINT, QPoint) {
    KillTimer(kStepTimer);
    m_bStepping = m_bDragging = m_bHeld = false;
    SendNotification(ZN_CHANGED, m_nPos);
}

void CZelSlider::OnLButtonDblClk(UINT, QPoint point) {
    m_nPos = ValueAt(point);
    update();
    SendNotification(ZN_CHANGED, m_nPos);
}

void CZelSlider::paintEvent(QPaintEvent*) {
    QPainter dc(this);
    if (m_nDrawMode == 0) {
        PaintDrawn(dc);
    } else if (m_palette != nullptr) {
        PaintImages(dc);
    }
}

void CZelSlider::PaintImages(QPainter& dc) {
    dc.fillRect(rect(), Qt::black);
    const int travel = std::max(0, m_nLength - m_nThumb);
    // Position 50 of 0..100 with travel 180 puts the thumb at 90. The clamp keeps a position
    // outside the range on the slider.
    const int offset = std::clamp(MulDivFloor(qint64(m_nPos) - m_nMin, travel, Range()), 0, travel);
    if (!m_background.isNull()) {
        controls::DrawSkinImage(dc, m_background, rect());
    }
    if (m_bVertical) {
        dc.drawImage(0, travel - offset, m_thumb);
    } else {
        dc.drawImage(offset, 0, m_thumb);
    }
}

void CZelSlider::PaintDrawn(QPainter& dc) {
    using controls::GetSysColor;
    using controls::SysColor;
    const QColor light3d = GetSysColor(*this, SysColor::Light3D);
    const QColor face = GetSysColor(*this, SysColor::BtnFace);
    const QColor highlight = GetSysColor(*this, SysColor::BtnHighlight);
    const QColor shadow = GetSysColor(*this, SysColor::BtnShadow);
    const QColor dark = GetSysColor(*this, SysColor::DkShadow3D);

    // Along the slider is x for a horizontal one; a vertical one swaps the axes.
    const bool vertical = m_bVertical != 0;
    auto span = [&](int along0, int along1, int across, const QColor& c) {
        // Pixels along0..along1 (either order) at one position across.
        const int a = std::min(along0, along1);
        const int n = std::abs(along1 - along0) + 1;
        if (vertical) {
            dc.fillRect(across, a, 1, n, c);
        } else {
            dc.fillRect(a, across, n, 1, c);
        }
    };
    auto cross = [&](int across0, int across1, int along, const QColor& c) {
        const int a = std::min(across0, across1);
        const int n = std::abs(across1 - across0) + 1;
        if (vertical) {
            dc.fillRect(a, along, n, 1, c);
        } else {
            dc.fillRect(along, a, 1, n, c);
        }
    };

    const int w = width();
    const int h = height();
    // The frame is drawn in client coordinates; only the ticks and the groove follow the axis.
    dc.fillRect(rect(), light3d);
    dc.fillRect(1, 1, w - 2, h - 2, face);
    dc.fillRect(2, 1, w - 3, 1, highlight);
    dc.fillRect(1, 1, 1, h - 3, highlight);

    const int tickFrom = m_nThickness / 4;
    const int tickTo = m_nThickness * 3 / 4;
    for (int tick : m_ticks) {
        cross(tickFrom, tickTo, tick, highlight);
    }
    // A second pass, so that no highlight covers the shadow of a tick close by.
    for (int tick : m_ticks) {
        cross(tickFrom, tickTo, tick - 1, shadow);
    }

    dc.fillRect(2, h - 3, w - 5, 1, shadow);
    dc.fillRect(w - 3, 2, 1, h - 4, shadow);
    dc.fillRect(1, h - 2, w - 3, 1, dark);
    dc.fillRect(w - 2, 1, 1, h - 2, dark);

    // The groove is drawn after the ticks and covers their middle.
    const int mid = m_nThickness / 2;
    const int from = m_nThumb / 2;
    const int to = m_nLength - m_nThumb / 2 - 1;
    span(from, to, mid - 1, dark);
    span(from, to, mid, dark);
    span(from, to, mid - 2, shadow);
    span(from, to, mid + 1, highlight);
}
