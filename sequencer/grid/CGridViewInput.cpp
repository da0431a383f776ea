// The grid's mouse, keys and auto-scroll timers.
#include "CGridView.h"

#include "CGridEditors.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimerEvent>

#include <algorithm>

// Turns mouse actions, keys and timer ticks into focus moves, header selections, border resizing
// and auto-scrolling. The Qt event overrides forward to the On... handlers: a left press sorts the
// point into a border, a header or a body cell, moves update the recorded drag, and the release
// reports it through Notify and resets the border state. m_captured links these steps, so without
// a preceding press a move changes just the cursor shape and a release reports nothing. Shift with
// the navigation keys builds a cell range on top of MoveFocusKey, reported when Shift is released.
bool CGridView::IsAdditive(Qt::KeyboardModifiers modifiers, bool rows) const {
    const bool ctrl = (modifiers & Qt::ControlModifier) != 0;
    return ctrl != (rows ? m_invertRows : m_invertColumns);
}

// Stays true after a press on a header that starts no drag, because GRID_HEADER also differs from
// GRID_NO_BORDER. OnKeyDown relies on this to keep Shift from starting a cell range in the middle
// of a header action.
bool CGridView::IsBorderOrHeaderPressed() const {
    return m_columnBorder != GRID_NO_BORDER || m_rowBorder != GRID_NO_BORDER || m_rowDrag.active ||
           m_columnDrag.active;
}

// Returns -1 for the row header's right edge, a column index for that column's right edge,
// GRID_HEADER elsewhere in the header and GRID_NO_BORDER outside it. An edge is caught within one
// pixel on either side, so callers can test >= -1 for "on a border".
int CGridView::ColumnBorderFromPoint(int x, int y) const {
    if (y < m_bandHeight || y > m_headerHeight || x < m_rowHeaderWidth - 1)
        return GRID_NO_BORDER;
    if (std::abs(x - m_rowHeaderWidth) <= 1)
        return -1;
    if (m_uniform) {
        // Uniform columns share one width, so just the first visible column's right edge can be
        // dragged. With a row header of 30 and a width of 20, x from 49 to 51 hits it.
        const int right = m_rowHeaderWidth + m_uniformWidth;
        return std::abs(x - right) <= 1 ? m_firstVisibleColumn : GRID_HEADER;
    }
    int right = m_rowHeaderWidth;
    for (int c = m_firstVisibleColumn; c < m_columnCount && c <= m_lastVisibleColumn; ++c) {
        right += m_columns[std::size_t(c)].width;
        if (std::abs(x - right) <= 1)
            return c;
    }
    return GRID_HEADER;
}

// Uses the same result scheme as ColumnBorderFromPoint: -1 is the bottom edge of the column
// header, and a value of 0 or more is the bottom edge of the first visible row, which sets the
// height of all rows.
int CGridView::RowBorderFromPoint(int x, int y) const {
    if (x > m_rowHeaderWidth || y < m_headerHeight - 1)
        return GRID_NO_BORDER;
    if (std::abs(y - m_headerHeight) <= 1)
        return -1;
    if (std::abs(y - (m_headerHeight + m_rowHeight)) <= 1)
        return std::max(m_firstVisibleColumn, 0);
    return GRID_HEADER;
}

// Ends the Shift range, with or without telling the owner. The frame is inverted, so it must be
// drawn once in the old state to remove it and once more after m_rangeActive is cleared to show
// the plain focus cell.
void CGridView::EndShiftRange(bool report) {
    if (!m_rangeActive)
        return;
    GridDC dc(this);
    DrawFocusFrame(dc.Get(), 1);
    if (report) {
        // The array lives on the stack, so a receiver must copy the four values before it returns.
        // They are not sorted: a range extended upwards has an end row smaller than its start row.
        int range[4] = {m_rangeStartColumn, m_rangeStartRow, m_rangeEndColumn, m_rangeEndRow};
        m_rangeActive = false;
        Notify((m_modifiers & Qt::ControlModifier) ? GN_RANGEADD : GN_RANGE,
               LPARAM(reinterpret_cast<intptr_t>(range)), 0);
    }
    m_rangeActive = false;
    DrawRowHeaders(dc.Get());
    DrawColumnHeaders(dc.Get());
    DrawFocusFrame(dc.Get(), 1);
}

