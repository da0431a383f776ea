#pragma once
// A one-line banner that scrolls a long text from right to left, one pixel per timer tick,
// in a font and colours taken from its skin. Sends no notifications; left presses go on to
// the parent.

#include "Controls/CControlBase.h"

class CZelAdvertise : public CControlBase {
    Q_OBJECT

public:
    static constexpr int kMaxText = 10239;

    explicit CZelAdvertise(QWidget* parent = nullptr);

    // Skin: background colour / text colour / font face / points:scroll period in ms /
    // weight:italic:underline / no-scroll. Places the text at the right edge and (re)starts
    // the scroll.
    void LoadResources(SkinModule module, int id);
    // Takes at most 10239 characters. No repaint.
    void SetAdvertiseText(const QString& text);
    void SetAdvertiseString(SkinModule module, int id);
    const QString& GetAdvertiseText() const { return m_text; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void OnLButtonDblClk(UINT nFlags, QPoint point) override;
    void OnTimer(UINT nIDEvent) override;

private:
    static constexpr UINT kScrollTimer = 1;

    QFont Font() const;
    void MeasureText();

    int m_nScrollX = 0;
    QString m_face = QStringLiteral("Arial");
    COLORREF m_crText = 0xFFFF00;
    COLORREF m_crBack = 0;
    int m_nPoints = 10;
    int m_nWeight = 700;
    BYTE m_bItalic = 0;
    BYTE m_bUnderline = 0;
    QString m_text;
    QRect m_rect;
    int m_nTextWidth = 0;
    int m_nPeriod = 100;
    int m_nNoScroll = 0;
};
