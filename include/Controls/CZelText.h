#pragma once
// A small display of a short right-aligned text (at most 15 characters) in its own colours,
// as the play tool bar shows positions, times and the tempo. A double-click notifies code 0
// with the mouse key flags; left presses go on to the parent.

#include "Controls/CControlBase.h"

#include <QFont>

class CZelText : public CControlBase {
    Q_OBJECT

public:
    static constexpr int kMaxText = 15;

    explicit CZelText(QWidget* parent = nullptr);

    // Takes the text (cut to 15 characters) and draws it at once.
    void DrawString(const QString& text);
    // Takes the text; it shows at the next paint.
    void SetText(const QString& text);
    const QString& GetText() const { return m_text; }
    // No repaint.
    void SetForeColor(COLORREF color) { m_crFore = color; }
    void SetBkColor(COLORREF color) { m_crBack = color; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void OnLButtonDblClk(UINT nFlags, QPoint point) override;

private:
    COLORREF m_crFore = 0x00FFFF;
    COLORREF m_crBack = 0;
    QString m_text = QStringLiteral("000:0:000");
    QFont m_font;
};
