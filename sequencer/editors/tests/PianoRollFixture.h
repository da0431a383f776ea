#pragma once
// A piano roll on a song of timebase 120 with its edit tool bar, driven by real mouse and key
// events. Track 1 holds four notes of channel 1; the roll is 640 by 288 pixels (24 key rows,
// keys 75 down to 52), so a quarter note is 60 pixels and a pixel is 2 ticks.

#include "ControlsLibrarySuite.h"
#include "editors/pianoroll/CPRollView.h"

#include "DocumentFixture.h"
#include "MouseEvents.h"

#include "toolbars/CEditToolBar.h"

#include "Controls/CZelBtn.h"

#include "seqcore/CMusicBackupData.h"
#include "seqcore/CTrack.h"
#include "seqcore/CUndoStack.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>

#include <tuple>
#include <vector>

class PianoRollFixture : public ControlsLibrarySuite<DocumentFixture> {
protected:
    // A note as the tests compare it.
    using Note = std::tuple<long, long, int, int, int>; // tick, duration, key, velocity, flags

    class Window final : public shelltest::NullEditWindow {
    public:
        void SetSongPosition(long tick) override {
            if (roll != nullptr)
                roll->SetStartTick(tick);
        }
        CPRollView* roll = nullptr;
    };

    void SetUp() override {
        DocumentFixture::SetUp();
        ASSERT_TRUE(song->SetTimebase(120, 0));
        ASSERT_TRUE(song->InsertTrack(1, 0, 0));
        track = song->GetTrack(1);
        for (auto [tick, key] : {std::pair{0L, 60}, {240L, 62}, {480L, 64}, {960L, 60}})
            AddNote(tick, 120, key, 100);
        frame.resize(700, 400);
        roll = new CPRollView(&frame);
        bar = new CEditToolBar(document.get(), &window, &frame);
        EditPanes panes;
        panes.pianoRoll = roll;
        bar->SetPanes(panes);
        ASSERT_TRUE(bar->Create(&frame, 103, 103, 1, strings.get()));
        frame.addToolBar(bar);
        frame.setCentralWidget(roll);
        roll->SetEditToolBar(bar);
        roll->SetEditWindow(&window);
        window.roll = roll;
        roll->m_currentTrack = 1;
        document->AddView(roll);
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
        QApplication::processEvents(); // the bar's initialisation
        roll->setFixedSize(640 + roll->KeyScrollBar()->sizeHint().width(), 288);
        QApplication::processEvents();
        roll->OnInitialUpdate();
        roll->setFocus();
    }
    void TearDown() override {
        document->RemoveView(roll);
        DocumentFixture::TearDown();
    }

    void AddNote(long tick, long duration, int key, int velocity, int flags = 0) {
        ASSERT_TRUE(track->InsertEvent(tick, duration, 0,
                                       0x90u | DWORD(key) << 8 | DWORD(velocity) << 16, 0,
                                       BYTE(flags), nullptr, 0));
    }
    std::vector<Note> Notes() const {
        std::vector<Note> notes;
        for (long i = 0; i < track->GetNumEvents(); ++i) {
            const tagEVENT* e = track->GetEvent(DWORD(i), 1);
            notes.emplace_back(e->tick, e->duration, int((e->msg >> 8) & 0xFF),
                               int((e->msg >> 16) & 0xFF), e->flags & 1);
        }
        return notes;
    }
    // The label of the step an undo would take; 0 with none.
    DWORD TopLabel() const {
        CMusicBackupData* top = song->GetUndoStack()->GetTopData();
        return top != nullptr ? top->GetNumber() : 0;
    }
    int Steps() const { return song->GetUndoStackTop(); }

    // The pixel at a tick on a key's row (its middle).
    QPoint At(long tick, int key) const {
        return {40 + int(tick / 2), (roll->m_topKey - key) * roll->m_keyHeight + 6};
    }
    void Send(QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers mods = Qt::NoModifier) {
        mouseevents::Send(roll, type, p, button, buttons, mods);
    }
    // Press at from, move through the points, release at the last.
    void Drag(QPoint from, std::initializer_list<QPoint> through,
              Qt::KeyboardModifiers mods = Qt::NoModifier) {
        mouseevents::Drag(roll, from, through, mods);
    }
    void Click(QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier) { Drag(p, {}, mods); }
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(roll, Qt::Key(key), mods);
    }
    // One key event as it comes, without the modifier presses QTest adds around a click.
    void KeyEvent(QEvent::Type type, int key, Qt::KeyboardModifiers mods) {
        QKeyEvent event(type, key, mods);
        QApplication::sendEvent(roll, &event);
    }

    QMainWindow frame;
    Window window;
    CPRollView* roll = nullptr;
    CEditToolBar* bar = nullptr;
    CTrack* track = nullptr;
};