void CGridView::ReportAxisRange(bool rows, int a, int b, bool additive) {
    const int code = rows ? (additive ? GN_ADDROWS : GN_SELECTROWS)
                          : (additive ? GN_ADDCOLUMNS : GN_SELECTCOLUMNS);
    // Sorting lets a drag or Shift click run in either direction: anchor 7 and click 3 are
    // reported as 3, 7.
    Notify(code, std::min(a, b), std::max(a, b));
}

// A drag over several rows or columns, or a click on a plain one, selects. A click on a single one
// whose state is not plain undoes instead: additive mode deselects just that one, otherwise the
// whole axis is cleared.
void CGridView::ReportAxisClick(bool rows, int start, int end, int clickedState) {
    if (start != end || clickedState == GS_PLAIN) {
        ReportAxisRange(rows, start, end, m_additive);
    } else if (m_additive) {
        Notify(rows ? GN_DESELECTROW : GN_DESELECTCOLUMN, start, end);
    } else {
        Notify(rows ? GN_CLEARROWS : GN_CLEARCOLUMNS, 0, 0);
    }
}

void CGridView::OnLButtonDown(QPoint point, Qt::KeyboardModifiers modifiers) {
    m_modifiers = modifiers;
    CloseEditors();
    const int x = point.x(), y = point.y();
    m_columnBorder = ColumnBorderFromPoint(x, y);
    m_rowBorder = RowBorderFromPoint(x, y);
    // A mouse press drops a pending Shift range without reporting it.
    EndShiftRange(false);
    m_captured = true;
    const bool shift = (modifiers & Qt::ShiftModifier) != 0;
    // Column borders are tested before row borders, so where both meet at the corner the column
    // border wins.
    if (m_columnBorder >= -1) {
        setCursor(Qt::SizeHorCursor);
    } else if (m_columnBorder == GRID_HEADER) {
        // Columns with their own widths have no header selection here. The border state stays
        // GRID_HEADER until the release, but no drag becomes active.
        if (!m_uniform)
            return;
        const int column = (x - m_rowHeaderWidth) / m_uniformWidth + m_firstVisibleColumn;
        m_columnDrag.start = m_columnDrag.end = column;
        (void)ColumnState(column);
        m_additive = IsAdditive(modifiers, false);
        // A Shift click reports at once from the anchor and starts no drag, so the release reports
        // nothing more. The anchor stays put, and further Shift clicks extend from the same
        // column.
        if (shift && m_columnDrag.anchor >= 0)
            ReportAxisRange(false, m_columnDrag.anchor, column, m_additive);
        else
            m_columnDrag.active = true;
        DrawColumnHeaders(nullptr);
    } else if (m_rowBorder >= -1) {
        setCursor(Qt::SizeVerCursor);
    } else if (m_rowBorder == GRID_HEADER) {
        const int row = (y - m_headerHeight) / m_rowHeight + m_firstVisibleRow;
        m_rowDrag.start = m_rowDrag.end = row;
        // A row with a negative state cannot start a drag, but start and end are already recorded,
        // so OnLButtonUp can still report it as a click.
        if (RowState(row) < 0)
            return;
        m_additive = IsAdditive(modifiers, true);
        if (shift && m_rowDrag.anchor >= 0)
            ReportAxisRange(true, m_rowDrag.anchor, row, m_additive);
        else
            m_rowDrag.active = true;
        DrawRowHeaders(nullptr);
    } else if (x >= m_rowHeaderWidth && y >= m_headerHeight) {
        int row = 0, column = 0;
        CellFromPoint(&row, &column, x, y);
        SetFocusCell(row, column);
    }
}

