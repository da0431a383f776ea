#pragma once
// A check box drawn from bitmap images of the owner's bundle (checked, unchecked, disabled).
// A release toggles it when the pointer is inside and notifies code 5 with the checked
// state, also when released outside.

#include "Controls/CControlBase.h"

#include <QImage>
#include <QPixmap>

class CZelCheckBox : public CControlBase {
    Q_OBJECT

public:
    explicit CZelCheckBox(QWidget* parent = nullptr);

    // Loads each named image (null names leave their slot; a missing bitmap empties it).
    void SetCheckBoxImage(SkinModule module, SkinPalette palette, const char* checked,
                          const char* unchecked, const char* disabled, const char* fourth);
    void InitCheckBox(BOOL checked, BOOL disabled, int value, const QString& name);
    void SetCheckBox(BOOL state);
    BOOL GetCheckBox() const { return m_bChecked; }
    // A disabled box ignores the mouse and shows the disabled image. No repaint.
    void SetCheckBoxDisable(BOOL disabled);
    // A label drawn over the image with its top left at (x, y); repaints.
    void SetCheckBoxText(const QString& text, COLORREF color, int x, int y, int flag);
    void SetCheckBoxBitmap(const QPixmap& bitmap, int x, int y, int flag);

protected:
    void paintEvent(QPaintEvent* e) override;
    void OnLButtonDown(UINT nFlags, QPoint point) override;
    void OnLButtonUp(UINT nFlags, QPoint point) override;
    void OnLButtonDblClk(UINT nFlags, QPoint point) override;

private:
    enum class Label { None, Text, Bitmap };

    BOOL m_bChecked = FALSE;
    BOOL m_bDisabled = FALSE;
    Label m_label = Label::None;
    QString m_labelText;
    QPixmap m_labelBitmap;
    COLORREF m_crLabel = 0;
    QPoint m_labelAt;
    // Checked, unchecked, disabled and a fourth image that is kept but not drawn.
    QImage m_images[4];
};
