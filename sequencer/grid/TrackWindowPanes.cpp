/*
 * Registers one maker function per pane kind, each creating its view as a child of the given
 * parent.
 */
#include "TrackWindowPanes.h"

#include "CMeasureView.h"
#include "CTrackView.h"

void InstallTrackWindowPanes() {
    InstallPaneMaker(PaneKind::TRACK_LIST,
                     [](QWidget* parent) -> SongPane* { return new CTrackView(parent); });
    InstallPaneMaker(PaneKind::MEASURE_GRID,
                     [](QWidget* parent) -> SongPane* { return new CMeasureView(parent); });
}
