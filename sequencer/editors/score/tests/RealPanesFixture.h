#pragma once
// The running program whose edit windows hold the real score, piano roll, controller graph and
// event list, on the score song of `measures` bars; the pane makers before are put back after.

#include "ScoreSong.h"
#include "SongWindowFixture.h"

#include "common/MusicFont.h"
#include "editors/controller/CControllerView.h"
#include "editors/pianoroll/CPRollView.h"
#include "editors/score/CStaffView.h"
#include "grid/CEListView.h"

class RealPanesFixture : public SongWindowFixture {
protected:
    void StartWithRealPanes(int measures) {
        staffBefore = InstallPaneMaker(PaneKind::STAFF, {});
        controllerBefore = InstallPaneMaker(PaneKind::CONTROLLER, {});
        eventListBefore = InstallPaneMaker(PaneKind::EVENT_LIST, {});
        pianoRollBefore = InstallPaneMaker(PaneKind::PIANO_ROLL, {});
        CPRollView::Install();
        CStaffView::Install();
        InstallControllerView();
        InstallEventListPane();
        Start();
        ASSERT_TRUE(MusicFont::Install(QStringLiteral(VELOTTA_BIN_DIR "/Velotta.ttf")));
        FillScoreSong(song, measures);
    }
    void TearDown() override {
        SongWindowFixture::TearDown();
        InstallPaneMaker(PaneKind::STAFF, staffBefore);
        InstallPaneMaker(PaneKind::CONTROLLER, controllerBefore);
        InstallPaneMaker(PaneKind::EVENT_LIST, eventListBefore);
        InstallPaneMaker(PaneKind::PIANO_ROLL, pianoRollBefore);
    }

private:
    PaneMaker staffBefore;
    PaneMaker controllerBefore;
    PaneMaker eventListBefore;
    PaneMaker pianoRollBefore;
};
