/*
 * Lets the user mark ranges of values on a vertical scale whose maximum is at the top. Ranges sit
 * in the fixed array m_slots, where an index stays valid while its slot is used; adding or
 * changing one clamps it, orders its ends and merges overlaps. A press records which part of which
 * range was hit, moves update just the cursor, status line and ghost labels, and the release makes
 * the change. RowOf() and ValueOfRow() translate between values and pixel rows for both drawing
 * and the mouse.
 */
#include "Controls/CZelRegion.h"

#include "CZelRegionLabelDialog.h"
#include "ControlsApp.h"
#include "SysColors.h"
#include "TextUtil.h"

#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

using controls::SysColor;

CZelRegion::CZelRegion(QWidget* parent) : CControlBase(parent), m_font(QStringLiteral("Arial")) {
    m_font.setPixelSize(controls::PointsToPixels(*this, 8));
    // Lets the control take the keyboard by click or Tab, which the Delete key needs.
    setFocusPolicy(Qt::StrongFocus);
}

void CZelRegion::SetRange(int minimum, int maximum, BOOL redraw) {
    // Ranges already stored keep their values; nothing here clamps them to the new ends.
    m_nMin = minimum;
    m_nMax = maximum;
    m_nStatusRow = kBottom;
    if (redraw) {
        update();
    }
}

void CZelRegion::GetRange(int& minimum, int& maximum) const {
    minimum = m_nMin;
    maximum = m_nMax;
}

int CZelRegion::Clamp(int value) const {
    return std::max(m_nMin, std::min(value, m_nMax));
}

int CZelRegion::RowOf(int value) const {
    const qint64 range = qint64(m_nMax) - m_nMin;
    if (range <= 0) {
        return BottomRow();
    }
    // Rows grow downwards, so the offset is subtracted. On 0 to 127 with a span of 254, value 64
    // lies 128 rows above the bottom.
    return BottomRow() - int((qint64(value) - m_nMin) * Span() / range);
}

int CZelRegion::ValueOfRow(int row) const {
    if (Span() <= 0) {
        return m_nMin;
    }
    // The division truncates, so several rows can share a value: on 0 to 10 with a span of 100, 55
    // rows above the bottom gives 5, which RowOf() puts at 50. Rows beyond the bar give values
    // beyond the range, which callers clamp.
    return int(m_nMin + (qint64(BottomRow()) - row) * (qint64(m_nMax) - m_nMin) / Span());
}

std::vector<CZelRegion::Range> CZelRegion::UsedRanges() const {
    std::vector<Range> ranges;
    for (int i = 0; i < kMaxRegions; ++i) {
        const Slot& s = m_slots[size_t(i)];
        if (s.used) {
            // The upper value has the smaller row number.
            ranges.push_back({i, s.lower, s.upper, RowOf(s.upper), RowOf(s.lower)});
        }
    }
    return ranges;
}

// The count is cached, so code that changes a used flag has to refresh it.
void CZelRegion::CountRegions() {
    m_nCount =
        int(std::count_if(m_slots.begin(), m_slots.end(), [](const Slot& s) { return s.used; }));
}

void CZelRegion::AddRegion(int a, int b, BOOL redraw) {
    // In single mode a second range is refused; the first must be removed before another can be
    // added.
    if (m_bSingle && m_nCount > 0) {
        return;
    }
    auto free = std::find_if(m_slots.begin(), m_slots.end(), [](const Slot& s) { return !s.used; });
    // When all slots are taken the new range is dropped without notice.
    if (free != m_slots.end()) {
        *free = Slot{Clamp(std::min(a, b)), Clamp(std::max(a, b)), true};
    }
    MergeRegions();
    if (redraw) {
        update();
    }
}

void CZelRegion::SetRegion(int index, int a, int b) {
    if (index < 0 || index >= kMaxRegions || !m_slots[size_t(index)].used) {
        return;
    }
    m_slots[size_t(index)] = Slot{Clamp(std::min(a, b)), Clamp(std::max(a, b)), true};
    // After a merge the joined range lives in the lowest slot involved, so the index passed in may
    // no longer be in use.
    MergeRegions();
}

