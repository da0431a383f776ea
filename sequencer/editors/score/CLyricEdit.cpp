#include "editors/score/CLyricEdit.h"

#include "platform/SongText.h"
#include "platform/WidgetFactory.h"

#include <seqcore/CMusic.h>
#include <seqcore/CMusicBackupData.h>
#include <seqcore/CTrack.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

constexpr DWORD UNDO_CHANGE_LYRIC = 4;
constexpr DWORD UNDO_DELETE_LYRIC = 5;

QColor DotColour(BYTE type) {
    switch (type) {
    case EVT_LINE_BREAK:
        return {128, 0, 0};
    case EVT_PREPARE_LINE:
        return {0, 0, 128};
    case EVT_DISPLAY:
        return {0, 128, 0};
    default:
        return {128, 128, 0};
    }
}

} // namespace

const QColor CLyricEdit::kBackground(240, 237, 200);

CLyricEdit::CLyricEdit(QWidget* parent) : CControlBase(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
}

void CLyricEdit::Register() {
    platform::RegisterWidgetClass(QStringLiteral("CLyricEdit"),
                                  [](QWidget* parent) { return new CLyricEdit(parent); });
}

void CLyricEdit::SetMusic(CMusic* song) {
    m_song = song;
    Recompute();
    update();
}

CTrack* CLyricEdit::LyricTrack() const {
    return m_song && m_lyricTrack >= 0 ? m_song->GetTrack(int(m_lyricTrack)) : nullptr;
}

bool CLyricEdit::CanEdit() const {
    return m_song && !m_song->IsPlay() && m_marksAndEditing;
}

void CLyricEdit::SetTracks(short lyricTrack, short noteTrack, long startTick) {
    if (m_song) {
        if (lyricTrack == -2 && m_song->HasLyric())
            lyricTrack = m_song->GetLyricTrack();
        m_lyricTrack = lyricTrack;
        m_noteTrack = (noteTrack & 0x8000) ? m_song->GetMelodyTrack() : noteTrack;
    } else {
        m_lyricTrack = m_noteTrack = 0;
    }
    if (startTick != -1)
        m_startTick = startTick;
    Recompute();
    update();
}

void CLyricEdit::SetStartTick(long tick) {
    if (tick == m_startTick)
        return;
    m_startTick = tick;
    Recompute();
    update();
}

void CLyricEdit::SetZoom(int zoom) {
    m_zoom = short(std::max(zoom, 1));
    Recompute();
    update();
}

void CLyricEdit::ShowFrames(int on) {
    m_showFrames = on;
    update();
}

void CLyricEdit::SetMarksAndEditing(int on, int repaint) {
    m_marksAndEditing = on;
    if (repaint == 1)
        update();
}

long CLyricEdit::TickOfX(int x) const {
    return long(x) * m_ticksPerMeasure / std::max<short>(m_zoom, 1) + m_startTick;
}

int CLyricEdit::XOfTick(long tick) const {
    return int((tick - m_startTick) * m_zoom / std::max<long>(m_ticksPerMeasure, 1));
}

void CLyricEdit::Recompute() {
    CTrack* track = LyricTrack();
    if (!m_song || !track || track->GetNumEvents() <= 0)
        return;
    m_ticksPerMeasure = std::max<long>(m_song->TickPerMeasure(m_startTick), 1);
    m_lastTick = TickOfX(width());
    const long count = track->GetNumEvents();
    m_firstIndex = count - 1;
    for (long i = 0; i < count; ++i) {
        const tagEVENT* e = track->GetEvent(DWORD(i), 1);
        if (e->tick + e->duration >= m_startTick) {
            m_firstIndex = i;
            break;
        }
    }
    m_lastIndex = count - 1;
    for (long i = m_firstIndex; i < count; ++i)
        if (track->GetEvent(DWORD(i), 1)->tick > m_lastTick) {
            m_lastIndex = i;
            break;
        }
}

void CLyricEdit::resizeEvent(QResizeEvent*) {
    Recompute();
}

