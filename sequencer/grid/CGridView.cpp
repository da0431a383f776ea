// The grid's geometry, drawing, scrolling and editors; its mouse and keys are in
// CGridViewInput.cpp.
#include "CGridView.h"

#include "CGridEditors.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

// The array is zeroed first and at most size - 1 bytes are copied, so the title ends in a zero
// byte and a short title leaves nothing of a longer one behind it. Null gives an empty title.
void CopyTitle(std::array<char, CGridView::kTitleSize>& to, const char* title) {
    to.fill('\0');
    if (title != nullptr)
        std::strncpy(to.data(), title, to.size() - 1);
}

} // namespace

CGridView::CGridView(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    // paintEvent covers the viewport with the stored image, so Qt need not clear the background
    // first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setMouseTracking(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_lineColor = palette().color(QPalette::Button);
    m_bodyColor = palette().color(QPalette::Base);
    // The capacity comes first: ResetColumns refuses a count that is not below the size of the
    // array, so on an empty array the next call would do nothing.
    SetColumnCapacity(100);
    ResetColumns(1);
    // actionTriggered comes after the slider position has moved but before the bar's value follows
    // it, which lets OnScrollAction read the wanted position and still replace it.
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int action) { OnScrollAction(Qt::Vertical, action); });
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int action) { OnScrollAction(Qt::Horizontal, action); });
    BuildFont();
}

CGridView::~CGridView() = default;

// The records are assigned anew, so earlier widths, titles and line flags are lost, while the
// shown count is cut down to fit. A negative count leaves no records.
void CGridView::SetColumnCapacity(int count) {
    m_columns.assign(std::size_t(std::max(count, 0)), GridColumn{});
    m_columnCount = std::min(m_columnCount, int(m_columns.size()));
}

void CGridView::ResetColumns(int count) {
    // The count must stay below the capacity: with 100 records 99 is accepted and 100 is refused.
    // A negative count passes, skips the loop and leaves zero columns.
    if (m_uniform || count >= int(m_columns.size()))
        return;
    for (int i = 0; i < count; ++i) {
        m_columns[std::size_t(i)].width = 30;
        m_columns[std::size_t(i)].noLine = 0;
        CopyTitle(m_columns[std::size_t(i)].title, std::to_string(i).c_str());
    }
    m_columnCount = std::max(count, 0);
}

// Column -1 stands for the row headers and their corner title. Its width may be 0, which hides the
// headers, whereas a body column is kept at least 4 pixels wide.
void CGridView::SetColumn(int column, short width, const char* title, BYTE noLine) {
    if (m_uniform || column >= int(m_columns.size()) || column < -1)
        return;
    if (column == -1) {
        m_rowHeaderWidth = std::max<short>(width, 0);
        CopyTitle(m_cornerTitle, title);
        return;
    }
    GridColumn& record = m_columns[std::size_t(column)];
    record.width = std::max<short>(width, 4);
    record.noLine = noLine;
    CopyTitle(record.title, title);
    // The count grows to take in the column: setting column 5 when 3 are shown gives 6, and
    // columns 3 and 4 appear with whatever their records hold.
    m_columnCount = std::max(m_columnCount, column + 1);
}

short CGridView::FitColumnWidth(int width, const QStringList& texts) {
    // A text keeps 2 pixels clear on each side, and the grid line takes one more.
    constexpr int kCellMargin = 6;
    // The metrics must come from the font the cells are drawn with, so it is built again from the
    // current face, size and resolution before measuring.
    BuildFont();
    const QFontMetrics metrics(m_font);
    for (const QString& text : texts)
        width = std::max(width, metrics.horizontalAdvance(text) + kCellMargin);
    // Limited before the cast, since 40000 would not fit a short and would turn negative.
    return short(std::min(width, 32767));
}

// Changes the title alone: unlike SetColumn it does not raise the column count, and a column
// outside the array is ignored.
void CGridView::SetColumnTitle(int column, const char* title) {
    if (column == -1)
        CopyTitle(m_cornerTitle, title);
    else if (column >= 0 && column < int(m_columns.size()))
        CopyTitle(m_columns[std::size_t(column)].title, title);
}

