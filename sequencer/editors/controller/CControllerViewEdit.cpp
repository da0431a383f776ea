// Mouse editing of the controller graph: strokes that replace the shown kind's events under
// them, erase drags in the delete mode, velocity strokes over notes. Each is one undo step.
#include "CControllerView.h"

#include "ControllerStroke.h"

#include "shell/CEditToolBar.h"
#include "shell/COstraDoc.h"
#include "shell/WaitCursor.h"

#include "platform/DialogItems.h"
#include "platform/ResourceBundle.h"
#include "seqcore/CMusic.h"
#include "seqcore/CMusicBackupData.h"
#include "seqcore/CTrack.h"
#include "seqcore/SongMaps.h"

#include <Controls/ControlTypes.h>

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

#include <memory>
#include <optional>

namespace {

constexpr QRgb kVelocityColor = qRgb(200, 200, 0);
constexpr QRgb kEraseColor = qRgb(240, 240, 240);
constexpr UINT kCursorDraw = 140;
constexpr UINT kCursorErase = 142;
constexpr UINT kCursorPlaying = 189;

// The status nibble a kind writes, 0 for those that write no channel message.
BYTE StatusOfKind(int kind) {
    switch (kind) {
    case CK_CONTROL:
        return 0xB0;
    case CK_WHEEL:
        return 0xE0;
    case CK_CHANNEL_AFTER_TOUCH:
        return 0xD0;
    default:
        return 0;
    }
}

} // namespace

void CControllerView::WriteStatus(long tick, int value) {
    if (m_music == nullptr || m_editToolBar == nullptr)
        return;
    short measure = 0, beat = 0, inBeat = 0;
    m_music->TickToMeasBeatTick(tick, &measure, &beat, &inBeat);
    const QString text =
        QString::asprintf("%d : %d : %d %s(%d)", measure + 1, beat + 1, inBeat, "", value);
    QWidget* item = platform::GetDlgItem(m_editToolBar, IDC_STATUS);
    if (auto* label = qobject_cast<QLabel*>(item))
        label->setText(text);
    else if (auto* edit = qobject_cast<QLineEdit*>(item))
        edit->setText(text);
}

void CControllerView::ShowTip(long tick, int value, QPoint at, int how) {
    if (m_canvas.isNull())
        return;
    short measure = 0, beat = 0, inBeat = 0;
    m_music->TickToMeasBeatTick(tick, &measure, &beat, &inBeat);
    const QByteArray format =
        (m_balloonFormat.isEmpty() ? QStringLiteral("%d:%d:%d (%d)") : m_balloonFormat).toLatin1();
    const QString text =
        QString::asprintf(format.constData(), measure + 1, beat + 1, inBeat, value);
    const QRect before = m_tip.LastRect();
    m_tip.ShowInRect(m_canvas, at.x(), at.y(), text, rect(), how, 0);
    update(before.united(m_tip.LastRect()));
}

void CControllerView::DrawSegment(QPoint from, QPoint to) {
    const QPen pen(StrokeColor(), 3);
    {
        QPainter p(&m_canvas);
        p.setPen(pen);
        p.drawLine(from, to);
    }
    // The balloon puts back what it saved when it moves: the stroke goes there too.
    if (!m_tip.LastRect().isEmpty() && !m_tip.Background().isNull()) {
        QPainter p(&m_tip.Background());
        p.setPen(pen);
        p.translate(-m_tip.BackgroundOrigin());
        p.drawLine(from, to);
    }
    update(QRect(from, to).normalized().adjusted(-3, -3, 3, 3));
}

void CControllerView::PaintVelocities(QPoint to) {
    const GraphAxis axis = Axis();
    const long t0 = axis.XToTick(m_stroke.last.x());
    const long t1 = axis.XToTick(to.x());
    if (t0 != t1) {
        const int h = height();
        const int u0 = ValueFromY(CK_VELOCITY, m_stroke.last.y(), h);
        const int u1 = ValueFromY(CK_VELOCITY, to.y(), h);
        const double slope = double(u1 - u0) / double(t1 - t0);
        const int direction = t0 < t1 ? 1 : -1;
        const long end = t0 < t1 ? t1 + 1 : t1;
        QPainter p(&m_canvas);
        for (long t = t0; t != end; t += direction) {
            const long offset = t - m_startTick;
            if (offset < 0 || offset >= long(m_stroke.velocities.size()))
                continue;
            const int value = std::clamp(int(std::trunc(u0 + double(t - t0) * slope)), 0, 127);
            m_stroke.velocities[std::size_t(offset)] = BYTE(value);
            const int x = axis.TickToX(t);
            const int y = m_valueToY[std::size_t(value)];
            p.setPen(QColor(kVelocityColor));
            p.drawLine(x, h, x, y);
            p.setPen(BackgroundColor());
            p.drawLine(x, y - 1, x, 0);
        }
        const int x0 = axis.TickToX(t0), x1 = axis.TickToX(t1);
        update(QRect(std::min(x0, x1) - 1, 0, std::abs(x1 - x0) + 3, h));
    }
    m_stroke.last = to;
}