int CLyricEdit::DotCentreY(long index, bool stackOnEqual) const {
    CTrack* track = LyricTrack();
    int y = m_rowTop + m_rowHeight + 2 * m_dotRadius;
    int previousX = -100000;
    for (long i = m_firstIndex; i <= index; ++i) {
        const tagEVENT* e = track->GetEvent(DWORD(i), 1);
        if (!IsLyricLikeType(e->type) || e->type == EVT_LYRIC)
            continue;
        const int x = XOfTick(e->tick);
        const int distance = std::abs(x - previousX);
        if (distance < m_dotRadius || (stackOnEqual && distance == m_dotRadius))
            y += 2 * m_dotRadius;
        else
            y = m_rowTop + m_rowHeight + 2 * m_dotRadius;
        previousX = x;
    }
    return y;
}

void CLyricEdit::paintEvent(QPaintEvent*) {
    // A hidden parent places the strip without resize events: the range follows the width here.
    Recompute();
    QPainter painter(this);
    painter.fillRect(rect(), kBackground);
    CTrack* track = LyricTrack();
    if (!m_song || !track || track->GetNumEvents() <= 0)
        return;
    for (long i = m_firstIndex; i <= m_lastIndex; ++i) {
        const tagEVENT* e = track->GetEvent(DWORD(i), 1);
        const int x = XOfTick(e->tick);
        if (e->type == EVT_LYRIC) {
            const int w = int(e->duration * m_zoom / m_ticksPerMeasure);
            const QRect box(x, m_rowTop, w, m_rowHeight);
            if (m_showFrames) {
                painter.setPen(QColor(192, 192, 192));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(box.adjusted(0, 0, -1, -1));
            }
            char text[1024] = {};
            track->GetLyric(e, text);
            painter.setPen(Qt::black);
            painter.drawText(box, Qt::AlignCenter | Qt::TextDontClip,
                             platform::SongTextToString(text));
        } else if (IsLyricLikeType(e->type) && m_marksAndEditing) {
            const int y = DotCentreY(i, false);
            painter.setPen(Qt::NoPen);
            painter.setBrush(DotColour(e->type));
            painter.drawEllipse(QPoint(x, y), m_dotRadius, m_dotRadius);
            if (m_showFrames) {
                painter.setPen(Qt::black);
                painter.drawLine(x, y - m_dotRadius - 3, x, y + m_dotRadius + 3);
            }
        }
    }
    if (m_hitCode == HIT_BODY || m_hitCode == HIT_BODY_CTRL) {
        painter.setCompositionMode(QPainter::RasterOp_NotDestination);
        painter.setPen(QPen(Qt::black, 0));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(m_dragBox);
    }
}

CLyricEdit::HitCode CLyricEdit::HitTest(QPoint point, long& index, bool ctrl) const {
    index = -1;
    CTrack* track = LyricTrack();
    if (!m_song || m_song->GetNumTracks() == 0 || !track || track->GetNumEvents() <= 0)
        return HIT_NONE;
    const int x = point.x(), y = point.y();
    for (long i = m_firstIndex; i <= m_lastIndex; ++i) {
        const tagEVENT* e = track->GetEvent(DWORD(i), 1);
        const int x0 = XOfTick(e->tick);
        HitCode code = HIT_NONE;
        if (e->type == EVT_LYRIC) {
            const int w = int(e->duration * m_zoom / m_ticksPerMeasure);
            if (y > m_rowTop + m_rowHeight || x < x0 || x > x0 + w)
                continue;
            if (w > 4)
                code = x <= x0 + 2 ? HIT_LEFT_EDGE : x < x0 + w - 2 ? HIT_BODY : HIT_RIGHT_EDGE;
            else if (w > 1)
                code = 2 * x < 2 * x0 + w    ? HIT_LEFT_EDGE
                       : 2 * x == 2 * x0 + w ? HIT_BODY
                                             : HIT_RIGHT_EDGE;
            else
                code = x == x0 ? HIT_LEFT_EDGE : HIT_RIGHT_EDGE;
        } else if (IsLyricLikeType(e->type)) {
            if (y < m_rowTop + m_rowHeight || std::abs(x - x0) > m_dotRadius ||
                std::abs(y - DotCentreY(i, true)) > m_dotRadius)
                continue;
            code = HIT_DOT;
        } else {
            continue;
        }
        index = i;
        return code == HIT_BODY && ctrl ? HIT_BODY_CTRL : code;
    }
    return HIT_NONE;
}