void CZelRegion::DeleteRegion(int index) {
    // The index must be from 0 to kMaxRegions - 1, as it is used unchecked. The slot is freed in
    // place and the others keep their indices.
    m_slots[size_t(index)].used = false;
    CountRegions();
}

void CZelRegion::MergeRegions() {
    for (Slot& si : m_slots) {
        if (!si.used) {
            continue;
        }
        for (auto j = &si + 1; j != m_slots.data() + kMaxRegions;) {
            // Ranges merge when they share a value; 10-20 and 21-30 merely touch and stay apart.
            // With 10-20, 40-50 and 15-45 in order, the first takes in the third to become 10-45,
            // then starts over and meets the second, ending as 10-50. Each merge frees a slot, so
            // the restarts come to an end.
            if (j->used && j->lower <= si.upper && si.lower <= j->upper) {
                si.lower = std::min(si.lower, j->lower);
                si.upper = std::max(si.upper, j->upper);
                j->used = false;
                j = &si + 1; // the grown range may now meet one it passed
            } else {
                ++j;
            }
        }
    }
    CountRegions();
}

void CZelRegion::ClearAll(BOOL redraw) {
    m_slots.fill(Slot{});
    m_nCount = 0;
    if (redraw) {
        update();
    }
}

BOOL CZelRegion::CheckIfInRegion(int v) const {
    if (v < m_nMin || v > m_nMax) {
        return FALSE;
    }
    return std::any_of(m_slots.begin(), m_slots.end(),
                       [v](const Slot& s) { return s.used && s.lower <= v && v <= s.upper; });
}

int CZelRegion::GetNumbOfRegions(int* capacity) const {
    if (capacity != nullptr) {
        *capacity = kMaxRegions;
    }
    return m_nCount;
}

int CZelRegion::GetRegions(int* lowers, int* uppers) const {
    int n = 0;
    for (const Slot& s : m_slots) {
        if (s.used) {
            // Both arrays need room for every used range, up to kMaxRegions entries.
            lowers[n] = s.lower;
            uppers[n] = s.upper;
            ++n;
        }
    }
    return n;
}

