#pragma once
// Makes the track window's panes the track list and the measure grid (instead of empty views).
//
// GUI thread, at start-up.

void InstallTrackWindowPanes();
