#pragma once
// The spreadsheet-like base of the track list, the measure grid and the event list: fixed-height
// rows, columns (uniform or from column records), a row header, a column header with an optional
// band above it, a focus cell with an inverted frame, selection by dragging over the headers, the
// Shift range of the keys, border dragging, auto-scrolling while dragging, and two in-place
// editors. It knows nothing of songs: it asks its subclass for row and column states and reports
// every user action through the notify callback; the subclass draws the cell contents.
//
// Drawing goes into the view's own backing image, so that what is drawn "at once" and inverted
// (the focus frame, a position line, a drag box) has a home between repaints: a full drawing runs
// OnDraw into the image, immediate drawing paints over it through GridDC and asks for the blit.
// While a full drawing is pending, immediate drawing is skipped (the full drawing draws the
// current state anyway).
//
// GUI thread.

#include "CGridEditors.h"

#include <records/WinTypes.h>

#include <QAbstractScrollArea>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

// Scroll bar codes of the grids' scroll handlers.
enum GridScrollCode {
    SB_LINEUP = 0,
    SB_LINELEFT = 0,
    SB_LINEDOWN = 1,
    SB_LINERIGHT = 1,
    SB_PAGEUP = 2,
    SB_PAGELEFT = 2,
    SB_PAGEDOWN = 3,
    SB_PAGERIGHT = 3,
    SB_THUMBPOSITION = 4,
    SB_THUMBTRACK = 5,
    SB_ENDSCROLL = 8,
};

// Notifications of GridNotifyProc (code, a, b).
enum GridNotification {
    GN_SELECTROWS = 110,
    GN_SELECTCOLUMNS = 111,
    GN_ADDROWS = 121,
    GN_ADDCOLUMNS = 122,
    GN_DESELECTROW = 130,
    GN_DESELECTCOLUMN = 131,
    GN_CLEARROWS = 140,
    GN_CLEARCOLUMNS = 141,
    GN_RANGE = 150,
    GN_RANGEADD = 151,
    GN_ROWSIZED = 200,
    GN_COLUMNSIZED = 201,
    GN_BANDDBLCLK = 220,
    GN_DRAWBAND = 221,
    GN_CORNERDBLCLK = 222,
};

// Row and column states answered by the state callbacks.
enum GridCellState { GS_PLAIN = 0, GS_SUNKEN = 1, GS_SELECTED = 2 };

// The ids of the auto-scroll timers (rows up, rows down, columns left, columns right).
enum GridTimer {
    GT_ROWS_UP = 100,
    GT_ROWS_DOWN = 101,
    GT_COLUMNS_LEFT = 102,
    GT_COLUMNS_RIGHT = 103
};

// Border states: none found at the press, and inside the header but not on a border.
inline constexpr int GRID_NO_BORDER = -10;
inline constexpr int GRID_HEADER = -2;

using GridRowStateProc = std::function<int(int row)>;
using GridColumnStateProc = std::function<int(int column)>;
// For GN_RANGE and GN_RANGEADD, a points to four ints: start column, start row, end column, end
// row.
using GridNotifyProc = std::function<int(int code, LPARAM a, LPARAM b)>;

class CGridView : public QAbstractScrollArea {
public:
    static constexpr int kTitleSize = 32;

    struct GridColumn {
        short width = 30;
        BYTE noLine = 0;
        std::array<char, kTitleSize> title{};
    };

    explicit CGridView(QWidget* parent = nullptr);
    ~CGridView() override;

    // Column records.
    void SetColumnCapacity(int count);
    void ResetColumns(int count);
    void SetColumn(int column, short width, const char* title, BYTE noLine);
    void SetColumnTitle(int column, const char* title);
    int GetColumnCount() const { return m_columnCount; }
    short GetColumnWidth(int column) const;
    // At least `width`, and wide enough for each of the texts in the grid's font with the cell's
    // margins, so that a default width never cuts a title or a cell.
    short FitColumnWidth(int width, const QStringList& texts);
    // The font the grid draws its titles and cells in.
    const QFont& GridFont() const { return m_font; }

    // Geometry.
    // The cell's rectangle (right and bottom edges exclusive, as left + width); 0 for a
    // non-uniform column outside the visible ones, placed just outside the body.
    BOOL GetCellRect(QRect* out, int row, int column) const;
    QRect CellRect(int row, int column) const;
    BOOL CellFromPoint(int* row, int* column, int x, int y) const;
    int ColumnBorderFromPoint(int x, int y) const;
    int RowBorderFromPoint(int x, int y) const;
    int ClientWidth() const;
    int ClientHeight() const;
    // The width that shows the row header and every column whole, frame and bar included.
    int FullWidth() const;

