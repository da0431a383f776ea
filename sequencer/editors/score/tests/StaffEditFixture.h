#pragma once
// A score pane of a song document with its edit tool bar, driven by real mouse and key events.
// Track 0 holds three notes of channel 1 (67 at 0, 72 at 480, 64 at 1800, a quarter each) and
// track 1 two (60 at 0 and 62 at 240); timebase 120 in 4/4.

#include "ControlsLibrarySuite.h"
#include "DocumentFixture.h"
#include "MouseEvents.h"

#include "editors/score/CStaffView.h"

#include "toolbars/CEditToolBar.h"

#include "seqcore/CMusicBackupData.h"
#include "seqcore/CTrack.h"
#include "seqcore/CUndoStack.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMouseEvent>
#include <QTest>

#include <initializer_list>
#include <tuple>
#include <vector>

// A note as the tests compare it: tick, duration, key, velocity, channel, selected.
using ScoreNote = std::tuple<long, long, int, int, int, int>;
using ScoreNotes = std::vector<ScoreNote>;

class StaffEditFixture : public ControlsLibrarySuite<DocumentFixture> {
protected:
    class Window final : public shelltest::NullEditWindow {
    public:
        void SetSongPosition(long tick) override {
            if (view != nullptr)
                view->SetStartTick(tick);
        }
        CStaffView* view = nullptr;
    };

    static void SetUpTestSuite() {
        ControlsLibrarySuite::SetUpTestSuite();
        ASSERT_TRUE(MusicFont::Install(QStringLiteral(VELOTTA_BIN_DIR "/Velotta.ttf")));
    }

    void SetUp() override {
        DocumentFixture::SetUp();
        ASSERT_TRUE(song->SetTimebase(120, 0));
        ASSERT_TRUE(song->SetUndoLevel(20));
        for (BYTE t : {0, 1})
            ASSERT_TRUE(song->InsertTrack(t, 0, 0));
        for (auto [tick, key] : {std::pair{0L, 67}, {480L, 72}, {1800L, 64}})
            AddNote(0, tick, 120, key);
        for (auto [tick, key] : {std::pair{0L, 60}, {240L, 62}})
            AddNote(1, tick, 120, key);
        frame.resize(1000, 520);
        view = new CStaffView(&frame);
        bar = new CEditToolBar(document.get(), &window, &frame);
        EditPanes panes;
        panes.staff = view;
        bar->SetPanes(panes);
        ASSERT_TRUE(bar->Create(&frame, 103, 103, 1, strings.get()));
        frame.addToolBar(bar);
        frame.setCentralWidget(view);
        view->SetEditToolBar(bar);
        view->SetEditWindow(&window);
        window.view = view;
        document->AddView(view);
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
        QApplication::processEvents(); // the bar's initialisation
        view->OnInitialUpdate();
        view->grab(); // lays out and draws: the measure map is valid
        view->setFocus();
    }
    void TearDown() override {
        document->RemoveView(view);
        DocumentFixture::TearDown();
    }

    void AddNote(BYTE track, long tick, long duration, int key, BYTE flags = 0) {
        DWORD index = 0;
        ASSERT_TRUE(song->InsertEvent(track, tick, duration, 0,
                                      0x90u | DWORD(key) << 8 | 100u << 16, EVT_CHANNEL, flags,
                                      &index));
    }
    // The notes of a track in event order.
    ScoreNotes Notes(int track = 0) const {
        ScoreNotes notes;
        const tagEVENT* events = song->GetEvents(BYTE(track));
        for (long i = 0; i < song->GetNumEvents(BYTE(track)); ++i)
            if (CTrack::IsNote(events[i]))
                notes.emplace_back(events[i].tick, events[i].duration,
                                   int(events[i].msg >> 8 & 0x7F), int(events[i].msg >> 16 & 0x7F),
                                   int(events[i].msg & 0x0F), events[i].flags & EVENT_SELECTED);
        return notes;
    }
    // The index of the note at tick with key on a track.
    long EventAt(int track, long tick, int key) const {
        const tagEVENT* events = song->GetEvents(BYTE(track));
        for (long i = 0; i < song->GetNumEvents(BYTE(track)); ++i)
            if (CTrack::IsNote(events[i]) && events[i].tick == tick &&
                int(events[i].msg >> 8 & 0x7F) == key)
                return i;
        return -1;
    }
    void Select(int track, long tick, int key) {
        ASSERT_GE(EventAt(track, tick, key), 0);
        song->GetTrack(short(track))->Select(EventAt(track, tick, key));
        view->grab();
    }
    // The label of the step an undo would take; 0 with none.
    DWORD TopLabel() const {
        CMusicBackupData* top = song->GetUndoStack()->GetTopData();
        return top != nullptr ? top->GetNumber() : 0;
    }
    int Steps() const { return song->GetUndoStackTop(); }
    void Undo() {
        int touched[256] = {};
        ASSERT_GE(song->Undo(touched), -1);
        view->OnUpdate(nullptr, -1, nullptr);
        view->grab();
    }

    // The point of (tick, pitch) on a track's row: the first x whose tick is a little past it.
    QPoint At(long tick, int pitch, int track = 0) const {
        int x = view->NoteAreaX() + 1;
        while (x < view->width() && view->TickFromX(x) < tick + 2)
            ++x;
        return {x, view->YFromPitch(track, pitch, 0)};
    }
    void Send(QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers mods = Qt::NoModifier) {
        mouseevents::Send(view, type, p, button, buttons, mods);
    }
    // Press at from, move through the points, release at the last; the view paints again.
    void Drag(QPoint from, std::initializer_list<QPoint> through,
              Qt::KeyboardModifiers mods = Qt::NoModifier) {
        mouseevents::Drag(view, from, through, mods);
        view->grab();
    }
    void Click(QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier) { Drag(p, {}, mods); }
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(view, Qt::Key(key), mods);
    }
    void Mode(int buttonId) { bar->PressButton(buttonId); }

    QMainWindow frame;
    Window window;
    CStaffView* view = nullptr;
    CEditToolBar* bar = nullptr;
};