short CGridView::GetColumnWidth(int column) const {
    if (column == -1)
        return m_rowHeaderWidth;
    if (m_uniform)
        return m_uniformWidth;
    // A column past the count has width 0 here, while ColumnWidthAt gives it the rest of the
    // client area. Sums such as FullWidth need the 0.
    return column >= 0 && column < m_columnCount ? m_columns[std::size_t(column)].width : 0;
}

int CGridView::ClientWidth() const {
    return viewport()->width();
}

int CGridView::ClientHeight() const {
    return viewport()->height();
}

int CGridView::FullWidth() const {
    int width = m_rowHeaderWidth + 2 * frameWidth();
    for (int column = 0; column < m_columnCount; ++column)
        width += GetColumnWidth(column);
    // The bar's size hint is used, not its present width, so the result does not depend on the bar
    // having been laid out.
    if (verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        width += verticalScrollBar()->sizeHint().width();
    return width;
}

int CGridView::ColumnWidthAt(int column) const {
    if (m_uniform)
        return m_uniformWidth;
    // The space right of the last column is treated as one more column: if the columns end at 150
    // in a client area 200 wide, it is 50 wide. It is 0 when nothing is left.
    if (column >= m_columnCount)
        return std::max(ClientWidth() - ColumnLeft(column), 0);
    return m_columns[std::size_t(column)].width;
}

// Left edge of a column at or right of the first visible one.
int CGridView::ColumnLeft(int column) const {
    if (m_uniform)
        return m_rowHeaderWidth + m_uniformWidth * (column - m_firstVisibleColumn);
    int x = m_rowHeaderWidth;
    // The sum stops at the column count, so indexes past the end share one left edge, the right
    // edge of the last column.
    for (int c = m_firstVisibleColumn; c < column && c < m_columnCount; ++c)
        x += m_columns[std::size_t(c)].width;
    return x;
}

// Returns 0 when the column is out of view and then parks the rectangle just beyond the edge on
// that side. The row is not tested: a hidden row simply gets a top above or below the view. With
// uniform columns the place is plain arithmetic and the reply is 1.
BOOL CGridView::GetCellRect(QRect* out, int row, int column) const {
    const int top = m_headerHeight + m_rowHeight * (row - m_firstVisibleRow);
    auto place = [out, top, this](int left, int right) {
        *out = QRect(left, top, right - left, m_rowHeight);
    };
    if (m_uniform) {
        const int left = m_rowHeaderWidth + m_uniformWidth * (column - m_firstVisibleColumn);
        place(left, left + m_uniformWidth);
        return 1;
    }
    const int width =
        column >= 0 && column < m_columnCount ? m_columns[std::size_t(column)].width : 30;
    if (column < m_firstVisibleColumn) {
        // With row headers 40 wide and a column of 30, the rectangle runs from x = 9 up to 39,
        // which puts it beneath the headers and outside the body.
        place(m_rowHeaderWidth - 1 - width, m_rowHeaderWidth - 1);
        return 0;
    }
    const int left = ColumnLeft(column);
    // Both tests are needed: a column past the last visible one whose left edge still lies inside
    // the client area keeps its true place.
    if (column > m_lastVisibleColumn && left > ClientWidth()) {
        place(ClientWidth() + 1, ClientWidth() + 1 + width);
        return 0;
    }
    place(left, column >= m_columnCount ? ClientWidth() : left + width);
    return 1;
}

QRect CGridView::CellRect(int row, int column) const {
    QRect r;
    GetCellRect(&r, row, column);
    return r;
}

// Row and column are filled in even when the point is outside the body, and the return value tells
// the two cases apart. The division cuts toward zero: with a header of 20 and rows of 16, y = 5
// gives -15 / 16 = 0 and so the first visible row.
BOOL CGridView::CellFromPoint(int* row, int* column, int x, int y) const {
    *row = (y - m_headerHeight) / m_rowHeight + m_firstVisibleRow;
    if (m_uniform) {
        *column = (x - m_rowHeaderWidth) / m_uniformWidth + m_firstVisibleColumn;
    } else {
        int c = m_firstVisibleColumn;
        int left = m_rowHeaderWidth;
        // The walk stops at the last column, so a point in the empty space to its right still
        // yields that column, and a point over the row headers yields the first visible one.
        while (c < m_columnCount - 1 && x >= left + m_columns[std::size_t(c)].width) {
            left += m_columns[std::size_t(c)].width;
            ++c;
        }
        *column = c;
    }
    return x >= m_rowHeaderWidth && x <= ClientWidth() && y >= m_headerHeight &&
           y <= ClientHeight();
}

int CGridView::VisibleRowCount() const {
    // Counts whole rows: a client height of 200 less a header of 20 leaves 180, and rows of 16
    // give 11. A view lower than its header gives 0.
    return std::max((ClientHeight() - m_headerHeight) / std::max<int>(m_rowHeight, 1), 0);
}

// The last visible indexes include a row or column cut by the edge, and may lie one past the whole
// ones. With 11 whole rows from row 0 the last visible row is 11.
void CGridView::UpdateLastVisible() {
    m_lastVisibleRow = m_firstVisibleRow + VisibleRowCount();
    int c = m_firstVisibleColumn;
    if (m_uniform) {
        const int body = std::max(ClientWidth() - m_rowHeaderWidth, 0);
        c += body / std::max<int>(m_uniformWidth, 1);
    } else {
        int right = m_rowHeaderWidth;
        // Stops on the first column whose right edge passes the client area. If the columns all
        // fit, the result is the column count, one past the last index.
        while (c < m_columnCount) {
            right += m_columns[std::size_t(c)].width;
            if (right > ClientWidth())
                break;
            ++c;
        }
    }
    m_lastVisibleColumn = c;
}

int CGridView::RowState(int row) const {
    return m_rowStateProc ? m_rowStateProc(row) : 0;
}

int CGridView::ColumnState(int column) const {
    return m_columnStateProc ? m_columnStateProc(column) : 0;
}

int CGridView::Notify(int code, LPARAM a, LPARAM b) {
    return m_notifyProc ? m_notifyProc(code, a, b) : 0;
}

void CGridView::SetFocusCell(int row, int column) {
    if ((row == m_focusRow && column == m_focusColumn) || row < 0 || row >= m_rowCount)
        return;
    const bool rowHidden = row < m_firstVisibleRow || row > m_lastVisibleRow;
    const bool columnHidden = column < m_firstVisibleColumn || column > m_lastVisibleColumn;
    // The focus moves to a hidden cell by making its row or column the first visible one. The old
    // frame would no longer be where it was drawn, so the whole image is redrawn instead of
    // erasing it.
    if (rowHidden || columnHidden) {
        if (rowHidden)
            m_firstVisibleRow = row;
        if (columnHidden)
            m_firstVisibleColumn = std::max(column, 0);
        m_focusRow = row;
        m_focusColumn = column;
        UpdateLastVisible();
        Invalidate();
        return;
    }
    // The frame inverts pixels, so drawing it again at the old cell removes it. The focus members
    // must therefore change between the two calls and not before. If the image is already due for
    // a redraw there is no painter, both calls do nothing, and the redraw shows the frame at the
    // new cell.
    GridDC dc(this);
    DrawFocusFrame(dc.Get(), 1);
    m_focusRow = row;
    m_focusColumn = column;
    DrawFocusFrame(dc.Get(), 1);
}

void CGridView::SetFirstColumn(int column) {
    // The number of visible columns is carried over as an estimate; DrawGrid works out the exact
    // last column from the widths at the next redraw.
    const int page = m_lastVisibleColumn - m_firstVisibleColumn;
    m_firstVisibleColumn = std::max(column, 0);
    m_lastVisibleColumn = m_firstVisibleColumn + page;
    Invalidate();
}

void CGridView::SetFirstRow(int row) {
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow.
    m_firstVisibleRow = std::clamp(row, 0, std::max(LastRow(), 0));
    UpdateLastVisible();
    Invalidate();
}

void CGridView::InvalidateRow(int row) {
    (void)row;
    // The whole image is drawn again: a row is most of the cost of a screen anyway.
    Invalidate();
}

// Every change of the visible rows ends in a repaint: the row partner hears of it here.
void CGridView::Invalidate() {
    m_dirty = true;
    viewport()->update();
    if (m_firstVisibleRow != m_reportedFirstRow) {
        // Stored before the call, so that if the handler comes back to Invalidate with the same
        // first row, it is not called again.
        m_reportedFirstRow = m_firstVisibleRow;
        OnFirstRowChanged(m_firstVisibleRow);
    }
}

void CGridView::RedrawNow() {
    // At least one pixel each way, because a painter cannot work on a null image.
    if (m_image.size() != viewport()->size())
        m_image = QImage(viewport()->size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    QPainter painter(&m_image);
    painter.setFont(m_font);
    // An image takes one painter at a time. Publishing this one lets a GridDC made during the
    // drawing, even from a notification handler, use it instead of opening a second.
    m_activeDC = &painter;
    // Keeps the GridDC objects made while drawing from asking for a further paint when they are
    // destroyed.
    m_fullDrawing = true;
    OnDraw(painter);
    m_fullDrawing = false;
    m_activeDC = nullptr;
    m_dirty = false;
}

void CGridView::paintEvent(QPaintEvent*) {
    // Small changes are drawn straight into the image through GridDC, so a clean image of the
    // right size is just copied to the screen.
    if (m_dirty || m_image.size() != viewport()->size())
        RedrawNow();
    QPainter painter(viewport());
    painter.drawImage(0, 0, m_image);
}

void CGridView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateLastVisible();
    // The mark is enough, since Qt paints the viewport after a resize and paintEvent then redraws
    // the image.
    m_dirty = true;
}

void CGridView::showEvent(QShowEvent* event) {
    // The resolution may differ from the one the constructor saw, for instance on another screen.
    BuildFont();
    QAbstractScrollArea::showEvent(event);
}

void CGridView::BuildFont() {
    m_font = QFont(m_fontFace);
    const int dpi = logicalDpiY() > 0 ? logicalDpiY() : 96;
    // Turns points into pixels: 9 points at 96 dots per inch are 9 * 96 / 72 = 12 pixels. Qt needs
    // a pixel size above zero, hence the lower bound.
    m_font.setPixelSize(std::max(int(std::lround(m_fontSize * dpi / 72.0)), 1));
}

// Takes the given painter if there is one, else the active one, else opens its own on the stored
// image. When the image is missing or due for a redraw it opens none, and the drawing methods
// return on a null painter: the coming redraw will show the change.
CGridView::GridDC::GridDC(CGridView* view, QPainter* given) : m_view(view) {
    if (given != nullptr) {
        m_used = given;
    } else if (view->m_activeDC != nullptr) {
        m_used = view->m_activeDC;
    } else if (!view->m_dirty && !view->m_image.isNull()) {
        m_painter.begin(&view->m_image);
        m_painter.setFont(view->m_font);
        m_used = &m_painter;
        m_owner = true;
        // Nested GridDC objects find this painter and share it, and they do not close it because
        // they are not its owner.
        view->m_activeDC = m_used;
    }
}

CGridView::GridDC::~GridDC() {
    if (m_owner) {
        m_painter.end();
        m_view->m_activeDC = nullptr;
    }
    // The drawing went into the image, so the viewport has to be asked to copy it to the screen.
    if (m_used != nullptr && !m_view->m_fullDrawing)
        m_view->viewport()->update();
}

void CGridView::OnDraw(QPainter& dc) {
    DrawGrid(dc);
    // The frame goes last because it inverts what is already there; the grid drawn after it would
    // cover it.
    DrawFocusFrame(&dc, 1);
}

void CGridView::EraseCell(QPainter& dc, int row, int column) {
    const QRect cell = CellRect(row, column);
    // The outer ring of pixels is left alone: it holds the grid lines on the right and bottom and
    // the inner line of the focus frame, which must stay intact for the next inversion to remove
    // it.
    dc.fillRect(cell.adjusted(1, 1, -1, -1), m_bodyColor);
}

void CGridView::DrawCellText(QPainter& dc, int row, int column, const QString& text, UINT align) {
    if (row < m_firstVisibleRow || row > m_lastVisibleRow || column < m_firstVisibleColumn ||
        column > m_lastVisibleColumn)
        return;
    const QRect cell = CellRect(row, column).adjusted(2, 0, -2, 0);
    const Qt::Alignment horizontal = align == 1   ? Qt::AlignHCenter
                                     : align == 2 ? Qt::AlignRight
                                                  : Qt::AlignLeft;
    dc.setPen(palette().color(QPalette::WindowText));
    dc.drawText(cell, int(horizontal | Qt::AlignVCenter | Qt::TextSingleLine), text);
}

// A plain cell gets light lines at the top and left and looks raised. Other states get dark lines
// there and light ones at the bottom and right, so the cell looks pressed; the selected state also
// darkens the face.
void CGridView::DrawHeaderCell(QPainter& dc, const QRect& cell, int state, const QString& text,
                               Qt::Alignment align) {
    const QPalette& pal = palette();
    const QColor face = pal.color(QPalette::Button);
    const QColor shadow = pal.color(QPalette::Dark);
    const QColor window = pal.color(QPalette::Base);
    const int l = cell.left(), t = cell.top(), r = cell.right(), b = cell.bottom();
    dc.fillRect(cell, state == GS_SELECTED ? shadow : face);
    dc.setPen(Qt::black);
    dc.drawLine(l, t, r, t);
    if (state == GS_PLAIN) {
        dc.setPen(window);
        dc.drawLine(l, t + 1, r, t + 1);
        dc.drawLine(l, t + 1, l, b);
    } else {
        dc.setPen(state == GS_SELECTED ? QColor(Qt::black) : shadow);
        dc.drawLine(l, t + 1, r, t + 1);
        dc.drawLine(l, t + 1, l, b);
        dc.setPen(window);
        dc.drawLine(l, b, r, b);
        dc.drawLine(r, t + 1, r, b);
    }
    if (!text.isEmpty()) {
        dc.setPen(pal.color(QPalette::ButtonText));
        dc.drawText(cell.adjusted(2, 0, -2, 0), int(align | Qt::AlignVCenter | Qt::TextSingleLine),
                    text);
    }
}

// A header drag in progress comes before the cell range, and the range before the state given by
// the callback. An index outside the drag or range falls back to plain, unless the selection is
// being added to, when it keeps its callback state.
int CGridView::HeaderState(int index, int callbackState, const AxisDrag& drag, int rangeStart,
                           int rangeEnd, bool shown) const {
    if (drag.active) {
        // A drag may run backwards: from 7 to 3 it selects 3 to 7.
        if (index >= std::min(drag.start, drag.end) && index <= std::max(drag.start, drag.end))
            return GS_SELECTED;
        return m_additive ? callbackState : GS_PLAIN;
    }
    if (m_rangeActive && shown) {
        if (index >= std::min(rangeStart, rangeEnd) && index <= std::max(rangeStart, rangeEnd))
            return GS_SELECTED;
        return (m_modifiers & Qt::ControlModifier) ? callbackState : GS_PLAIN;
    }
    return callbackState;
}

void CGridView::DrawCorner(QPainter* dc) {
    GridDC own(this, dc);
    QPainter* painter = own.Get();
    if (painter == nullptr)
        return;
    const QRect cell(0, 0, m_rowHeaderWidth, m_headerHeight);
    if (cell.width() <= 0)
        return;
    painter->fillRect(cell, palette().color(QPalette::Button));
    painter->setPen(palette().color(QPalette::Dark));
    // Shrunk by one because drawRect with a one-pixel pen covers one pixel more than the
    // rectangle's width and height.
    painter->drawRect(cell.adjusted(0, 0, -1, -1));
    painter->setPen(palette().color(QPalette::ButtonText));
    painter->drawText(cell.adjusted(2, 0, -2, 0),
                      int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine),
                      QString::fromLocal8Bit(m_cornerTitle.data()));
}

