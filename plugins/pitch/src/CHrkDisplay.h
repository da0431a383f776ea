#pragma once
// What the two displays of the recogniser share: a skinned control that listens to the
// recogniser's notices, draws into a picture of its client area (background, grid, then its
// points, each point saving the pixel it covers so that moving it puts the grid back) and shows
// that picture when painted. User-interface thread only.

#include "Controls/CControlBase.h"

#include "platform/MessageWindow.h"

#include <QImage>

class CHrkDisplay : public CControlBase, public platform::MessageWindow {
    Q_OBJECT

public:
    ~CHrkDisplay() override;

    COLORREF GetBkColor() const { return m_bkColor; }
    int GetMajorGridOn() const { return m_majorGridOn; }
    int GetMinorGridOn() const { return m_minorGridOn; }
    COLORREF GetMajorGridColor() const { return m_majorGridColor; }
    COLORREF GetMinorGridColor() const { return m_minorGridColor; }
    int GetMajorPenStyle() const { return m_majorPenStyle; }
    int GetMinorPenStyle() const { return m_minorPenStyle; }
    int GetMajorStep() const { return m_majorStep; }
    int GetMinorStep() const { return m_minorStep; }

    void SetBackgroundColor(COLORREF color) { SetAndRepaint(m_bkColor, color); }
    void SetMajorGridOn(int on) { SetAndRepaint(m_majorGridOn, on); }
    void SetMinorGridOn(int on) { SetAndRepaint(m_minorGridOn, on); }
    void SetMajorGridColor(COLORREF color) { SetAndRepaint(m_majorGridColor, color); }
    void SetMinorGridColor(COLORREF color) { SetAndRepaint(m_minorGridColor, color); }
    void SetMajorPenStyle(int style) { SetAndRepaint(m_majorPenStyle, style); }
    void SetMinorPenStyle(int style) { SetAndRepaint(m_minorPenStyle, style); }
    void SetMajorStep(int step) { SetAndRepaint(m_majorStep, step); }
    void SetMinorStep(int step) { SetAndRepaint(m_minorStep, step); }

    // The picture as it is shown.
    const QImage& Canvas() const { return m_canvas; }

protected:
    // className names the display's message window; verticalGrid: whether the grid has
    // vertical lines too.
    CHrkDisplay(QWidget* parent, const char* className, bool verticalGrid);

    // The recogniser finished an analysis tick.
    virtual void OnNotice() = 0;
    // The picture was made anew (size, colours): draw the points again.
    virtual void OnRedraw() = 0;
    virtual void OnSized() {}

    // Sets the pixel in colour, first saving what it covered into saved unless that is the
    // drawing colour or lies outside.
    void SetPoint(int x, int y, QRgb color, QRgb& saved);
    // Puts a saved pixel back; nothing for a slot that saved none.
    void RestorePoint(int x, int y, QRgb saved);
    static constexpr QRgb kNothingSaved = 0;
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // Reads the colours and the grid from the skin string's fields, from the given numbers.
    void ReadGridSkin(int majorField, int majorColorField, int minorField, int minorColorField);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

    COLORREF m_bkColor = 0x000000;

    // Sets a member that changes the whole picture and paints it again.
    template <class T>
    void SetAndRepaint(T& member, T value) {
        member = value;
        m_dirty = true;
        update();
    }

private:
    void Rebuild();
    void DrawGrid();

    const bool m_verticalGrid;
    int m_width = 0;
    int m_height = 0;
    bool m_dirty = true;
    QImage m_canvas;
    int m_majorGridOn = 1;
    int m_minorGridOn = 1;
    COLORREF m_majorGridColor = 0xC0C0C0;
    COLORREF m_minorGridColor = 0x808080;
    int m_majorPenStyle = 0;
    int m_minorPenStyle = 0;
    int m_majorStep = 5;
    int m_minorStep = 10;
};
