#pragma once
// A position bar filled in one colour over a background, optionally in a sunken frame. The
// user moves it by pressing (it eases toward the pointer in steps of 5 every 50 ms),
// dragging or double-clicking; the release and the double-click notify code 0x405 with the
// position. The owner can forbid positioning.

#include "Controls/CControlBase.h"

class CZelProg : public CControlBase {
    Q_OBJECT

public:
    explicit CZelProg(QWidget* parent = nullptr);
    CZelProg(int minimum, int maximum, BOOL vertical, int position, int value1, int value2,
             COLORREF bar, COLORREF back, const QString& name, QWidget* parent = nullptr);

    // No repaint.
    void InitProgValue(int minimum, int maximum, BOOL vertical, int position, int value1,
                       int value2, COLORREF bar, COLORREF back, const QString& name);
    // Skin: minimum:maximum / vertical:frame / position / bar colour / background colour.
    void LoadResources(SkinModule module, int id);
    // Stored as given; the painter keeps the bar inside the control.
    void SetProgPos(int position);
    int GetProgPos() const { return m_nPos; }
    // 1 between a press and its release.
    BOOL GetButtonDown() const { return m_bButtonDown; }
    // While disabled the bar ignores the mouse and shows the arrow cursor.
    void DisablePosSetting(BOOL disable);

protected:
    void paintEvent(QPaintEvent* e) override;
    void OnLButtonDown(UINT nFlags, QPoint point) override;
    void OnLButtonUp(UINT nFlags, QPoint point) override;
    void OnLButtonDblClk(UINT nFlags, QPoint point) override;
    void OnMouseMove(UINT nFlags, QPoint point) override;
    void OnTimer(UINT nIDEvent) override;

private:
    static constexpr UINT kStepTimer = 1;

    int ValueAt(QPoint point) const;

    int m_nMin = 0;
    int m_nMax = 1000;
    BOOL m_bVertical = FALSE;
    int m_nPos = 0;
    int m_nTarget = 0;
    bool m_bTracking = false;
    BOOL m_bFrame = TRUE;
    COLORREF m_crBar = 0xFFFF00;
    COLORREF m_crBack = 0;
    BOOL m_bButtonDown = FALSE;
    BOOL m_bPosDisabled = FALSE;
};