void CGridView::DrawRowHeaders(QPainter* dc) {
    GridDC own(this, dc);
    QPainter* painter = own.Get();
    if (painter == nullptr || m_rowHeaderWidth == 0)
        return;
    // Runs to the bottom of the client area, not to the row count, so the header column is filled
    // there too; rows past the count get a blank cell.
    for (int row = m_firstVisibleRow;; ++row) {
        const int top = m_headerHeight + m_rowHeight * (row - m_firstVisibleRow);
        if (top >= ClientHeight())
            break;
        const int state = HeaderState(row, RowState(row), m_rowDrag, m_rangeStartRow, m_rangeEndRow,
                                      m_showRangeInRows);
        const QRect cell(0, top, m_rowHeaderWidth, m_rowHeight);
        const QString number =
            row < m_rowCount ? QString::number(row + m_firstRowNumber) : QString();
        // The sign of the state is dropped, so a negative state looks like its positive
        // counterpart.
        DrawHeaderCell(*painter, cell, std::abs(state), number, Qt::AlignRight);
    }
}

void CGridView::DrawColumnHeaders(QPainter* dc) {
    GridDC own(this, dc);
    QPainter* painter = own.Get();
    if (painter == nullptr)
        return;
    painter->setPen(Qt::black);
    painter->drawLine(m_rowHeaderWidth, m_headerHeight - 1, ClientWidth(), m_headerHeight - 1);
    if (m_bandHeight > 0) {
        const QRect band(m_rowHeaderWidth, 0, ClientWidth() - m_rowHeaderWidth, m_bandHeight);
        painter->fillRect(band, palette().color(QPalette::Button));
        painter->setPen(palette().color(QPalette::Dark));
        painter->drawRect(band.adjusted(0, 0, -1, -1));
        // The handler may draw on the band at this point: its background is finished, and a GridDC
        // it makes shares the active painter.
        Notify(GN_DRAWBAND, 0, 0);
    }
    int x = m_rowHeaderWidth;
    for (int column = m_firstVisibleColumn; x < ClientWidth(); ++column) {
        const int width = ColumnWidthAt(column);
        const int state = HeaderState(column, ColumnState(column), m_columnDrag, m_rangeStartColumn,
                                      m_rangeEndColumn, m_showRangeInColumns);
        QString title;
        if (m_uniform)
            title = QString::number(column + m_firstColumnNumber);
        else if (column < m_columnCount)
            title = QString::fromLocal8Bit(m_columns[std::size_t(column)].title.data());
        const QRect cell(x, m_bandHeight, width, m_headerHeight - m_bandHeight);
        DrawHeaderCell(*painter, cell, std::abs(state), title, Qt::AlignLeft);
        x += width;
        // The first index past the columns draws one blank cell up to the right edge, and there is
        // nothing more to draw after it.
        if (!m_uniform && column >= m_columnCount)
            break;
        // With a width of 0, x would stand still and the loop would not end.
        if (width <= 0)
            break;
    }
}

