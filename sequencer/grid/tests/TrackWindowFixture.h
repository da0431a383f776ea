#pragma once
// A song document shown in a track list beside a measure grid, as the track window shows them,
// with notes placed by measure and a dump of the whole song to compare before and after.

#include "grid/CMeasureView.h"
#include "grid/CTrackView.h"

#include "DocumentFixture.h"

#include "platform/testing/ScriptedDialogs.h"
#include "seqcore/CMusic.h"
#include "seqcore/CTrack.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QTest>
#include <QWidget>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

class TrackWindowFixture : public DocumentFixture {
protected:
    void SetUp() override {
        DocumentFixture::SetUp();
        ASSERT_TRUE(song->SetUndoLevel(20));
        host = std::make_unique<QWidget>();
        auto* layout = new QHBoxLayout(host.get());
        layout->setContentsMargins(0, 0, 0, 0);
        list = new CTrackView(host.get());
        grid = new CMeasureView(host.get());
        list->setFixedWidth(300);
        layout->addWidget(list);
        layout->addWidget(grid);
        host->resize(800, 400);
        document->AddView(list);
        document->AddView(grid);
        list->OnInitialUpdate();
        grid->OnInitialUpdate();
        host->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        host.reset();
        DocumentFixture::TearDown();
    }

    // A track at row with one note at the start of each measure first..last (note = 40 + row).
    CTrack* NotesByMeasure(int row, int first, int last) {
        if (song->GetTrack(row) == nullptr) {
            EXPECT_TRUE(song->InsertTrack(row, 0, 0));
        }
        CTrack* track = song->GetTrack(row);
        for (int m = first; m <= last; ++m) {
            const DWORD note = 0x640090u | (DWORD(40 + row) << 8);
            EXPECT_TRUE(
                track->InsertEvent(song->MeasureToTick(DWORD(m)), 100, 0, note, 0, 0, nullptr, 0));
        }
        return track;
    }
    // Selects the events of row in measures first..last.
    void SelectMeasures(int row, int first, int last) {
        grid->SelectBlock(row, first, row, last, 1);
    }
    void Refresh() {
        document->UpdateAllViews(nullptr, -1);
        grid->RedrawNow();
    }
    // The measures of row's notes, in order, with '*' after a selected one.
    std::string Measures(int row) {
        std::string out;
        CTrack* track = song->GetTrack(row);
        if (track == nullptr)
            return "none";
        const tagEVENT* e = track->GetEvents(1);
        for (long i = 0; i < track->GetNumEvents(); ++i) {
            if (e[i].type != EVT_CHANNEL)
                continue;
            out += std::to_string(song->TickToMeasure(e[i].tick));
            out += (e[i].flags & EVENT_SELECTED) ? "* " : " ";
        }
        return out;
    }
    // Everything of every track: set-up and every field of every event (the selection too,
    // unless left out).
    std::string Dump(bool withSelection = true) {
        std::ostringstream out;
        for (int t = 0; t < 256; ++t) {
            CTrack* track = song->GetTrack(t);
            if (track == nullptr)
                continue;
            char name[300] = {};
            track->GetName(name);
            out << "track " << t << " '" << name << "' ch " << int(track->GetChannel()) << " port "
                << track->GetPort() << " prg " << int(track->GetInstrument()) << " vol "
                << int(track->GetVolume()) << " pan " << int(track->GetPan()) << " key "
                << int(track->GetKey()) << " vel " << int(track->GetVelocity()) << " mute "
                << track->IsMute() << " sel " << (withSelection ? track->GetNumSelectEvents() : 0)
                << "\n";
            const tagEVENT* e = track->GetEvents(1);
            for (long i = 0; i < track->GetNumEvents(); ++i)
                out << "  " << e[i].tick << " " << e[i].duration << " " << int(e[i].type) << " "
                    << int(withSelection ? e[i].flags : e[i].flags & ~EVENT_SELECTED) << " "
                    << e[i].msg0 << " " << e[i].msg << "\n";
        }
        return out.str();
    }
    QPoint CellCentre(int row, int measure) { return grid->CellRect(row, measure).center(); }
    void DragBlock(int fromRow, int fromMeasure, int toRow, int toMeasure,
                   Qt::KeyboardModifiers mods = {}) {
        QWidget* port = grid->viewport();
        QTest::mousePress(port, Qt::LeftButton, mods, CellCentre(fromRow, fromMeasure));
        QTest::mouseMove(port, CellCentre(toRow, toMeasure));
        QTest::mouseRelease(port, Qt::LeftButton, mods, CellCentre(toRow, toMeasure));
    }

    std::unique_ptr<QWidget> host;
    CTrackView* list = nullptr;
    CMeasureView* grid = nullptr;
    platform::testing::ScriptedDialogs dialogs;
};
