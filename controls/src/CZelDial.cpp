/*
 * Draws a round dial from a background and a pointer image, and lets the mouse turn it. A press or
 * drag inside the circle sets m_nTarget; timer ticks then walk m_nValue towards it by m_nStep, and
 * the parent gets ZN_PUSHED for each step and again on release. Drawing and hit testing share one
 * scale of 270 degrees that starts at the lower left, passes the top and ends at the lower right.
 * The step depends on the range, so ComputeStep() has to follow a change of m_nMin or m_nMax.
 */
#include "Controls/CZelDial.h"

#include "ControlsApp.h"
#include "SkinResources.h"
#include "StepToward.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kRadiansPerDegree = 0.017452006980802792; // 1 / 57.3
constexpr double kDegreesPerRadian = 57.3;
constexpr double kPerArc = 0.003703703703703704; // 1 / 270

} // namespace

CZelDial::CZelDial(QWidget* parent) : CControlBase(parent) {
    setCursor(controls::HandCursor());
    ComputeStep();
}

void CZelDial::ComputeStep() {
    // At least 1, so that a small range still turns and an inverted one never divides.
    m_nStep = std::max(1, int((qint64(m_nMax) - m_nMin) / 20));
}

void CZelDial::LoadResources(SkinModule module, int id) {
    LoadSkinString(module, id);
    GetSkinPair(m_nMin, m_nMax, 1);
    GetSkinPair(m_nValue, m_nRadius, 2);
    QString name;
    if (HasSkinField(name, 3)) {
        m_background = controls::LoadModuleBitmap(module, name.toLatin1().constData());
    }
    if (HasSkinField(name, 4)) {
        m_pointer = controls::LoadModuleBitmap(module, name.toLatin1().constData());
    }
    ComputeStep();
    // Half the width serves as the centre in both directions, so the geometry expects a square
    // background.
    m_nCentre = m_background.width() / 2;
    update();
}

void CZelDial::InitDialValue(int minimum, int maximum, int value, const QString&) {
    m_nMin = minimum;
    m_nMax = maximum;
    // With an inverted range this order of min and max yields the minimum, where std::clamp would
    // be undefined.
    m_nValue = std::max(minimum, std::min(value, maximum));
    ComputeStep();
    // A step still running would pull the new value towards a target from the old range.
    KillTimer(kStepTimer);
    update();
}

void CZelDial::SetDialValue(int value) {
    if (value != m_nValue) {
        // Stored without a range check; paintEvent() brings it into range.
        m_nValue = value;
        update();
    }
}

void CZelDial::paintEvent(QPaintEvent*) {
    if (m_background.isNull()) {
        return;
    }
    QPainter dc(this);
    controls::DrawSkinImage(dc, m_background, rect());
    m_nValue = std::max(m_nMin, std::min(m_nValue, m_nMax));
    if (m_pointer.isNull()) {
        return;
    }
    const qint64 range = qint64(m_nMax) - m_nMin;
    // The minimum sits at 45 degrees, counted clockwise from straight down. Value 50 of 0 to 100
    // gives 135 + 45 = 180, where the sine is 0 and the cosine -1, so the pointer stands at the
    // top.
    const int degrees = range > 0 ? int((m_nValue - qint64(m_nMin)) * 270 / range) + 45 : 45;
    const double angle = degrees * kRadiansPerDegree;
    const int x = int(m_nCentre - m_nRadius * std::sin(angle) - m_pointer.width() / 2);
    const int y = int(m_nCentre + m_nRadius * std::cos(angle) - m_pointer.height() / 2);
    dc.drawImage(x, y, m_pointer);
}

bool CZelDial::InCircle(QPoint point) const {
    const qint64 dx = m_nCentre - point.x();
    const qint64 dy = m_nCentre - point.y();
    return dx * dx + dy * dy <= qint64(m_nCentre) * m_nCentre;
}

int CZelDial::TargetAt(QPoint point) const {
    const double dx = point.x() - m_nCentre;
    const double dy = point.y() - m_nCentre;
    double d = std::sqrt(dx * dx + dy * dy);
    if (d == 0) {
        d = 1;
    }
    double arc = 0; // degrees from the minimum, 0 to 270
    // Each side has its own formula, and they meet at the diagonals: straight left gives 90 - 45 =
    // 45, straight up 135, straight right 225. The upper left diagonal is 90 from either side.
    if (std::abs(dx) > std::abs(dy)) {
        arc = dx > 0 ? 225 + kDegreesPerRadian * std::asin(dy / d)
                     : kDegreesPerRadian * std::acos(dy / d) - 45;
    } else if (dy < 0) {
        arc = 135 + kDegreesPerRadian * std::asin(dx / d);
    } else {
        arc = dx < 0 ? 0 : 270; // the dead zone at the bottom
    }
    const double range = std::max<qint64>(0, qint64(m_nMax) - m_nMin);
    return m_nMin + int(arc * kPerArc * range);
}

void CZelDial::OnLButtonDown(UINT, QPoint point) {
    if (!InCircle(point)) {
        return;
    }
    m_nTarget = TargetAt(point);
    if (m_nTarget != m_nValue) {
        SetTimer(kStepTimer, 50);
    }
}

void CZelDial::OnMouseMove(UINT nFlags, QPoint point) {
    CControlBase::OnMouseMove(nFlags, point);
    // The flags must equal MK_LBUTTON exactly, so a drag with a further flag set does not move the
    // target.
    if (nFlags != MK_LBUTTON) {
        return;
    }
    if (InCircle(point)) {
        m_nTarget = TargetAt(point);
        if (m_nValue != m_nTarget) {
            SetTimer(kStepTimer, 50);
        }
    } else {
        KillTimer(kStepTimer);
    }
}

void CZelDial::OnTimer(UINT nIDEvent) {
    if (nIDEvent != kStepTimer) {
        return;
    }
    // The tick after the last step finds both equal and stops the timer.
    if (m_nValue == m_nTarget) {
        KillTimer(kStepTimer);
        return;
    }
    m_nValue = controls::StepToward(m_nValue, m_nTarget, m_nStep);
    update();
    SendNotification(ZN_PUSHED, m_nValue);
}

void CZelDial::OnLButtonUp(UINT, QPoint) {
    KillTimer(kStepTimer);
    // Reports the value reached so far, which may fall short of the target.
    SendNotification(ZN_PUSHED, m_nValue);
}

// Double-clicks reach this class as their own message, which it leaves alone.
void CZelDial::OnLButtonDblClk(UINT, QPoint) {}