void CGridView::DrawGrid(QPainter& dc) {
    // The range has to be current before anything is drawn, because the focus frame and cell texts
    // are checked against it.
    UpdateLastVisible();
    dc.fillRect(QRect(m_rowHeaderWidth, m_headerHeight, ClientWidth() - m_rowHeaderWidth,
                      ClientHeight() - m_headerHeight),
                m_bodyColor);
    dc.fillRect(QRect(0, m_headerHeight, m_rowHeaderWidth, ClientHeight() - m_headerHeight),
                palette().color(QPalette::Button));
    DrawCorner(&dc);
    DrawRowHeaders(&dc);
    DrawColumnHeaders(&dc);
    dc.setPen(m_lineColor);
    for (int row = m_firstVisibleRow;; ++row) {
        // The line takes the row's last pixel: with a header of 20 and rows of 16, the first row
        // covers 20 to 35 and its line is at 35.
        const int bottom = m_headerHeight + m_rowHeight * (row - m_firstVisibleRow + 1) - 1;
        if (bottom >= ClientHeight())
            break;
        dc.drawLine(m_rowHeaderWidth, bottom, ClientWidth(), bottom);
    }
    int x = m_rowHeaderWidth;
    for (int column = m_firstVisibleColumn; x < ClientWidth(); ++column) {
        if (!m_uniform && column >= m_columnCount)
            break;
        const int width = ColumnWidthAt(column);
        if (width <= 0)
            break;
        x += width;
        // The line lies on the column's last pixel. A column with noLine set goes without its
        // right line but still moves x on.
        if (m_uniform || m_columns[std::size_t(column)].noLine == 0)
            dc.drawLine(x - 1, m_headerHeight, x - 1, ClientHeight());
    }
}

