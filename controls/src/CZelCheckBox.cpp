/*
 * A check box drawn from bitmaps, with a label of either text or a picture. A click takes effect
 * on release, and the owner hears of it through ZN_PUSHED with the current state. The label
 * setters share one position and one kind, so the latest call decides what is shown.
 */
#include "Controls/CZelCheckBox.h"

#include "SkinResources.h"

#include <QPainter>

CZelCheckBox::CZelCheckBox(QWidget* parent) : CControlBase(parent) {}

void CZelCheckBox::SetCheckBoxImage(SkinModule module, SkinPalette, const char* checked,
                                    const char* unchecked, const char* disabled,
                                    const char* fourth) {
    const char* const names[4] = {checked, unchecked, disabled, fourth};
    for (int i = 0; i < 4; ++i) {
        // A null name leaves the picture in that slot unchanged.
        if (names[i] != nullptr) {
            m_images[i] = controls::LoadModuleBitmap(module, names[i]);
        }
    }
}

void CZelCheckBox::InitCheckBox(BOOL checked, BOOL disabled, int, const QString&) {
    m_bChecked = checked;
    m_bDisabled = disabled;
}

void CZelCheckBox::SetCheckBox(BOOL state) {
    if (state != m_bChecked) {
        m_bChecked = state;
        update();
    }
}

void CZelCheckBox::SetCheckBoxDisable(BOOL disabled) {
    m_bDisabled = disabled;
}

void CZelCheckBox::SetCheckBoxText(const QString& text, COLORREF color, int x, int y, int) {
    m_label = Label::Text;
    m_labelText = text;
    m_crLabel = color;
    m_labelAt = QPoint(x, y);
    update();
}

void CZelCheckBox::SetCheckBoxBitmap(const QPixmap& bitmap, int x, int y, int) {
    m_label = Label::Bitmap;
    m_labelBitmap = bitmap;
    m_labelAt = QPoint(x, y);
    update();
}

void CZelCheckBox::paintEvent(QPaintEvent*) {
    QPainter dc(this);
    dc.fillRect(rect(), Qt::black);
    // Disabled wins over checked, so a checked box that is disabled shows picture 2.
    const QImage& image = m_images[m_bDisabled ? 2 : (m_bChecked ? 0 : 1)];
    if (!image.isNull()) {
        controls::DrawSkinImage(dc, image, rect());
    }
    if (m_label == Label::Text) {
        dc.setPen(controls::ToQColor(m_crLabel));
        // The text box is as large as the control but starts at the label's position, so long text
        // is cut at the control's edge.
        dc.drawText(QRect(m_labelAt, size()), Qt::AlignLeft | Qt::AlignTop, m_labelText);
    } else if (m_label == Label::Bitmap) {
        dc.drawPixmap(m_labelAt, m_labelBitmap);
    }
}

// Left empty on purpose of behaviour: the base class would pass the press on to the parent.
void CZelCheckBox::OnLButtonDown(UINT, QPoint) {}

void CZelCheckBox::OnLButtonUp(UINT, QPoint point) {
    if (m_bDisabled) {
        return;
    }
    // Letting go outside the box leaves the state as it was, yet the notification below is still
    // sent with that unchanged state.
    if (rect().contains(point)) {
        m_bChecked = !m_bChecked;
        update();
    }
    SendNotification(ZN_PUSHED, m_bChecked);
}

// Double-clicks reach this class as their own message, which it leaves alone.
void CZelCheckBox::OnLButtonDblClk(UINT, QPoint) {}