void CGridView::OnMouseMove(QPoint point, Qt::KeyboardModifiers modifiers) {
    m_modifiers = modifiers;
    const int x = point.x(), y = point.y();
    if (m_columnBorder >= -1 || ColumnBorderFromPoint(x, y) >= -1)
        setCursor(Qt::SizeHorCursor);
    else if (m_rowBorder >= -1 || RowBorderFromPoint(x, y) >= -1)
        setCursor(Qt::SizeVerCursor);
    else
        unsetCursor();
    if (!m_captured)
        return;
    bool columnsChanged = false, rowsChanged = false;
    if (m_columnDrag.active && m_uniform) {
        if (x < m_rowHeaderWidth)
            StartTimer(GT_COLUMNS_LEFT);
        else if (x > ClientWidth())
            StartTimer(GT_COLUMNS_RIGHT);
        else
            KillTimer();
        // The end may lie outside the visible columns while auto-scrolling, but not below 0. With
        // a row header of 30, width 20 and first visible column 5, x = 75 gives 45 / 20 + 5 = 7,
        // and x = 10 gives -1 + 5 = 4.
        m_columnDrag.end =
            std::max((x - m_rowHeaderWidth) / m_uniformWidth + m_firstVisibleColumn, 0);
        columnsChanged = true;
    }
    if (m_columnBorder == -1) {
        m_rowHeaderWidth = short(std::clamp(x, 0, ClientWidth() - 1));
        columnsChanged = true;
    } else if (m_columnBorder >= 0) {
        const int left = m_uniform ? m_rowHeaderWidth : ColumnLeft(m_columnBorder);
        // The width is measured from the column's left edge and kept at 4 pixels or more, so that
        // a column cannot be dragged shut and its border stays reachable.
        const short width = short(std::max(std::min(x, ClientWidth() - 1) - left, 4));
        if (m_uniform)
            m_uniformWidth = width;
        else
            m_columns[std::size_t(m_columnBorder)].width = width;
        columnsChanged = true;
    }
    if (m_rowDrag.active) {
        if (y < m_headerHeight)
            StartTimer(GT_ROWS_UP);
        else if (y > ClientHeight())
            StartTimer(GT_ROWS_DOWN);
        else
            KillTimer();
        m_rowDrag.end = std::max((y - m_headerHeight) / m_rowHeight + m_firstVisibleRow, 0);
        rowsChanged = true;
    }
    if (m_rowBorder == -1) {
        m_headerHeight = short(std::max(y, 10));
        rowsChanged = true;
    } else if (m_rowBorder >= 0) {
        m_rowHeight = short(std::max(y - m_headerHeight, 10));
        rowsChanged = true;
    }
    // Moving a border shifts the body as well as the headers, so a full drawing is requested
    // instead of the header-only drawing below.
    if (m_columnBorder >= -1 || m_rowBorder >= -1) {
        Invalidate();
        return;
    }
    GridDC dc(this);
    if (columnsChanged) {
        DrawCorner(dc.Get());
        DrawColumnHeaders(dc.Get());
    } else if (rowsChanged) {
        DrawCorner(dc.Get());
        DrawRowHeaders(dc.Get());
    }
}

void CGridView::OnLButtonUp(QPoint point, Qt::KeyboardModifiers modifiers) {
    m_modifiers = modifiers;
    m_rangeActive = false;
    // Escape can cancel a press by clearing m_captured; the button release that follows then ends
    // here.
    if (!m_captured)
        return;
    m_captured = false;
    CloseEditors();
    KillTimer();
    unsetCursor();
    const int x = point.x(), y = point.y();
    if (m_columnBorder >= -1) {
        Invalidate();
        Notify(GN_COLUMNSIZED, 0, 0);
    } else if (m_columnDrag.active && m_uniform) {
        m_columnDrag.end =
            std::max((x - m_rowHeaderWidth) / m_uniformWidth + m_firstVisibleColumn, 0);
        // The end of this drag becomes the anchor for the next Shift click.
        m_columnDrag.anchor = m_columnDrag.end;
        m_columnDrag.active = false;
        ReportAxisClick(false, m_columnDrag.start, m_columnDrag.end,
                        ColumnState(m_columnDrag.start));
        DrawColumnHeaders(nullptr);
    } else if (m_rowBorder >= -1) {
        Invalidate();
        Notify(GN_ROWSIZED, 0, 0);
    } else if (m_rowBorder == GRID_HEADER && m_rowDrag.start >= 0 &&
               (m_rowDrag.active || RowState(m_rowDrag.start) < 0)) {
        const bool wasDrag = m_rowDrag.active;
        m_rowDrag.end = wasDrag
                            ? std::max((y - m_headerHeight) / m_rowHeight + m_firstVisibleRow, 0)
                            : m_rowDrag.start;
        // The press returned before working out the additive mode for such a row, so it is taken
        // from the modifiers at the release.
        if (!wasDrag)
            m_additive = IsAdditive(modifiers, true);
        m_rowDrag.anchor = m_rowDrag.end;
        m_rowDrag.active = false;
        ReportAxisClick(true, m_rowDrag.start, m_rowDrag.end, RowState(m_rowDrag.start));
        DrawRowHeaders(nullptr);
    }
    // Reset after the notifications, because GN_COLUMNSIZED carries no column and a subclass can
    // still read ColumnBorderState() while handling it.
    m_columnBorder = GRID_NO_BORDER;
    m_rowBorder = GRID_NO_BORDER;
}