bool CLyricEdit::EnsureLyricTrack() {
    if (!m_song || m_song->GetNumTracks() == 0)
        return false;
    if (m_song->GetLyricTrack() != -2 && LyricTrack())
        return true;
    for (int n = 255; n >= 0; --n)
        if (!m_song->GetTrack(n)) {
            if (!m_song->InsertTrack(n, 0, 0))
                return false;
            m_song->SetLyricTrack(short(n));
            m_lyricTrack = short(n);
            return true;
        }
    return false;
}

void CLyricEdit::Changed() {
    Recompute();
    update();
    if (m_changed)
        m_changed();
}

void CLyricEdit::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !CanEdit())
        return CControlBase::mousePressEvent(event);
    const QPoint p = event->position().toPoint();
    long index = -1;
    m_hitCode = HitTest(p, index, event->modifiers() & Qt::ControlModifier);
    m_hitIndex = index;
    m_pressTick = TickOfX(p.x());
    if (index >= 0) {
        const tagEVENT* e = LyricTrack()->GetEvent(DWORD(index), 1);
        const int x0 = XOfTick(e->tick);
        m_dragBox =
            QRect(QPoint(x0, m_rowTop), QPoint(x0 + int(e->duration * m_zoom / m_ticksPerMeasure),
                                               m_rowTop + m_rowHeight));
    }
    m_lastPointer = p;
    update();
    CControlBase::mousePressEvent(event);
}

void CLyricEdit::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (m_hitCode == HIT_BODY || m_hitCode == HIT_BODY_CTRL) {
        m_dragBox.translate(p.x() - m_lastPointer.x(), 0);
        m_lastPointer = p;
        update();
    }
    CControlBase::mouseMoveEvent(event);
}

void CLyricEdit::mouseReleaseEvent(QMouseEvent* event) {
    const HitCode code = m_hitCode;
    const long index = m_hitIndex;
    m_hitCode = HIT_NONE;
    m_hitIndex = -1;
    if (event->button() != Qt::LeftButton || code == HIT_NONE || index < 0 || !CanEdit() ||
        !EnsureLyricTrack()) {
        update();
        return;
    }
    CTrack* track = LyricTrack();
    tagEVENT old = *track->GetEvent(DWORD(index), 1);
    long delta = TickOfX(event->position().toPoint().x()) - m_pressTick;
    delta = std::max(delta, -long(old.tick));
    auto* record = new CMusicBackupData(m_song, UNDO_CHANGE_LYRIC);
    DWORD newIndex = DWORD(index);
    switch (code) {
    case HIT_BODY:
    case HIT_DOT:
        track->ChangeEventPosition(DWORD(index), old.tick + delta, &newIndex);
        record->PackChangeEvent(track, DWORD(index), &old, newIndex);
        break;
    case HIT_LEFT_EDGE:
        delta = std::min<long>(delta, old.duration);
        track->ChangeEventDuration(DWORD(index), old.duration - delta);
        track->ChangeEventPosition(DWORD(index), old.tick + delta, &newIndex);
        record->PackChangeEvent(track, DWORD(index), &old, newIndex);
        break;
    case HIT_RIGHT_EDGE:
        delta = std::max<long>(delta, -long(old.duration));
        record->PackChangeEvent(track, DWORD(index));
        track->ChangeEventDuration(DWORD(index), old.duration + delta);
        break;
    case HIT_BODY_CTRL:
        record->PackChangeTrack(track);
        track->DragEvent(index, -1, delta);
        break;
    case HIT_NONE:
        break;
    }
    track->ReconstructLyric(1);
    m_song->Backup(record);
    Changed();
}

void CLyricEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Delete || !CanEdit())
        return CControlBase::keyPressEvent(event);
    const HitCode code = m_hitCode;
    const long index = m_hitIndex;
    // The press ends with the delete: its release must not edit an event that is gone.
    m_hitCode = HIT_NONE;
    m_hitIndex = -1;
    if ((code != HIT_BODY && code != HIT_DOT) || index < 0 || !LyricTrack())
        return update();
    auto* record = new CMusicBackupData(m_song, UNDO_DELETE_LYRIC);
    tagEVENT copy = *LyricTrack()->GetEvent(DWORD(index), 1);
    record->PackDeleteEvent(LyricTrack(), DWORD(index), &copy);
    if (!m_song->DeleteEvent(BYTE(m_lyricTrack), DWORD(index))) {
        delete record;
        return update();
    }
    m_song->Backup(record);
    Changed();
}
