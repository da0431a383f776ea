#pragma once
// A linear slider, horizontal or vertical, drawn with system colours (groove and ten ticks,
// no thumb) or painted from a background image and a thumb image. A press on the thumb drags
// it; a press elsewhere steps the position toward the pointer every 100 ms. The release and
// a double-click notify code 0 with the position.

#include "Controls/CControlBase.h"

#include <QImage>

class CZelSlider : public CControlBase {
    Q_OBJECT

public:
    explicit CZelSlider(QWidget* parent = nullptr);

    // 0: drawn with system colours; otherwise painted from the images (once a palette is set).
    int m_nDrawMode = 0;

    // Equal bounds give a range of 100; steps 0 counts as 1. Colours and names are accepted
    // for the callers' sake; the painters use system colours.
    void InitSliderValue(int minimum, int maximum, BOOL vertical, int position, int value,
                         int thumbSize, COLORREF color1, COLORREF color2, const char* bubble,
                         int steps);
    // Skin: minimum:maximum:vertical / thumb size:drawing mode / colour 1 / colour 2 /
    // position:step.
    void LoadResources(SkinModule module, int id);
    // Images from the skin module; stops at the first one that is missing. The thumb image's
    // extent along the slider becomes the thumb size.
    void SetSliderBitmap(SkinPalette palette, const char* thumb, const char* thumb2,
                         const char* background);
    // Ignored while the left button holds the slider, so a drag is not fought.
    void SetSliderPos(int position);
    int GetSliderPos() const { return m_nPos; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void OnLButtonDown(UINT nFlags, QPoint point) override;
    void OnLButtonUp(UINT nFlags, QPoint point) override;
    void OnLButtonDblClk(UINT nFlags, QPoint point) override;
    void OnMouseMove(UINT nFlags, QPoint point) override;
    void OnTimer(UINT nIDEvent) override;

private:
    static constexpr UINT kStepTimer = 1;

    int Range() const;
    // Length, thickness and the ten tick positions from the present size.
    void Measure();
    // Thumb spans in value units over the client width and height.
    void ComputeSpansFromClient();
    int ValueAt(QPoint point) const;
    void PaintDrawn(QPainter& dc);
    void PaintImages(QPainter& dc);

    int m_nMin = 0;
    int m_nMax = 100;
    BOOL m_bVertical = FALSE;
    int m_nPos = 0;
    int m_nTarget = 0;
    bool m_bStepping = false;
    bool m_bDragging = false;
    bool m_bHeld = false;
    int m_nThumb = 10;
    int m_nSpanH = 0;
    int m_nSpanV = 0;
    int m_nStep = 1;
    QImage m_background;
    QImage m_thumb;
    SkinPalette m_palette = nullptr;
    int m_nLength = 0;
    int m_nThickness = 0;
    int m_ticks[10] = {};
};
