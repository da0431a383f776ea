/*
 * A check field painted as a plain block of colour, with an optional sunken frame. Its state is -1
 * for disabled, 0 for unchecked and 1 for checked; it picks the colour and decides whether a click
 * has any effect. The settings come from a skin string or directly through InitCheck.
 */
#include "Controls/CZelCheck.h"

#include "ControlsApp.h"

#include <QPainter>

CZelCheck::CZelCheck(QWidget* parent) : CControlBase(parent) {
    setCursor(controls::HandCursor());
}

void CZelCheck::LoadResources(SkinModule module, int id) {
    LoadSkinString(module, id);
    int state = 0;
    int noFrame = 0;
    // Both numbers must be present, otherwise state and frame keep their values.
    if (GetSkinInt2(state, noFrame, 1)) {
        m_nState = short(state);
        m_nNoFrame = short(noFrame);
    }
    GetSkinColor(m_crChecked, 2);
    GetSkinColor(m_crUnchecked, 3);
    GetSkinColor(m_crDisabled, 4);
}

void CZelCheck::InitCheck(short state, short noFrame, COLORREF checked, COLORREF unchecked,
                          COLORREF disabled) {
    m_nState = state;
    m_nNoFrame = noFrame;
    m_crChecked = checked;
    m_crUnchecked = unchecked;
    m_crDisabled = disabled;
}

void CZelCheck::SetCheck(short state) {
    if (state != m_nState) {
        m_nState = state;
        update();
    }
}

void CZelCheck::paintEvent(QPaintEvent*) {
    QPainter dc(this);
    QRect inner = rect();
    if (m_nNoFrame == 0) {
        DrawThickFrame(dc, 0, 0, width() - 1, height() - 1, controls::ToQColor(0x808080),
                       controls::ToQColor(0xFFFFFF));
        // Makes room for the two-pixel frame: a 20 x 20 control keeps a 16 x 16 block.
        inner.adjust(2, 2, -2, -2);
    }
    switch (m_nState) {
    case -1:
        dc.fillRect(inner, controls::ToQColor(m_crDisabled));
        break;
    case 0:
        dc.fillRect(inner, controls::ToQColor(m_crUnchecked));
        break;
    case 1:
        dc.fillRect(inner, controls::ToQColor(m_crChecked));
        break;
    default:
        break;
    }
}

void CZelCheck::OnLButtonDown(UINT, QPoint) {
    if (m_nState == -1) {
        return;
    }
    m_nState = m_nState == 0 ? 1 : 0;
    update();
    // The pointer is converted to QWidget* first, so a receiver must read lParam back as exactly
    // that type.
    SendNotification(ZN_CHANGED, reinterpret_cast<LPARAM>(static_cast<QWidget*>(this)));
}