    void SetFocusCell(int row, int column);
    int GetFocusRow() const { return m_focusRow; }
    int GetFocusColumn() const { return m_focusColumn; }
    void SetFirstColumn(int column);
    // Moves the visible rows so that row is the first (the last follows); the body repaints.
    void SetFirstRow(int row);
    void InvalidateRow(int row);
    void EnableKeyNavigation(BOOL enable) { m_keyNavigationDisabled = !enable; }
    bool IsKeyNavigationEnabled() const { return !m_keyNavigationDisabled; }

    // Drawing. dc null paints at once into the backing image (skipped while a full drawing is
    // pending).
    void EraseCell(QPainter& dc, int row, int column);
    void DrawCellText(QPainter& dc, int row, int column, const QString& text, UINT align);
    void DrawGrid(QPainter& dc);
    void DrawFocusFrame(QPainter* dc, BOOL onlyWhenFocused);
    void DrawRowHeaders(QPainter* dc);
    void DrawColumnHeaders(QPainter* dc);
    void DrawCorner(QPainter* dc);
    // A full drawing of the view at the next paint.
    void Invalidate();
    // A full drawing now (for measurements and screens).
    void RedrawNow();
    const QImage& BackingImage() const { return m_image; }

    // One column or row further; the pixels scroll and the uncovered strip repaints.
    void ScrollColumnLeft();
    void ScrollColumnRight();
    void ScrollRowUp();
    void ScrollRowDown();

    // In-place editors; the result is that of GetCellRect.
    BOOL ShowComboBox(int row, int column, int selected, const QStringList& strings, int width,
                      int droppedWidth, int listHeight);
    BOOL ShowEditBox(int row, int column, const QString& text, BOOL selectAll, int width,
                     Qt::Alignment align = Qt::AlignLeft);
    void CloseEditors();
    bool IsEditorOpen() const;
    CGridComboBox* ComboBox() const { return m_comboBox; }
    CGridEdit* EditBox() const { return m_editBox; }

    // What the editors send; the reply 1 accepts the value and closes the editor, 0 keeps it.
    virtual int CommitText(const QString& text);
    virtual int CommitChoice(int index);

    int GetFirstVisibleRow() const { return m_firstVisibleRow; }
    int GetLastVisibleRow() const { return m_lastVisibleRow; }
    int GetFirstVisibleColumn() const { return m_firstVisibleColumn; }
    int GetLastVisibleColumn() const { return m_lastVisibleColumn; }
    void SetVisibleRows(int first, int last) {
        m_firstVisibleRow = first;
        m_lastVisibleRow = last;
    }

    // The handlers of the Qt events, open to subclasses and tests.
    virtual void OnLButtonDown(QPoint point, Qt::KeyboardModifiers modifiers);
    virtual void OnMouseMove(QPoint point, Qt::KeyboardModifiers modifiers);
    virtual void OnLButtonUp(QPoint point, Qt::KeyboardModifiers modifiers);
    virtual void OnLButtonDblClk(QPoint point, Qt::KeyboardModifiers modifiers);
    virtual void OnKeyDown(int key, Qt::KeyboardModifiers modifiers);
    virtual void OnKeyUp(int key, Qt::KeyboardModifiers modifiers);
    virtual void OnTimer(int id);
    virtual void OnVScroll(int code, int position);
    virtual void OnHScroll(int code, int position);