// Draws two nested outlines, one on the cell's edge pixels and one just outside them. Black in
// this raster mode inverts the pixels beneath, so a second call with the same rectangle restores
// them. The clip keeps the headers untouched, and save and restore keep the mode and clip from
// reaching later drawing on a shared painter.
void CGridView::FocusFrameRects(QPainter& dc, QRect rect) {
    dc.save();
    dc.setClipRect(QRect(m_rowHeaderWidth, m_headerHeight, ClientWidth() - m_rowHeaderWidth,
                         ClientHeight() - m_headerHeight));
    dc.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    dc.setPen(Qt::black);
    dc.setBrush(Qt::NoBrush);
    dc.drawRect(rect.adjusted(0, 0, -1, -1));
    dc.drawRect(rect.adjusted(-1, -1, 0, 0));
    dc.restore();
}

void CGridView::DrawFocusFrame(QPainter* dc, BOOL onlyWhenFocused) {
    if (onlyWhenFocused && !hasFocus())
        return;
    GridDC own(this, dc);
    QPainter* painter = own.Get();
    if (painter == nullptr)
        return;
    // The range frame takes the place of the single-cell frame. united() gives the same rectangle
    // whichever end comes first, and parts that lie out of view are clipped.
    if (m_rangeActive && m_showRangeFrame) {
        const QRect a = CellRect(m_rangeStartRow, m_rangeStartColumn);
        const QRect b = CellRect(m_rangeEndRow, m_rangeEndColumn);
        FocusFrameRects(*painter, a.united(b));
        return;
    }
    if (m_focusRow < m_firstVisibleRow || m_focusRow > m_lastVisibleRow ||
        m_focusColumn < m_firstVisibleColumn || m_focusColumn > m_lastVisibleColumn)
        return;
    FocusFrameRects(*painter, CellRect(m_focusRow, m_focusColumn));
}