// Qt delivers the second press of a double click here instead of as a press, so it starts no
// capture or drag.
void CGridView::OnLButtonDblClk(QPoint point, Qt::KeyboardModifiers modifiers) {
    m_modifiers = modifiers;
    const int x = point.x(), y = point.y();
    if (x < m_rowHeaderWidth && y < m_headerHeight)
        Notify(GN_CORNERDBLCLK, x, y);
    else if (x > m_rowHeaderWidth && y < m_bandHeight)
        Notify(GN_BANDDBLCLK, x, y);
}

void CGridView::MoveFocusKey(int key) {
    const int page = m_lastVisibleRow - m_firstVisibleRow;
    switch (key) {
    case Qt::Key_PageUp:
        if (m_focusRow == 0 && m_firstVisibleRow == 0)
            return;
        m_focusRow = std::max(m_focusRow - page, 0);
        m_firstVisibleRow = std::max(m_firstVisibleRow - page, 0);
        UpdateLastVisible();
        Invalidate();
        return;
    case Qt::Key_PageDown:
        // Running past the end puts both the focus and the first visible row on the last row: with
        // 100 rows, a page of 10 and the focus on 95, the sum 105 becomes 99.
        m_focusRow = std::min(m_focusRow + page, m_rowCount + page);
        m_firstVisibleRow = std::min(m_firstVisibleRow + page, m_rowCount + page);
        if (m_focusRow >= m_rowCount)
            m_focusRow = m_firstVisibleRow = LastRow();
        UpdateLastVisible();
        Invalidate();
        return;
    case Qt::Key_Left: {
        const int column = std::max(m_focusColumn - 1, 0);
        if (m_focusColumn != m_firstVisibleColumn) {
            SetFocusCell(m_focusRow, column);
        } else if (m_firstVisibleColumn > 0) {
            --m_firstVisibleColumn;
            m_focusColumn = column;
            ScrollBody(1, 0);
        }
        return;
    }
    case Qt::Key_Right: {
        // Uniform columns have no last one, so the focus can move right without limit; column
        // records stop it at the last record.
        if (!m_uniform && m_focusColumn >= m_columnCount - 1)
            return;
        const int column = m_focusColumn + 1;
        if (CellRect(m_focusRow, column).right() < ClientWidth()) {
            SetFocusCell(m_focusRow, column);
            return;
        }
        // Scroll one column at a time until the new focus cell fits; a column wider than the
        // view stops once it is the first visible one.
        while (m_firstVisibleColumn < column) {
            ++m_firstVisibleColumn;
            if (CellRect(m_focusRow, column).right() < ClientWidth())
                break;
        }
        m_focusColumn = column;
        ScrollBody(-1, 0);
        return;
    }
    case Qt::Key_Up:
        if (m_focusRow == 0)
            return;
        if (m_focusRow != m_firstVisibleRow) {
            SetFocusCell(m_focusRow - 1, m_focusColumn);
        } else {
            // This cannot go below 0, since the focus row equals the first visible row here and is
            // known not to be 0.
            --m_firstVisibleRow;
            --m_focusRow;
            ScrollBody(0, 1);
        }
        return;
    case Qt::Key_Down:
        if (m_focusRow >= LastRow())
            return;
        // Scrolls by one row when the next row would not fit, so the new focus cell is not left
        // cut off at the bottom.
        if (CellRect(m_focusRow + 1, m_focusColumn).bottom() >= ClientHeight()) {
            ++m_firstVisibleRow;
            ++m_focusRow;
            ScrollBody(0, -1);
        } else {
            SetFocusCell(m_focusRow + 1, m_focusColumn);
        }
        return;
    default:
        return;
    }
}