    // Set-up of the subclass.
    short m_bandHeight = 0;
    short m_headerHeight = 25;
    short m_rowHeaderWidth = 30;
    short m_rowHeight = 20;
    short m_uniformWidth = 20;
    bool m_uniform = false;
    int m_rowCount = 0x0FFFFFFF;
    int m_firstRowNumber = 0;
    int m_firstColumnNumber = 0;
    bool m_invertRows = false;
    bool m_invertColumns = false;
    bool m_showRangeInRows = true;
    bool m_showRangeInColumns = true;
    bool m_showRangeFrame = true;
    QString m_fontFace = QStringLiteral("MS Sans Serif");
    int m_fontSize = 10;
    QColor m_lineColor;
    QColor m_bodyColor;
    GridRowStateProc m_rowStateProc;
    GridColumnStateProc m_columnStateProc;
    GridNotifyProc m_notifyProc;

protected:
    // The full drawing: the grid, then the focus frame when focused. Subclasses draw their cells
    // after calling it.
    virtual void OnDraw(QPainter& dc);
    // The first visible row changed, by whatever means (keys, clicks, the bar, the wheel, a
    // program call); a pane that shows rows beside another one makes it follow here.
    virtual void OnFirstRowChanged(int /*firstRow*/) {}
    int Notify(int code, LPARAM a, LPARAM b);
    int RowState(int row) const;
    int ColumnState(int column) const;
    // The modifiers of the latest input event.
    Qt::KeyboardModifiers Modifiers() const { return m_modifiers; }
    bool IsBorderOrHeaderPressed() const;
    int ColumnBorderState() const { return m_columnBorder; }
    bool IsCaptured() const { return m_captured; }
    void ReleaseCapture() { m_captured = false; }
    // The last cursor position seen by the view (client coordinates).
    QPoint CursorPos() const { return m_cursor; }
    void SetVScrollPos(int position);
    void SetHScrollPos(int position);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void scrollContentsBy(int, int) override {}
    bool focusNextPrevChild(bool) override { return false; }

    // Painting at once into the backing image; the viewport is asked to blit when it ends.
    // A given painter is used as it is; else the painter already open on the image; else one is
    // opened unless a full drawing is pending.
    class GridDC {
    public:
        explicit GridDC(CGridView* view, QPainter* given = nullptr);
        ~GridDC();
        GridDC(const GridDC&) = delete;
        GridDC& operator=(const GridDC&) = delete;
        // Null while a full drawing is pending.
        QPainter* Get() { return m_used; }

    private:
        CGridView* m_view;
        QPainter* m_used = nullptr;
        bool m_owner = false;
        QPainter m_painter;
    };

    int m_firstVisibleRow = 0;
    int m_lastVisibleRow = 0;
    int m_firstVisibleColumn = 0;
    int m_lastVisibleColumn = 0;
    int m_focusRow = 0;
    int m_focusColumn = 0;

private:
    int m_reportedFirstRow = 0;
    struct AxisDrag {
        bool active = false;
        int start = -1;
        int end = -1;
        int anchor = -1;
    };

    int ColumnLeft(int column) const;
    int ColumnWidthAt(int column) const;
    int LastRow() const { return m_rowCount - 1; }
    int VisibleRowCount() const;
    void UpdateLastVisible();
    void DrawHeaderCell(QPainter& dc, const QRect& cell, int state, const QString& text,
                        Qt::Alignment align);
    int HeaderState(int index, int callbackState, const AxisDrag& drag, int rangeStart,
                    int rangeEnd, bool shown) const;
    void FocusFrameRects(QPainter& dc, QRect rect);
    void EndShiftRange(bool report);
    void StartTimer(int id);
    void KillTimer();
    void ReportAxisClick(bool rows, int start, int end, int clickedState);
    void ReportAxisRange(bool rows, int a, int b, bool additive);
    void ScrollBody(int dx, int dy);
    void MoveFocusKey(int key);
    void OnScrollAction(Qt::Orientation orientation, int action);
    void BuildFont();
    bool IsAdditive(Qt::KeyboardModifiers modifiers, bool rows) const;

    std::vector<GridColumn> m_columns;
    int m_columnCount = 0;
    std::array<char, kTitleSize> m_cornerTitle{};

    AxisDrag m_rowDrag;
    AxisDrag m_columnDrag;
    bool m_additive = false;
    bool m_rangeActive = false;
    int m_rangeStartRow = 0;
    int m_rangeStartColumn = 0;
    int m_rangeEndRow = 0;
    int m_rangeEndColumn = 0;
    int m_columnBorder = GRID_NO_BORDER;
    int m_rowBorder = GRID_NO_BORDER;
    bool m_keyNavigationDisabled = false;
    int m_timerId = 0;
    int m_qtTimerId = 0;
    bool m_captured = false;
    QPoint m_cursor;
    Qt::KeyboardModifiers m_modifiers;

    QFont m_font;
    QImage m_image;
    bool m_dirty = true;
    QPainter* m_activeDC = nullptr;
    bool m_fullDrawing = false;
    QPointer<CGridComboBox> m_comboBox;
    QPointer<CGridEdit> m_editBox;
};