void CGridView::ScrollBody(int dx, int dy) {
    (void)dx, (void)dy;
    // The distances are not used: the first visible index has already changed, so the range is
    // worked out again and the whole image redrawn.
    UpdateLastVisible();
    Invalidate();
}

void CGridView::ScrollColumnLeft() {
    if (m_firstVisibleColumn <= 0)
        return;
    --m_firstVisibleColumn;
    ScrollBody(1, 0);
}

void CGridView::ScrollColumnRight() {
    ++m_firstVisibleColumn;
    ScrollBody(-1, 0);
}

void CGridView::ScrollRowUp() {
    if (m_firstVisibleRow <= 0)
        return;
    --m_firstVisibleRow;
    ScrollBody(0, 1);
}

void CGridView::ScrollRowDown() {
    if (m_firstVisibleRow >= LastRow())
        return;
    ++m_firstVisibleRow;
    ScrollBody(0, -1);
}

void CGridView::SetVScrollPos(int position) {
    QScrollBar* bar = verticalScrollBar();
    // With tracking on, setting the slider position raises actionTriggered, which would come back
    // through OnScrollAction to this method. The signals stay blocked until both values are set.
    const QSignalBlocker block(bar);
    bar->setSliderPosition(position);
    bar->setValue(position);
}

void CGridView::SetHScrollPos(int position) {
    QScrollBar* bar = horizontalScrollBar();
    const QSignalBlocker block(bar);
    bar->setSliderPosition(position);
    bar->setValue(position);
}

