#pragma once
// A colour swatch with a raised 3-D frame that works as a push button (the editing dialogs
// pick colours with it). Notifies code 5, lParam 0, on a release inside after a press.

#include "Controls/CControlBase.h"

class CZelMetaBtn : public CControlBase {
    Q_OBJECT

public:
    explicit CZelMetaBtn(QWidget* parent = nullptr);

    void SetBkColor(COLORREF color, BOOL redraw);
    COLORREF GetBkColor() const { return m_crBack; }
    // 1 draws the 2-pixel frame, 0 none.
    void SetFrame(BOOL frame, BOOL redraw);
    BOOL GetFrame() const { return m_bFrame; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void OnLButtonDown(UINT nFlags, QPoint point) override;
    void OnLButtonUp(UINT nFlags, QPoint point) override;
    void OnMouseMove(UINT nFlags, QPoint point) override;

private:
    COLORREF m_crBack;
    BOOL m_bFrame = TRUE;
    BOOL m_bPressed = FALSE;
    BOOL m_bTracking = FALSE;
};