void CGridView::OnKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    m_modifiers = modifiers;
    if (modifiers & Qt::AltModifier)
        return;
    if (key == Qt::Key_Escape) {
        // Cancels an additive header action before its release can report it. This comes before
        // the navigation check, so it also works while key navigation is disabled.
        if (m_additive) {
            m_additive = false;
            m_columnBorder = m_rowBorder = GRID_NO_BORDER;
            m_rowDrag.active = m_columnDrag.active = false;
            m_captured = false;
            KillTimer();
            Invalidate();
        }
        return;
    }
    if (m_keyNavigationDisabled)
        return;
    if (key == Qt::Key_Shift) {
        // The m_rangeActive test also keeps auto-repeated Shift presses from restarting the range
        // at the current focus cell.
        if (!IsBorderOrHeaderPressed() && !m_rangeActive) {
            GridDC dc(this);
            DrawFocusFrame(dc.Get(), 1);
            m_rangeActive = true;
            m_rangeStartRow = m_rangeEndRow = m_focusRow;
            m_rangeStartColumn = m_rangeEndColumn = m_focusColumn;
            DrawFocusFrame(dc.Get(), 1);
        }
        return;
    }
    switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        break;
    default:
        return;
    }
    if (m_rangeActive) {
        // Held open for the whole step, so nested drawing in MoveFocusKey reuses this painter
        // instead of opening a second one on the image.
        GridDC dc(this);
        DrawFocusFrame(dc.Get(), 1);
        // Lowered so that the focus moves as for a plain key, then raised again with the new focus
        // as the range end. The start stays: Shift on row 3 and two Down presses give rows 3 to 5.
        m_rangeActive = false;
        MoveFocusKey(key);
        m_rangeActive = true;
        m_rangeEndRow = m_focusRow;
        m_rangeEndColumn = m_focusColumn;
        DrawRowHeaders(dc.Get());
        DrawColumnHeaders(dc.Get());
        DrawFocusFrame(dc.Get(), 1);
        return;
    }
    MoveFocusKey(key);
}

void CGridView::OnKeyUp(int key, Qt::KeyboardModifiers modifiers) {
    m_modifiers = modifiers;
    if (key != Qt::Key_Shift || (modifiers & Qt::AltModifier) || !m_rangeActive)
        return;
    // Pressing and releasing Shift without moving leaves a one-cell range, which is dropped
    // unreported so that Shift alone does not change the selection.
    const bool oneCell = m_rangeStartRow == m_rangeEndRow && m_rangeStartColumn == m_rangeEndColumn;
    EndShiftRange(!oneCell);
}

// Runs one auto-scroll timer at a time. Asking for the running one again changes nothing;
// restarting it on each mouse move would keep putting off the tick while the mouse moves.
void CGridView::StartTimer(int id) {
    if (m_timerId == id)
        return;
    KillTimer();
    m_timerId = id;
    m_qtTimerId = startTimer(100);
}

void CGridView::KillTimer() {
    if (m_qtTimerId != 0)
        killTimer(m_qtTimerId);
    m_qtTimerId = 0;
    // m_timerId holds the GridTimer code and m_qtTimerId the id given by Qt; both must be cleared
    // together, or StartTimer would take the stopped timer for a running one.
    m_timerId = 0;
}

