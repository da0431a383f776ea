/*
 * Hands out the panes of an edit window by kind. A table holds one maker per kind:
 * InstallPaneMaker fills a slot and MakePane calls it, falling back to a blank EmptyPane with the
 * kind's interface when the slot is empty. A maker must therefore be installed before the pane is
 * asked for; panes already made do not change.
 */
#include "EmptyPane.h"

#include "document/COstraDoc.h"

#include "seqcore/CMusic.h"

#include <QPainter>
#include <QWidget>

#include <array>
#include <cstddef>

namespace {

// SYSEX must stay the last enumerator: a kind placed after it would index past the table.
constexpr std::size_t kKinds = std::size_t(PaneKind::SYSEX) + 1;

std::array<PaneMaker, kKinds>& Makers() {
    // Built on the first call, so an installer that runs during static initialisation finds it
    // ready.
    static std::array<PaneMaker, kKinds> makers;
    return makers;
}

const char* KindName(PaneKind kind) {
    switch (kind) {
    case PaneKind::TRACK_LIST:
        return "Track list";
    case PaneKind::MEASURE_GRID:
        return "Measures";
    case PaneKind::EVENT_LIST:
        return "Event list";
    case PaneKind::STAFF:
        return "Score";
    case PaneKind::PIANO_ROLL:
        return "Piano roll";
    case PaneKind::CONTROLLER:
        return "Controller";
    case PaneKind::SYSEX:
        return "System exclusive";
    }
    return "";
}

SongPane* MakeEmptyPane(PaneKind kind, QWidget* parent) {
    switch (kind) {
    case PaneKind::EVENT_LIST:
        return new EmptyPane<EventListPane>(parent);
    case PaneKind::STAFF:
        return new EmptyPane<StaffPane>(parent);
    case PaneKind::PIANO_ROLL:
        return new EmptyPane<PianoRollPane>(parent);
    case PaneKind::CONTROLLER:
        return new EmptyPane<ControllerPane>(parent);
    case PaneKind::TRACK_LIST:
    case PaneKind::MEASURE_GRID:
    case PaneKind::SYSEX:
        break;
    }
    // These kinds get the plain SongPane interface, so the kind is passed along for the painted
    // name.
    return new EmptyPane<SongPane>(parent, kind);
}

} // namespace

void SongPane::Repaint() {
    if (QWidget* widget = Widget())
        widget->update();
}

CTrack* EditPane::ShownTrack() const {
    const auto* document = static_cast<const COstraDoc*>(GetDocument());
    CMusic* song = document != nullptr ? document->GetMusic() : nullptr;
    return song != nullptr ? song->GetTrack(short(m_currentTrack)) : nullptr;
}

void PaintEmptyPane(QWidget* widget, PaneKind kind) {
    QPainter painter(widget);
    painter.fillRect(widget->rect(), widget->palette().base());
    painter.setPen(widget->palette().color(QPalette::Disabled, QPalette::Text));
    painter.drawText(widget->rect(), Qt::AlignCenter, QString::fromLatin1(KindName(kind)));
}

PaneMaker InstallPaneMaker(PaneKind kind, PaneMaker maker) {
    PaneMaker& slot = Makers()[std::size_t(kind)];
    // The old maker is moved out before the slot is overwritten, so that the caller can put it
    // back later.
    PaneMaker before = std::move(slot);
    slot = std::move(maker);
    return before;
}

SongPane* MakePane(PaneKind kind, QWidget* parent) {
    const PaneMaker& maker = Makers()[std::size_t(kind)];
    return maker ? maker(parent) : MakeEmptyPane(kind, parent);
}