void CControllerView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_captured = true;
    if (!CanEdit())
        return;
    const QPoint at = event->position().toPoint();
    const GraphAxis axis = Axis();
    m_stroke.rightOfScale = at.x() > m_leftMargin;
    const long tick = axis.XToTick(at.x());
    const int value = ValueFromY(m_shownKind, at.y(), height());
    if (!m_stroke.rightOfScale)
        return;
    WriteStatus(tick, value);
    const int mode =
        m_editToolBar != nullptr ? m_editToolBar->GetEditMode() : int(CEditToolBar::MODE_SELECTION);
    if (m_canvas.size() != size())
        RenderGraph(m_canvas);
    if (m_shownKind == CK_VELOCITY) {
        // The delete mode has nothing of this kind to erase: a velocity stroke runs in any mode.
        const long length = std::max(GetLastVisibleTick() - m_startTick, 0L);
        m_stroke.velocities.assign(std::size_t(length), 255);
        m_stroke.velocityStroke = true;
        m_stroke.last = at;
        return;
    }
    if (mode == CEditToolBar::MODE_DELETE) {
        m_stroke.erasing = true;
        m_stroke.eraseFrom = m_stroke.eraseTo = tick;
        m_stroke.last = at;
        return;
    }
    if (m_useInfoTip)
        ShowTip(tick, value, at, -1);
    m_stroke.drawing = true;
    m_stroke.last = at;
    m_stroke.points.assign(1, at);
    m_stroke.lowest = m_stroke.highest = tick;
}

void CControllerView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const bool right = at.x() > m_leftMargin;
    if (COstraDoc* document = Document()) {
        const UINT id =
            m_music != nullptr && m_music->IsPlay() ? kCursorPlaying
            : m_editToolBar != nullptr && m_editToolBar->GetEditMode() == CEditToolBar::MODE_DELETE
                ? kCursorErase
                : kCursorDraw;
        if (right || id == kCursorPlaying) {
            if (auto cursor = document->Strings().LoadCursor(id))
                setCursor(*cursor);
        } else {
            unsetCursor();
        }
    }
    if (!CanEdit())
        return;
    m_stroke.rightOfScale = right;
    const long tick = Axis().XToTick(at.x());
    const int value = ValueFromY(m_shownKind, at.y(), height());
    if (right)
        WriteStatus(tick, value);
    if (m_stroke.drawing && right) {
        m_stroke.points.push_back(at);
        m_stroke.lowest = std::min(m_stroke.lowest, tick);
        m_stroke.highest = std::max(m_stroke.highest, tick);
        DrawSegment(m_stroke.last, at);
        m_stroke.last = at;
        if (m_useInfoTip)
            ShowTip(tick, value, at, 0);
    } else if (m_stroke.erasing) {
        m_stroke.eraseFrom = std::min(m_stroke.eraseFrom, tick);
        m_stroke.eraseTo = std::max(m_stroke.eraseTo, tick);
        const int left = std::max(std::min(m_stroke.last.x(), at.x()), m_leftMargin + 1);
        const int rightEdge = std::max(m_stroke.last.x(), at.x());
        if (rightEdge >= left) {
            const QRect strip(left, 0, rightEdge - left + 1, height());
            QPainter(&m_canvas).fillRect(strip, QColor(kEraseColor));
            update(strip);
        }
        m_stroke.last = at;
    } else if (m_stroke.velocityStroke && right) {
        PaintVelocities(at);
    }
}

void CControllerView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_captured)
        return QWidget::mouseReleaseEvent(event);
    m_captured = false;
    if (!CanEdit()) {
        // The song started playing or lost its tracks mid-stroke: drop the stroke.
        m_stroke = StrokeState{};
        update();
        return;
    }
    const QPoint at = event->position().toPoint();
    const long tick = Axis().XToTick(at.x());
    if (at.x() > m_leftMargin)
        WriteStatus(tick, ValueFromY(m_shownKind, at.y(), height()));
    if (m_stroke.drawing) {
        if (m_useInfoTip)
            ShowTip(tick, 0, at, 1);
        m_stroke.points.push_back(at);
        m_stroke.lowest = std::min(m_stroke.lowest, tick);
        m_stroke.highest = std::max(m_stroke.highest, tick);
        FinishStroke();
    }
    if (m_stroke.erasing)
        FinishErase();
    if (m_stroke.velocityStroke)
        FinishVelocityStroke();
    m_stroke = StrokeState{};
}

namespace {

// The undo record of an edit of the shown track or, for tempo, of the tempo map; pushed as one
// step. None when there is nothing to record (no such track).
bool BackupBefore(CMusic* music, CTrack* track, int kind, DWORD label) {
    auto record = std::make_unique<CMusicBackupData>(music, label);
    const int packed = kind == CK_TEMPO   ? record->PackChangeTempos()
                       : track != nullptr ? record->PackChangeTrack(track)
                                          : 0;
    if (!packed)
        return false;
    music->Backup(record.release());
    return true;
}

} // namespace