BOOL CZelRegion::GetRegion(int n, int& lower, int& upper) const {
    for (const Slot& s : m_slots) {
        // Here n counts used ranges and is not a slot index: with slots 0 and 2 used, n = 1 finds
        // slot 2. When there is no such range the outputs stay untouched.
        if (s.used && n-- == 0) {
            lower = s.lower;
            upper = s.upper;
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CZelRegion::GetRegionInPixel(int n, int& upperRow, int& lowerRow) const {
    int lower = 0;
    int upper = 0;
    if (!GetRegion(n, lower, upper)) {
        return FALSE;
    }
    upperRow = RowOf(upper);
    lowerRow = RowOf(lower);
    return TRUE;
}

void CZelRegion::SetLabelTable(const char* table, int stride, int flag) {
    // Only the pointer is kept, so the table must outlive its use here. It needs one entry of
    // stride bytes for each value from the minimum to the maximum.
    m_pLabels = table;
    m_nStride = stride;
    m_nNumberFlag = flag;
}

// Replaces the ranges by the gaps between them. On 0 to 127, ranges 10-20 and 40-50 become 0-9,
// 21-39 and 51-127.
void CZelRegion::InvertRegions() {
    // In single mode the inverse could need two ranges, so an existing one is cleared instead;
    // inverting again then selects the whole scale.
    if (m_bSingle && m_nCount > 0) {
        ClearAll(TRUE);
        return;
    }
    std::vector<int> ends;
    for (Slot& s : m_slots) {
        if (s.used) {
            ends.push_back(s.lower);
            ends.push_back(s.upper);
            s.used = false;
        }
    }
    // If one range covered the whole scale, no AddRegion() call follows to recount.
    m_nCount = 0;
    if (ends.empty()) {
        AddRegion(m_nMin, m_nMax, FALSE);
        update();
        return;
    }
    // Merged ranges do not overlap, so the sorted ends pair up again.
    std::sort(ends.begin(), ends.end());
    if (m_nMin < ends.front()) {
        AddRegion(m_nMin, ends.front() - 1, FALSE);
    }
    for (size_t i = 1; i + 1 < ends.size(); i += 2) {
        // Neighbouring ends such as 20 and 21 have no value between them.
        if (qint64(ends[i + 1]) - ends[i] >= 2) {
            AddRegion(ends[i] + 1, ends[i + 1] - 1, FALSE);
        }
    }
    if (ends.back() != m_nMax) {
        AddRegion(ends.back() + 1, m_nMax, FALSE);
    }
    update();
}

QString CZelRegion::EntryText(int value) const {
    const qint64 index = qint64(value) - m_nMin;
    if (m_pLabels == nullptr || index < 0 || index > qint64(m_nMax) - m_nMin) {
        return QString::number(value);
    }
    const char* entry = m_pLabels + index * m_nStride;
    // Entries have a fixed width and may fill it without a terminating zero, so the stride limits
    // the read.
    return QString::fromLatin1(entry, qsizetype(qstrnlen(entry, uint(std::max(0, m_nStride)))));
}

QString CZelRegion::LabelText(int value) const {
    if (m_pLabels == nullptr || m_nNumberFlag == 0) {
        return EntryText(value);
    }
    // The number is for display alone. The dialog is given EntryText(), and ParseLabel() compares
    // with it, so the suffix must stay out of there.
    return EntryText(value) + QStringLiteral(" :") + QString::number(value);
}

BOOL CZelRegion::ParseLabel(const QString& text, int& value) const {
    if (text.isEmpty()) {
        return FALSE;
    }
    const bool digits =
        std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    // Digits are read as a number before the table is searched, so a label made only of digits
    // cannot be found by name.
    if (digits) {
        value = controls::Atoi(text);
        return TRUE;
    }
    if (m_pLabels == nullptr) {
        return FALSE;
    }
    for (qint64 index = 0; index <= qint64(m_nMax) - m_nMin; ++index) {
        // The search runs up from the minimum, so of two equal labels the lower value wins.
        if (EntryText(int(m_nMin + index)).compare(text, Qt::CaseInsensitive) == 0) {
            value = int(m_nMin + index);
            return TRUE;
        }
    }
    return FALSE;
}

int CZelRegion::LabelHeight() const {
    const QFontMetrics metrics(m_font);
    // Leaves out the space above the letters, so that close labels are judged by their visible
    // height. An ascent of 12, a descent of 3 and a pixel size of 13 give 12 - 2 = 10.
    const int internalLeading =
        std::max(0, metrics.ascent() + metrics.descent() - m_font.pixelSize());
    return metrics.ascent() - internalLeading;
}

int CZelRegion::Tolerance() const {
    return LabelHeight() / 3;
}

// Returns 0 for a whole range, 1 and 2 for its upper and lower end in the bar, 3 and 4 for the
// upper and lower label, -1 for a free place in the bar and kIdle elsewhere. The mouse handlers,
// the cursor and the ghost labels all depend on these codes. Ranges are tried in slot order and
// the first hit wins.
int CZelRegion::HitPart(QPoint point) const {
    const int x = point.x();
    const int y = point.y();
    const int t = Tolerance();
    const bool inBar = BarLeft() <= x && x <= BarRight();
    const bool rightOfBar = x > BarRight();
    const bool inScale = TopRow() <= y && y <= BottomRow();
    for (const Range& r : UsedRanges()) {
        const int upperRow = r.upperRow;
        const int lowerRow = r.lowerRow;
        // A range of one value has both ends on one row: in the bar it is taken by the upper end,
        // so it can be stretched, and at its label it moves as a whole.
        if (r.lower == r.upper) {
            if (inBar && std::abs(y - upperRow) <= 1) {
                return 1;
            }
            if (rightOfBar && std::abs(y - upperRow) <= t) {
                return 0;
            }
        }
        if (inBar && upperRow <= y && y <= lowerRow && inScale) {
            if (std::abs(y - upperRow) <= 1) {
                return 1;
            }
            if (std::abs(y - lowerRow) <= 1) {
                return 2;
            }
            return 0;
        }
        if (rightOfBar && std::abs(y - upperRow) <= t) {
            return 3;
        }
        if (rightOfBar && std::abs(y - lowerRow) <= t) {
            return 4;
        }
    }
    return inBar && inScale ? -1 : kIdle;
}

int CZelRegion::HitRegion(QPoint point) const {
    const int x = point.x();
    const int y = point.y();
    const int t = Tolerance();
    for (const Range& r : UsedRanges()) {
        const int upperRow = r.upperRow;
        const int lowerRow = r.lowerRow;
        // The bar column takes the same one-row grace as the ends do in HitPart.
        const bool inBar =
            BarLeft() <= x && x <= BarRight() && upperRow - 1 <= y && y <= lowerRow + 1;
        const bool atLabels = x > BarRight() && upperRow - t <= y && y <= lowerRow + t;
        if (inBar || atLabels) {
            return r.index;
        }
    }
    return -1;
}

void CZelRegion::UpdateCursor(QPoint point) {
    switch (HitPart(point)) {
    case 1:
    case 2:
        setCursor(Qt::SizeVerCursor);
        break;
    case 0:
    case 3:
    case 4:
        setCursor(controls::RangeCursor());
        break;
    case -1:
        setCursor(controls::HandCursor());
        break;
    default:
        unsetCursor();
        break;
    }
}

void CZelRegion::OnLButtonDown(UINT nFlags, QPoint point) {
    setFocus(Qt::MouseFocusReason);
    // The saved state belongs to the click just before a double-click, so any new press discards
    // it.
    m_beforeClick.reset();
    m_nPressedPart = HitPart(point);
    m_nPressedIndex = HitRegion(point);
    m_bGhosts = false;
    if (m_nPressedPart == -1) {
        // No ghosts in single mode when a range exists, since the release would add nothing.
        m_bGhosts = !(m_bSingle && m_nCount > 0);
    } else if (m_nPressedPart >= 0 && m_nPressedIndex >= 0) {
        m_bGhosts = true;
        const Slot& s = m_slots[size_t(m_nPressedIndex)];
        // Keeps the distance from the pointer to each end, so a dragged range does not jump. With
        // the upper end at row 40 and a press at 50 the offset is -10, and a release at 70 puts
        // that end at 60.
        m_nUpperOffset = RowOf(s.upper) - point.y();
        m_nLowerOffset = RowOf(s.lower) - point.y();
    }
    m_pressPoint = m_lastPoint = point;
    UpdateCursor(point);
    update();
    CControlBase::OnLButtonDown(nFlags, point);
}

void CZelRegion::OnMouseMove(UINT nFlags, QPoint point) {
    m_nStatusRow = point.y();
    m_lastPoint = point;
    UpdateCursor(point);
    update();
    CControlBase::OnMouseMove(nFlags, point);
}

void CZelRegion::OnLButtonUp(UINT, QPoint point) {
    const int part = m_nPressedPart;
    const int index = m_nPressedIndex;
    const int releaseRow = point.y();
    m_nPressedPart = kIdle;
    m_bGhosts = false;
    if (part == -1) {
        if (releaseRow == m_pressPoint.y()) {
            // A click without movement adds a range of one value. If it turns out to be the first
            // half of a double-click, OnLButtonDblClk() uses this copy to take it back before
            // inverting.
            m_beforeClick = m_slots;
        }
        AddRegion(ValueOfRow(m_pressPoint.y()), ValueOfRow(releaseRow), FALSE);
    } else if (part >= 0 && index >= 0) {
        const Slot s = m_slots[size_t(index)];
        if (releaseRow != m_pressPoint.y()) {
            if (part == 0) {
                SetRegion(index, ValueOfRow(releaseRow + m_nLowerOffset),
                          ValueOfRow(releaseRow + m_nUpperOffset));
            } else if (part == 2 || part == 4) {
                // An end dragged past the other is no problem, because SetRegion() sorts the two
                // values.
                SetRegion(index, ValueOfRow(releaseRow), s.upper);
            } else {
                SetRegion(index, s.lower, ValueOfRow(releaseRow));
            }
        } else if (point == m_pressPoint && s.used) {
            EditRegion(point.x(), point.y(), index);
        }
    }
    update();
}

void CZelRegion::OnLButtonDblClk(UINT, QPoint) {
    setFocus(Qt::MouseFocusReason);
    if (m_beforeClick) {
        m_slots = *m_beforeClick;
        CountRegions();
        m_beforeClick.reset();
    }
    InvertRegions();
}

void CZelRegion::OnRButtonDown(UINT, QPoint) {
    setFocus(Qt::MouseFocusReason);
    // Abandons a drag in progress: the left release that follows finds kIdle and changes nothing.
    m_nPressedPart = kIdle;
    m_bGhosts = false;
    update();
}

void CZelRegion::keyPressEvent(QKeyEvent* e) {
    // The pressed part returns to kIdle on release, so Delete works while the mouse button holds a
    // range.
    if (e->key() == Qt::Key_Delete && m_nPressedPart >= 0 && m_nPressedIndex >= 0) {
        DeleteRegion(m_nPressedIndex);
        update();
        return;
    }
    CControlBase::keyPressEvent(e);
}

void CZelRegion::focusInEvent(QFocusEvent*) {
    update();
}

void CZelRegion::focusOutEvent(QFocusEvent*) {
    update();
}

void CZelRegion::changeEvent(QEvent* e) {
    // The colours and the status line depend on the enabled state.
    if (e->type() == QEvent::EnabledChange) {
        update();
    }
    CControlBase::changeEvent(e);
}

void CZelRegion::EditRegion(int x, int y, int index) {
    const Slot& s = m_slots[size_t(index)];
    CZelRegionLabelDialog::Open(this, EntryText(s.lower), EntryText(s.upper),
                                mapToGlobal(QPoint(x, y)),
                                [this, index](const QString& lower, const QString& upper) {
                                    int first = 0;
                                    int second = 0;
                                    if (ParseLabel(lower, first) && ParseLabel(upper, second)) {
                                        SetRegion(index, first, second);
                                        update();
                                    }
                                });
}

CZelRegion::Colors CZelRegion::CurrentColors() const {
    using controls::GetSysColor;
    if (isEnabled()) {
        // The values have to follow the order in which Colors declares its members.
        return {GetSysColor(*this, SysColor::Window), GetSysColor(*this, SysColor::BtnShadow),
                GetSysColor(*this, SysColor::BtnShadow), GetSysColor(*this, SysColor::BtnFace),
                GetSysColor(*this, SysColor::BtnText)};
    }
    return {GetSysColor(*this, SysColor::BtnFace), GetSysColor(*this, SysColor::GrayText),
            GetSysColor(*this, SysColor::BtnShadow), GetSysColor(*this, SysColor::BtnShadow),
            GetSysColor(*this, SysColor::GrayText)};
}

void CZelRegion::DrawLabel(QPainter& dc, int row, int value, int shift, const QColor& textColor,
                           const QColor& marker) const {
    // Ghost labels may be dragged past the bar; limiting row and value here holds them at its
    // ends.
    row = std::clamp(row, TopRow(), std::max(TopRow(), BottomRow()));
    value = Clamp(value);
    // A small triangle pointing at the bar.
    const int tip = BarRight() + 1;
    dc.fillRect(tip, row, 1, 1, marker);
    for (int k = 1; k <= 3; ++k) {
        // The columns are 3, 5 and 7 pixels high, widening away from the tip.
        dc.fillRect(tip + k, row - k, 1, 2 * k + 1, marker);
    }
    const QFontMetrics metrics(m_font);
    dc.setPen(textColor);
    // drawText() takes the baseline, so half the ascent is added to centre the text on the row: an
    // ascent of 12 puts the baseline 6 below it.
    dc.drawText(QPoint(BarRight() + 8, row + shift - metrics.ascent() / 2 + metrics.ascent()),
                LabelText(value));
}

void CZelRegion::paintEvent(QPaintEvent*) {
    using controls::GetSysColor;
    QPainter dc(this);
    dc.setFont(m_font);
    const Colors colors = CurrentColors();
    const QColor focusBack = GetSysColor(*this, SysColor::Window);
    const int m = m_nMargin;
    const int w = width();
    const int h = height();
    const QRect inside = rect().adjusted(m, m, -m, -m);

    // Background and frame.
    if (m == 1 || m == 2) {
        DrawThinFrame(dc, 0, 0, w - 1, h - 1, GetSysColor(*this, SysColor::BtnShadow),
                      GetSysColor(*this, SysColor::Window));
    }
    dc.fillRect(inside, hasFocus() ? focusBack : colors.background);

    // Scale.
    dc.fillRect(BarLeft(), TopRow(), 1, BottomRow() - TopRow(), colors.scale);
    dc.fillRect(BarRight(), TopRow(), 1, BottomRow() - TopRow(), colors.scale);
    const int tickWidth = BarRight() + 3 - (BarLeft() - 2);
    dc.fillRect(BarLeft() - 2, TopRow(), tickWidth, 1, colors.scale);
    dc.fillRect(BarLeft() - 2, BottomRow(), tickWidth, 1, colors.scale);
    dc.fillRect(BarLeft() + 1, TopRow() + 1, m_nBarWidth - 2, Span() - 2, colors.background);

    // Inner border.
    const QColor dark = GetSysColor(*this, SysColor::DkShadow3D);
    const QColor highlight = GetSysColor(*this, SysColor::BtnHighlight);
    dc.fillRect(1, 1, 1, h - 2, dark);
    dc.fillRect(1, 1, w - 2, 1, dark);
    const QColor inner = isEnabled() ? highlight : GetSysColor(*this, SysColor::BtnFace);
    dc.fillRect(w - 2, 1, 1, h - 2, inner);
    dc.fillRect(1, h - 2, w - 2, 1, inner);
    dc.fillRect(w - 1, 0, 1, h, highlight);
    dc.fillRect(0, h - 1, w, 1, highlight);

    // Set after the frame and border are drawn, so that long labels and the status text cannot run
    // over them.
    dc.setClipRect(inside);
    if (isEnabled()) {
        // The status line shows the value at the pointer's row, held within the bar.
        const int row = std::clamp(m_nStatusRow, TopRow(), std::max(TopRow(), BottomRow()));
        const QString status = LabelText(Clamp(ValueOfRow(row))) + QStringLiteral("       ");
        const QFontMetrics metrics(m_font);
        const QRect line(m + 1, h - m - 12, metrics.horizontalAdvance(status), metrics.height());
        dc.fillRect(line, hasFocus() ? focusBack : colors.background);
        dc.setPen(colors.text);
        dc.drawText(line, Qt::AlignLeft | Qt::AlignTop, status);
    }

    // Ranges.
    const int closeness = LabelHeight();
    const QColor grayText = GetSysColor(*this, SysColor::GrayText);
    for (const Range& r : UsedRanges()) {
        const int upperRow = r.upperRow;
        const int lowerRow = r.lowerRow;
        dc.fillRect(BarLeft() + 1, upperRow, m_nBarWidth - 1, lowerRow - upperRow, colors.fill);
        dc.fillRect(BarLeft() + 1, upperRow, BarRight() - BarLeft() - 1, 1, colors.scale);
        dc.fillRect(BarLeft() + 1, lowerRow, BarRight() - BarLeft() - 1, 1, colors.scale);
        const int gap = lowerRow - upperRow;
        // Pushes the two labels of a narrow range apart. With a label height of 10 and a gap of 4
        // each moves by 3, making them 10 apart. For a single value the gap is 0 and both labels
        // coincide, reading as one.
        const int shift = gap != 0 && gap < closeness ? (closeness - gap) / 2 : 0;
        // The labels of the pressed range turn grey, setting its old values apart from the ghosts
        // drawn later.
        const bool pressed = r.index == m_nPressedIndex && m_nPressedPart != kIdle;
        const QColor& text = pressed ? grayText : colors.text;
        DrawLabel(dc, upperRow, r.upper, -shift, text, colors.marker);
        DrawLabel(dc, lowerRow, r.lower, shift, text, colors.marker);
    }

    // Ghost labels of a creation or drag in progress.
    if (m_bGhosts) {
        const QColor ghost = GetSysColor(*this, SysColor::BtnText);
        auto ghostAt = [&](int row) {
            DrawLabel(dc, row, ValueOfRow(row), 0, ghost, colors.marker);
        };
        const int row = m_lastPoint.y();
        if (m_nPressedPart == -1) {
            ghostAt(m_pressPoint.y());
            ghostAt(row);
        } else if (m_nPressedPart == 0) {
            // Uses the same sums as OnLButtonUp(), so the ghosts show the values a release would
            // store.
            ghostAt(row + m_nUpperOffset);
            ghostAt(row + m_nLowerOffset);
        } else {
            ghostAt(row);
        }
    }
}
