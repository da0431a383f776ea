#pragma once
// A rotary knob: a background image with a small pointer image on a 270-degree arc (the
// minimum at the lower left, the maximum at the lower right). Holding the mouse over it
// turns it toward the pointer in 50 ms steps; each step and the release notify code 5 with
// the value.

#include "Controls/CControlBase.h"

#include <QImage>

class CZelDial : public CControlBase {
    Q_OBJECT

public:
    explicit CZelDial(QWidget* parent = nullptr);

    // Skin: minimum:maximum / value:pointer radius / background image / pointer image.
    void LoadResources(SkinModule module, int id);
    void InitDialValue(int minimum, int maximum, int value, const QString& name);
    // Stored as given (the painter clamps it); repaints when it changes.
    void SetDialValue(int value);
    int GetDialValue() const { return m_nValue; }
    void SetMyPalette(SkinPalette palette) { m_palette = palette; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void OnLButtonDown(UINT nFlags, QPoint point) override;
    void OnLButtonUp(UINT nFlags, QPoint point) override;
    void OnLButtonDblClk(UINT nFlags, QPoint point) override;
    void OnMouseMove(UINT nFlags, QPoint point) override;
    void OnTimer(UINT nIDEvent) override;

private:
    static constexpr UINT kStepTimer = 1;

    bool InCircle(QPoint point) const;
    // The value the knob turns to for a point inside its circle.
    int TargetAt(QPoint point) const;
    void ComputeStep();

    int m_nCentre = 0;
    int m_nRadius = 10;
    int m_nMin = 0;
    int m_nMax = 65535;
    int m_nValue = 0;
    int m_nTarget = 0;
    int m_nStep = 1;
    QImage m_background;
    QImage m_pointer;
    SkinPalette m_palette = nullptr;
};