void CControllerView::FinishStroke() {
    CTrack* track = m_music->GetTrack(m_currentTrack);
    if (!BackupBefore(m_music, track, m_shownKind, UNDO_DRAW))
        return;
    EraseRange(m_stroke.lowest, m_stroke.highest);
    InsertStrokeEvents(SmoothStroke(m_stroke.points, CheckedTool(), SamplingStep(), height()));
    AfterEdit();
}

void CControllerView::FinishErase() {
    CTrack* track = m_music->GetTrack(m_currentTrack);
    if (!BackupBefore(m_music, track, m_shownKind, UNDO_ERASE))
        return;
    EraseRange(m_stroke.eraseFrom, m_stroke.eraseTo);
    AfterEdit();
}

void CControllerView::FinishVelocityStroke() {
    CTrack* track = m_music->GetTrack(m_currentTrack);
    if (!BackupBefore(m_music, track, CK_VELOCITY, UNDO_VELOCITY))
        return;
    const auto shown = ShownEvents();
    const auto& buffer = m_stroke.velocities;
    for (long k = shown->first; k < shown->end; ++k) {
        tagEVENT& e = shown->all[k];
        const long offset = e.tick - m_startTick;
        if (e.type != EVT_CHANNEL || (e.msg & 0xF0) != 0x90 || offset < 0 ||
            offset >= long(buffer.size()) || buffer[std::size_t(offset)] == 255)
            continue;
        e.msg = (e.msg & ~DWORD(0xFF0000)) | (DWORD(buffer[std::size_t(offset)]) << 16);
    }
    AfterEdit();
}

void CControllerView::EraseRange(long from, long to) {
    if (m_shownKind == CK_TEMPO) {
        // The first tempo entry always stays.
        if (m_music->GetNumTempos() <= 1)
            return;
        const DWORD a = m_music->TickToTempoIndex(from);
        const DWORD b = m_music->TickToTempoIndex(to);
        if (a == b) {
            const tagTEMPO* entry = m_music->GetTempo(a);
            if (a > 0 && entry != nullptr && entry->tick == from)
                m_music->DeleteTempo(a, 1);
        } else {
            m_music->DeleteMultiTempos(a + 1, b, 1);
        }
        return;
    }
    const BYTE status = StatusOfKind(m_shownKind);
    CTrack* track = m_music->GetTrack(m_currentTrack);
    const auto shown = ShownEvents();
    if (status == 0 || !shown)
        return;
    // Matching events go run by run from the back, so that no working mark left on another
    // event (or a display command's flags) takes that event along.
    const long lastVisible = GetLastVisibleTick();
    std::vector<std::pair<DWORD, DWORD>> runs;
    for (long k = shown->first; k < shown->end; ++k) {
        const tagEVENT& e = shown->all[k];
        const bool match =
            e.tick >= from && e.tick <= to && e.tick < lastVisible && e.type == EVT_CHANNEL &&
            BYTE(e.msg & 0xFF) == BYTE(status | m_channel) &&
            (m_shownKind != CK_CONTROL || int((e.msg >> 8) & 0x7F) == m_controllerNumber);
        if (!match)
            continue;
        if (!runs.empty() && runs.back().second + 1 == DWORD(k))
            runs.back().second = DWORD(k);
        else
            runs.emplace_back(DWORD(k), DWORD(k));
    }
    for (auto run = runs.rbegin(); run != runs.rend(); ++run)
        track->DeleteMultiEvents(run->first, run->second);
}

void CControllerView::InsertStrokeEvents(const std::vector<QPoint>& points) {
    const GraphAxis axis = Axis();
    const int h = height();
    std::optional<DWORD> previousMessage;
    std::optional<int> previousTempo;
    for (const QPoint& point : points) {
        const long tick = axis.XToTick(point.x());
        const int value = ValueFromY(m_shownKind, point.y(), h);
        if (m_shownKind == CK_TEMPO) {
            if (previousTempo != value)
                m_music->InsertTempo(tick, float(value), 1);
            previousTempo = value;
            continue;
        }
        DWORD message = 0;
        switch (m_shownKind) {
        case CK_CONTROL:
            message = DWORD(0xB0 | m_channel) | DWORD(m_controllerNumber & 0x7F) << 8 |
                      DWORD(value) << 16;
            break;
        case CK_WHEEL:
            message = DWORD(0xE0 | m_channel) | DWORD((value + 8192) & 127) << 8 |
                      DWORD((value + 8192) >> 7) << 16;
            break;
        case CK_CHANNEL_AFTER_TOUCH:
            message = DWORD(0xD0 | m_channel) | DWORD(value) << 8;
            break;
        default:
            return;
        }
        if (previousMessage != message)
            m_music->InsertEvent(BYTE(m_currentTrack), tick, 0, 0, message, EVT_CHANNEL, 0,
                                 nullptr);
        previousMessage = message;
    }
}

void CControllerView::AfterEdit() {
    if (m_shownKind == CK_TEMPO) {
        WaitCursor wait;
        m_music->UpdateTempoMSec(0);
    }
    repaint();
    if (COstraDoc* document = Document())
        document->UpdateAllViews(nullptr, m_currentTrack, nullptr);
}
