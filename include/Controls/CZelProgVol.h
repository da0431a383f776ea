#pragma once
// A volume bar drawn as a row of two-pixel segments lit up to the position. A press eases
// it toward the pointer (500 units every 10 ms); each step and each move while held inside,
// the release and a double-click notify code 0 with the position.

#include "Controls/CControlBase.h"

class CZelProgVol : public CControlBase {
    Q_OBJECT

public:
    explicit CZelProgVol(QWidget* parent = nullptr);

    // No repaint.
    void InitVolumeValue(int minimum, int maximum, BOOL vertical, int position, int value1,
                         COLORREF lit, COLORREF unlit, COLORREF frame, int value2);
    // Skin: minimum:maximum:vertical / lit colour / unlit colour / frame colour.
    void LoadResources(SkinModule module, int id);
    void SetVolumePos(int position);
    int GetVolumePos() const { return m_nPos; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void OnLButtonDown(UINT nFlags, QPoint point) override;
    void OnLButtonUp(UINT nFlags, QPoint point) override;
    void OnLButtonDblClk(UINT nFlags, QPoint point) override;
    void OnMouseMove(UINT nFlags, QPoint point) override;
    void OnTimer(UINT nIDEvent) override;

private:
    static constexpr UINT kStepTimer = 1;

    // Client extent along the bar.
    int Length() const;
    int ValueAt(QPoint point) const;

    int m_nMin = 0;
    int m_nMax = 100;
    BOOL m_bVertical = TRUE;
    int m_nPos = 0;
    int m_nTarget = 0;
    bool m_bTracking = false;
    COLORREF m_crLit = 0x00FF00;
    COLORREF m_crUnlit = 0x404040;
    COLORREF m_crFrame = 0;
};