void CGridView::OnScrollAction(Qt::Orientation orientation, int action) {
    QScrollBar* bar = orientation == Qt::Vertical ? verticalScrollBar() : horizontalScrollBar();
    static constexpr std::pair<int, int> kCodes[] = {
        {QAbstractSlider::SliderSingleStepSub, SB_LINEUP},
        {QAbstractSlider::SliderSingleStepAdd, SB_LINEDOWN},
        {QAbstractSlider::SliderPageStepSub, SB_PAGEUP},
        {QAbstractSlider::SliderPageStepAdd, SB_PAGEDOWN},
        {QAbstractSlider::SliderMove, SB_THUMBTRACK},
    };
    // Stays -1 for actions outside the table, such as a jump to the minimum or maximum; those are
    // left to Qt.
    int code = -1;
    for (const auto& [sliderAction, scrollCode] : kCodes) {
        if (sliderAction == action)
            code = scrollCode;
    }
    const int position = bar->sliderPosition();
    if (code < 0)
        return;
    if (orientation == Qt::Vertical)
        OnVScroll(code, position);
    else
        OnHScroll(code, position);
    // The handler has set the position it wants; the slider keeps it.
    bar->setSliderPosition(bar->value());
}

void CGridView::OnVScroll(int code, int position) {
    // An open editor keeps its place in the viewport and would end up over another cell, so it is
    // closed first, without sending its value.
    CloseEditors();
    const int page = m_lastVisibleRow - m_firstVisibleRow;
    switch (code) {
    case SB_LINEUP:
        if (m_firstVisibleRow > 0)
            --m_firstVisibleRow;
        break;
    case SB_LINEDOWN:
        if (m_firstVisibleRow < LastRow())
            ++m_firstVisibleRow;
        break;
    case SB_PAGEUP:
        if (m_focusRow != 0 || m_firstVisibleRow != 0)
            m_firstVisibleRow = std::max(m_firstVisibleRow - page, 0);
        break;
    case SB_PAGEDOWN:
        // The last visible row, often cut by the edge, becomes the first: with rows 0 to 11 in
        // view, the next page starts at 11.
        m_firstVisibleRow = std::min(m_lastVisibleRow, LastRow());
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        m_firstVisibleRow = std::max(position, 0);
        break;
    default:
        return;
    }
    UpdateLastVisible();
    // The bar is set for the line and page steps too, so that OnScrollAction reads the new value
    // back and the slider stays there.
    SetVScrollPos(m_firstVisibleRow);
    Invalidate();
}