// Scrolls by a page per tick while a header drag is held outside the view. Row scrolling takes the
// focus row along; column scrolling leaves the focus column alone.
void CGridView::OnTimer(int id) {
    const int rowPage = m_lastVisibleRow - m_firstVisibleRow;
    const int columnPage = m_lastVisibleColumn - m_firstVisibleColumn;
    switch (id) {
    case GT_ROWS_UP:
        if (m_focusRow != 0 || m_firstVisibleRow != 0) {
            m_firstVisibleRow = std::max(m_firstVisibleRow - rowPage, 0);
            m_focusRow = std::max(m_focusRow - rowPage, 0);
        }
        break;
    case GT_ROWS_DOWN:
        m_firstVisibleRow = std::min(m_firstVisibleRow + rowPage, LastRow());
        m_focusRow = std::min(m_focusRow + rowPage, LastRow());
        break;
    case GT_COLUMNS_LEFT:
        if (m_focusColumn != 0 || m_firstVisibleColumn != 0)
            m_firstVisibleColumn = std::max(m_firstVisibleColumn - columnPage, 0);
        break;
    case GT_COLUMNS_RIGHT:
        // No upper limit is applied, as this timer is started for uniform columns, which have no
        // last one.
        m_firstVisibleColumn += columnPage;
        break;
    default:
        return;
    }
    if (id == GT_ROWS_UP || id == GT_ROWS_DOWN) {
        // The mouse may be still while the rows move under it, so the drag end is worked out again
        // from the last cursor position. With a header of 25, rows of 20, y = 425 and first
        // visible row 40, it is 20 + 40 = 60.
        m_rowDrag.end =
            std::max((m_cursor.y() - m_headerHeight) / m_rowHeight + m_firstVisibleRow, 0);
        SetVScrollPos(m_firstVisibleRow);
    } else {
        m_columnDrag.end =
            std::max((m_cursor.x() - m_rowHeaderWidth) / m_uniformWidth + m_firstVisibleColumn, 0);
        SetHScrollPos(m_firstVisibleColumn);
    }
    UpdateLastVisible();
    Invalidate();
}

void CGridView::mousePressEvent(QMouseEvent* event) {
    // Stored for other buttons too; OnTimer needs the latest position when no mouse event arrives.
    m_cursor = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        OnLButtonDown(m_cursor, event->modifiers());
}

void CGridView::mouseMoveEvent(QMouseEvent* event) {
    m_cursor = event->position().toPoint();
    OnMouseMove(m_cursor, event->modifiers());
}

void CGridView::mouseReleaseEvent(QMouseEvent* event) {
    m_cursor = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        OnLButtonUp(m_cursor, event->modifiers());
}

void CGridView::mouseDoubleClickEvent(QMouseEvent* event) {
    m_cursor = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        OnLButtonDblClk(m_cursor, event->modifiers());
}

// The base class is not called and the event is not ignored, so keys the grid does not use are not
// passed on to the parent widget either.
void CGridView::keyPressEvent(QKeyEvent* event) {
    OnKeyDown(event->key(), event->modifiers());
}

void CGridView::keyReleaseEvent(QKeyEvent* event) {
    // Auto-repeat can send releases while a key is still held; letting them through would end the
    // Shift range early.
    if (!event->isAutoRepeat())
        OnKeyUp(event->key(), event->modifiers());
}

void CGridView::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_qtTimerId)
        OnTimer(m_timerId);
    else
        QAbstractScrollArea::timerEvent(event);
}

void CGridView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    GridDC dc(this);
    // A null painter means a full drawing is pending, which draws the frame itself. Inverting it
    // here as well could cancel it out.
    if (QPainter* painter = dc.Get())
        DrawFocusFrame(painter, 0);
}

void CGridView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    GridDC dc(this);
    QPainter* painter = dc.Get();
    if (m_rangeActive) {
        // The range frame must be removed while m_rangeActive is still set, as the drawing depends
        // on that state. The range is then dropped without a report, so a later Shift release does
        // nothing.
        if (painter != nullptr && m_showRangeFrame)
            DrawFocusFrame(painter, 0);
        m_rangeActive = false;
        DrawRowHeaders(painter);
        DrawColumnHeaders(painter);
        return;
    }
    if (painter != nullptr)
        DrawFocusFrame(painter, 0);
}
