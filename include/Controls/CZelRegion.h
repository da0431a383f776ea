#pragma once
// A vertical value ruler on which the user marks up to 50 ranges of integer values: drag on
// the empty scale to create one, drag a range or an end to change it, click a range to type
// its ends, double-click to invert the marking, press Delete while holding a range to remove
// it. Values grow upward; overlapping ranges merge. Sends no notifications: owners ask
// CheckIfInRegion or read the ranges. Left presses go on to the parent after its own handling.

#include "Controls/CControlBase.h"

#include <QFont>

#include <array>
#include <climits>
#include <optional>
#include <vector>

class CZelRegion : public CControlBase {
    Q_OBJECT

public:
    static constexpr int kMaxRegions = 50;

    explicit CZelRegion(QWidget* parent = nullptr);

    // Existing ranges are kept as they are.
    void SetRange(int minimum, int maximum, BOOL redraw);
    void GetRange(int& minimum, int& maximum) const;
    // Ordered, clamped into the range and merged with the ranges it overlaps. Refused in
    // single mode when a range exists; dropped when all 50 slots are used.
    void AddRegion(int a, int b, BOOL redraw);
    void ClearAll(BOOL redraw);
    // Whether v lies in a range, ends included; 0 outside the ruler's range.
    BOOL CheckIfInRegion(int v) const;
    // The number of ranges; capacity (when given) receives 50.
    int GetNumbOfRegions(int* capacity = nullptr) const;
    // Copies the ranges in slot order into arrays of room for 50; returns their number.
    int GetRegions(int* lowers, int* uppers) const;
    // The n-th range in slot order (from 0); FALSE, outputs untouched, when there are fewer.
    BOOL GetRegion(int n, int& lower, int& upper) const;
    BOOL GetRegionInPixel(int n, int& upperRow, int& lowerRow) const;
    // A table of fixed-stride zero-terminated labels, one per value from the minimum (null:
    // numbers); flag not 0 appends " :" and the number. The table must outlive the ruler.
    void SetLabelTable(const char* table, int stride, int flag);
    void SetSingleRegion(BOOL single) { m_bSingle = single; }

    // Marks what was unmarked and unmarks what was marked (in single mode: clears a range).
    void InvertRegions();
    // A text of digits, or a label of the table (ignoring case); FALSE for anything else,
    // the empty text included.
    BOOL ParseLabel(const QString& text, int& value) const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void changeEvent(QEvent* e) override;
    void OnLButtonDown(UINT nFlags, QPoint point) override;
    void OnLButtonUp(UINT nFlags, QPoint point) override;
    void OnLButtonDblClk(UINT nFlags, QPoint point) override;
    void OnRButtonDown(UINT nFlags, QPoint point) override;
    void OnMouseMove(UINT nFlags, QPoint point) override;

private:
    struct Slot {
        int lower = 0;
        int upper = 0;
        bool used = false;
    };
    // A used slot with the rows of its ends.
    struct Range {
        int index;
        int lower;
        int upper;
        int upperRow;
        int lowerRow;
    };
    struct Colors {
        QColor background, scale, marker, fill, text;
    };
    static constexpr int kIdle = -100;

    std::vector<Range> UsedRanges() const;
    void SetRegion(int index, int a, int b);
    void DeleteRegion(int index);
    void MergeRegions();
    void CountRegions();
    // Geometry from the present size: the scale runs from TopRow (the maximum) to BottomRow
    // (the minimum) over Span rows; the bar is the column BarLeft..BarRight.
    int TopRow() const { return m_nMargin + 5; }
    int BottomRow() const { return height() - m_nMargin - 17; }
    int Span() const { return height() - 2 * m_nMargin - 22; }
    int BarLeft() const { return m_nMargin + 3; }
    int BarRight() const { return m_nMargin + m_nBarWidth + 3; }
    int Clamp(int value) const;
    int RowOf(int value) const;
    int ValueOfRow(int row) const;
    // Ruler parts: -1 the empty scale, 0 a range's body, 1 and 2 its upper and lower ends in
    // the bar, 3 and 4 its upper and lower labels, -100 nothing.
    int HitPart(QPoint point) const;
    int HitRegion(QPoint point) const;
    int Tolerance() const;
    int LabelHeight() const;
    QString LabelText(int value) const;
    // The label of value without the number, for the label dialog.
    QString EntryText(int value) const;
    void EditRegion(int x, int y, int index);
    Colors CurrentColors() const;
    void DrawLabel(QPainter& dc, int row, int value, int shift, const QColor& textColor,
                   const QColor& marker) const;
    void UpdateCursor(QPoint point);

    int m_nMargin = 2;
    int m_nBarWidth = 5;
    QFont m_font;
    const char* m_pLabels = nullptr;
    int m_nStride = 0;
    int m_nNumberFlag = 0;
    BOOL m_bSingle = FALSE;
    int m_nMin = 0;
    int m_nMax = 127;
    std::array<Slot, kMaxRegions> m_slots{};
    int m_nCount = 0;
    // The row whose value the status line shows (clamped into the scale: kBottom shows the
    // minimum whatever the size).
    static constexpr int kBottom = INT_MAX;
    int m_nStatusRow = kBottom;
    QPoint m_pressPoint;
    QPoint m_lastPoint;
    int m_nPressedPart = kIdle;
    int m_nPressedIndex = -1;
    bool m_bGhosts = false;
    int m_nUpperOffset = 0;
    int m_nLowerOffset = 0;
    // The ranges before the last click on the empty scale added one, so that a double-click
    // inverts the marking as it was before its first click.
    std::optional<std::array<Slot, kMaxRegions>> m_beforeClick;
};