void CGridView::OnHScroll(int, int) {
    // The bar's value is left as it was, so after this handler OnScrollAction puts the slider back
    // where it came from.
    CloseEditors();
}

int CGridView::CommitText(const QString&) {
    // The reply 1 means accepted: Enter closes the editor on that value and leaves it open on
    // another.
    return 1;
}

int CGridView::CommitChoice(int) {
    return 1;
}

// An editor that closed itself lives on until Qt deletes it, so the pointer alone does not show
// that it is open.
bool CGridView::IsEditorOpen() const {
    return (m_comboBox != nullptr && !m_comboBox->IsDone()) ||
           (m_editBox != nullptr && !m_editBox->IsDone());
}

// Values not yet sent are dropped. Close marks the editor as done before hiding it, so the focus
// loss caused by hiding sends nothing either.
void CGridView::CloseEditors() {
    if (m_comboBox != nullptr && !m_comboBox->IsDone())
        m_comboBox->Close();
    if (m_editBox != nullptr && !m_editBox->IsDone())
        m_editBox->Close();
    m_comboBox = nullptr;
    m_editBox = nullptr;
}

// The box is made even if the column is out of view. It then stands at the parked rectangle, and
// the reply 0 tells the caller so.
BOOL CGridView::ShowComboBox(int row, int column, int selected, const QStringList& strings,
                             int width, int droppedWidth, int listHeight) {
    CloseEditors();
    QRect r;
    const BOOL visible = GetCellRect(&r, row, column);
    auto* box = new CGridComboBox(this, viewport());
    m_comboBox = box;
    box->setFont(m_font);
    box->addItems(strings);
    // Turns a height in pixels into entries: 100 with a font height of 16 gives 6. At least one
    // entry is kept, and the inner max prevents a division by zero.
    box->setMaxVisibleItems(std::max(listHeight / std::max(box->fontMetrics().height(), 1), 1));
    box->setGeometry(r.left(), r.top(), width != 0 ? width : r.width() + 1, r.height());
    box->view()->setMinimumWidth(droppedWidth);
    box->setCurrentIndex(selected);
    box->show();
    box->setFocus(Qt::OtherFocusReason);
    return visible;
}

BOOL CGridView::ShowEditBox(int row, int column, const QString& text, BOOL selectAll, int width,
                            Qt::Alignment align) {
    CloseEditors();
    QRect r;
    const BOOL visible = GetCellRect(&r, row, column);
    auto* box = new CGridEdit(this, viewport());
    m_editBox = box;
    box->setFont(m_font);
    box->setFrame(false);
    box->setAlignment(align | Qt::AlignVCenter);
    box->setGeometry(r.left(), r.top(), width != 0 ? width : r.width(), r.height());
    box->setText(text);
    // With the text selected, the first key typed replaces it; otherwise typing goes on at its
    // end.
    if (selectAll)
        box->selectAll();
    else
        box->setCursorPosition(int(text.size()));
    box->show();
    // Asked for after show(), as a hidden widget cannot take the focus at once. m_editBox is
    // already set, so code run by the focus change finds the editor open.
    box->setFocus(Qt::OtherFocusReason);
    return visible;
}
