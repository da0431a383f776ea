// The controller graph over a real song document: what strokes, erase drags and velocity
// strokes write, that each is one undo step, and what the graph draws.
#include "editors/controller/CControllerView.h"

#include "rOstraIds.h"

#include "editwindow/EmptyPane.h"
#include "toolbars/CEditToolBar.h"

#include "BarTestSupport.h"

#include "ShellTestSupport.h"
#include "platform/CommandRouter.h"
#include "platform/DialogItems.h"
#include "platform/testing/GuiTest.h"
#include "platform/testing/ScriptedDialogs.h"
#include "seqcore/CEngine.h"
#include "seqcore/CMusic.h"
#include "seqcore/CTrack.h"
#include "seqcore/SongMaps.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

using platform::testing::Move;
using platform::testing::Press;
using platform::testing::Release;

namespace {

using Window = shelltest::NullEditWindow;

DWORD Message(BYTE status, BYTE data1, BYTE data2 = 0) {
    return DWORD(status) | DWORD(data1) << 8 | DWORD(data2) << 16;
}

struct Event {
    long tick;
    DWORD msg;
    bool operator==(const Event&) const = default;
};

// The song of the bar tests (480 ticks a quarter, notes on tracks 1 and 2) shown in a graph
// 480 pixels wide and 128 high: 8 ticks a pixel from x = 40, value v of a 0..127 kind at y
// = 127 - v.
class ControllerViewTest : public shelltest::BarFixture {
protected:
    void SetUp() override {
        BarFixture::SetUp();
        ASSERT_TRUE(song->SetUndoLevel(20));
        frame.resize(900, 400);
        frame.setCentralWidget(new QWidget);
        view = new CControllerView(frame.centralWidget());
        view->setGeometry(0, 0, 520, 128);
        bar = new CEditToolBar(document.get(), &window, &frame);
        bar->SetPanes({nullptr, nullptr, nullptr, view});
        ASSERT_TRUE(bar->Create(&frame, 103, 103, 1, strings.get()));
        frame.addToolBar(bar);
        view->SetEditToolBar(bar);
        view->SetEditWindow(&window);
        document->AddView(view);
        view->OnInitialUpdate();
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
        QApplication::processEvents();
        Show(1, CK_CONTROL, 7, 0);
        track = song->GetTrack(short(1));
        ASSERT_NE(track, nullptr);
    }
    void TearDown() override {
        document->RemoveView(view);
        delete bar;
        BarFixture::TearDown();
    }

    void Show(int trackNumber, int kind, int controller, int channel) {
        view->m_currentTrack = trackNumber;
        view->m_shownKind = kind;
        view->m_controllerNumber = controller;
        view->m_channel = channel;
        view->Repaint();
    }
    void Add(long tick, DWORD msg, BYTE type = EVT_CHANNEL, BYTE flags = 0) {
        ASSERT_TRUE(track->InsertEvent(tick, 0, 0, msg, type, flags, nullptr, 0));
    }
    // Events of type 0 whose status is status (any status for 0).
    std::vector<Event> Events(BYTE status) const {
        std::vector<Event> found;
        const tagEVENT* events = track->GetEvents(1);
        for (long i = 0; i < track->GetNumEvents(); ++i)
            if (events[i].type == EVT_CHANNEL && (status == 0 || (events[i].msg & 0xFF) == status))
                found.push_back({events[i].tick, events[i].msg});
        return found;
    }
    // A stroke through the points: press at the first, moves, release at the last.
    void Stroke(const std::vector<QPoint>& points) {
        Press(view, points.front());
        for (std::size_t i = 1; i < points.size(); ++i)
            Move(view, points[i]);
        Release(view, points.back());
    }
    void ChooseTool(int index) {
        auto* tool = qobject_cast<QAbstractButton*>(
            platform::GetDlgItem(view, ctl::controllerView::ToolFree + index));
        ASSERT_NE(tool, nullptr);
        tool->click();
    }
    void UseDeleteMode() {
        QWidget* button = bar->GetDlgItem(ctl::editToolBar::Delete);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
        ASSERT_EQ(bar->GetEditMode(), CEditToolBar::MODE_DELETE);
    }
    // True when the last step was taken back.
    bool Undo() {
        std::vector<int> touched(256);
        return song->Undo(touched.data()) >= 0;
    }
    static int X(long tick) { return 40 + int(tick / 8); }

    QMainWindow frame;
    Window window;
    CControllerView* view = nullptr;
    CEditToolBar* bar = nullptr;
    CTrack* track = nullptr;
};

} // namespace

TEST_F(ControllerViewTest, StrokeReplacesOnlyItsControllerAndIsOneUndoStep) {
    Add(960, Message(0xB0, 7, 100));
    Add(960, Message(0xB0, 10, 30)); // another controller
    Add(960, Message(0xB1, 7, 30));  // another channel
    Add(3000, Message(0xB0, 7, 90)); // after the stroke
    // A display command whose flags share a bit with the editors' working marks.
    ASSERT_TRUE(
        track->InsertEvent(1000L, 0L, WORD(0), DWORD(0), BYTE(EVT_DISPLAY), BYTE(2), nullptr, 0));
    const long before = track->GetNumEvents();
    const std::vector<Event> all = Events(0);
    const int top = song->GetUndoStackTop();

    // The same value all along: one event, at the stroke's first tick.
    Stroke({{X(640), 64}, {X(800), 64}, {X(1200), 64}, {X(1280), 64}});

    EXPECT_EQ(song->GetUndoStackTop(), top + 1);
    EXPECT_EQ(Events(0xB0), (std::vector<Event>{{640, Message(0xB0, 7, 63)},
                                                {960, Message(0xB0, 10, 30)},
                                                {3000, Message(0xB0, 7, 90)}}));
    EXPECT_EQ(Events(0xB1), (std::vector<Event>{{960, Message(0xB1, 7, 30)}}));
    EXPECT_EQ(track->GetNumEvents(), before) << "one removed, one added, the display stays";

    ASSERT_TRUE(Undo());
    track = song->GetTrack(short(1));
    EXPECT_EQ(Events(0), all);
}

TEST_F(ControllerViewTest, EachKindWritesItsMessageOrTempo) {
    struct Case {
        int kind;
        int y;
        DWORD message; // 0: a tempo
        float bpm;
    };
    const Case cases[] = {
        {CK_CONTROL, 0, Message(0xB2, 7, 127), 0},
        {CK_WHEEL, 64, Message(0xE2, 0, 64), 0}, // mid height: 0
        {CK_WHEEL, 127, Message(0xE2, 0, 1), 0}, // trunc((64 - 127) x 128) = -8064
        {CK_CHANNEL_AFTER_TOUCH, 27, Message(0xD2, 100), 0},
        {CK_TEMPO, 0, 0, 250.0f},
    };
    for (const Case& c : cases) {
        Show(1, c.kind, 7, 2);
        Stroke({{X(1920), c.y}, {X(2000), c.y}});
        if (c.message != 0) {
            EXPECT_EQ(Events(BYTE(c.message & 0xFF)), (std::vector<Event>{{1920, c.message}}))
                << "kind " << c.kind;
        } else {
            ASSERT_EQ(song->GetNumTempos(), 2u);
            EXPECT_EQ(song->GetTempo(1)->tick, 1920);
            EXPECT_EQ(song->GetTempo(1)->bpm, c.bpm);
            EXPECT_GT(song->GetTempo(1)->msec, 0) << "the tempo map's times follow";
        }
        ASSERT_TRUE(Undo());
        track = song->GetTrack(short(1));
    }
}

TEST_F(ControllerViewTest, FittedStrokesSampleTheCurveInsideTheRange) {
    ChooseTool(1);
    // A straight rising stroke 160 pixels wide: one event every 10 pixels (80 ticks), values
    // rising along it by 5.
    Stroke({{X(160), 120}, {X(480), 100}, {X(800), 80}, {X(1120), 60}, {X(1440), 40}});
    const std::vector<Event> events = Events(0xB0);
    ASSERT_EQ(events.size(), 17u);
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].tick, 160 + long(i) * 80);
        const int value = int(events[i].msg >> 16);
        EXPECT_NEAR(value, 7 + int(i) * 5, 1) << i;
    }

    // A curve that leaves the graph above and below still writes wheel values in range.
    Show(1, CK_WHEEL, 7, 0);
    ChooseTool(2);
    Stroke({{X(1920), -400}, {X(2240), 500}, {X(2560), -400}, {X(2880), 500}, {X(3200), -400}});
    const std::vector<Event> wheel = Events(0xE0);
    ASSERT_FALSE(wheel.empty());
    for (const Event& e : wheel) {
        EXPECT_EQ(e.msg >> 24, 0u);
        EXPECT_LE((e.msg >> 8) & 0xFF, 127u);
        EXPECT_LE((e.msg >> 16) & 0xFF, 127u);
    }
}

TEST_F(ControllerViewTest, EraseDragRemovesTheShownKindOverItsRange) {
    Add(960, Message(0xB0, 7, 100));
    Add(1600, Message(0xB0, 7, 50));
    Add(2400, Message(0xB0, 7, 20));
    Add(1200, Message(0xB0, 10, 30));
    Add(1200, Message(0xE0, 0, 64));
    UseDeleteMode();
    const int top = song->GetUndoStackTop();
    Stroke({{X(480), 30}, {X(1200), 90}, {X(2080), 60}});
    EXPECT_EQ(song->GetUndoStackTop(), top + 1);
    EXPECT_EQ(Events(0xB0),
              (std::vector<Event>{{1200, Message(0xB0, 10, 30)}, {2400, Message(0xB0, 7, 20)}}));
    EXPECT_EQ(Events(0xE0).size(), 1u);
    ASSERT_TRUE(Undo());
    track = song->GetTrack(short(1));
    EXPECT_EQ(Events(0xB0).size(), 4u);
}

// The erase keeps the track's count of selected events right, so a cut after it takes exactly
// the selected events that are left.
TEST_F(ControllerViewTest, CutAfterAnEraseTakesTheSelectionLeft) {
    Add(1000, Message(0xB0, 7, 100));
    const tagEVENT* events = track->GetEvents(1);
    for (long i = 0; i < track->GetNumEvents(); ++i) {
        if (events[i].tick == 0 || events[i].tick == 1000 || events[i].tick == 1440) {
            ASSERT_TRUE(track->Select(i));
        }
    }
    ASSERT_EQ(track->GetNumSelectEvents(), 3);
    UseDeleteMode();
    Stroke({{X(800), 30}, {X(1200), 30}});
    EXPECT_EQ(track->GetNumSelectEvents(), 2);

    ASSERT_TRUE(song->UpdateFromThru(0, 0));
    ASSERT_TRUE(song->Cut(CMusic::CLIP_EVENTS, 1));
    track = song->GetTrack(short(1));
    std::vector<long> left;
    for (const Event& e : Events(0))
        left.push_back(e.tick);
    EXPECT_EQ(left, (std::vector<long>{480, 960, 1920, 2400, 2880, 3360}));
    CTrack* clip = GetEngine()->GetMusic(255)->GetTrack(short(1));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->GetNumEvents(), 2);
}

TEST_F(ControllerViewTest, TempoEraseKeepsTheFirstEntry) {
    ASSERT_TRUE(song->InsertTempo(960, 90.0f, 0));
    ASSERT_TRUE(song->InsertTempo(1920, 150.0f, 0));
    Show(1, CK_TEMPO, 7, 0);
    UseDeleteMode();
    Stroke({{X(0) + 1, 50}, {X(2400), 50}});
    ASSERT_EQ(song->GetNumTempos(), 1u);
    EXPECT_EQ(song->GetTempo(0)->bpm, 120.0f);
    ASSERT_TRUE(Undo());
    EXPECT_EQ(song->GetNumTempos(), 3u);
}

TEST_F(ControllerViewTest, VelocityStrokePaintsTheNotesUnderIt) {
    Show(1, CK_VELOCITY, 7, 0);
    const std::vector<Event> notes = Events(0x90);
    ASSERT_EQ(notes.size(), 8u);
    const int top = song->GetUndoStackTop();
    // Along the bottom edge over the notes at 480 and 960: velocity 0.
    Stroke({{X(400), 127}, {X(800), 127}, {X(1040), 127}});
    EXPECT_EQ(song->GetUndoStackTop(), top + 1);
    const std::vector<Event> painted = Events(0x90);
    for (std::size_t i = 0; i < painted.size(); ++i) {
        const DWORD velocity = (painted[i].msg >> 16) & 0xFF;
        EXPECT_EQ(velocity, i == 1 || i == 2 ? 0u : 100u) << "note at " << painted[i].tick;
    }
    ASSERT_TRUE(Undo());
    track = song->GetTrack(short(1));
    EXPECT_EQ(Events(0x90), notes);
}

TEST_F(ControllerViewTest, DrawsEachKindAtItsValues) {
    using platform::testing::PixelAt;
    Add(960, Message(0xB0, 7, 127));
    Add(960, Message(0xE0, 0, 64)); // wheel 0
    view->m_colors = {0xFFFFFF, 0x808080, 0xE0E0E0, 0xD0D0D0, 0xFF0000, 0x00FF00, 0xFF00FF};
    view->m_useBackgroundColor = true;
    view->m_controlColors[7] = 0x0000FF;
    view->Refresh();
    const QColor red(255, 0, 0);
    EXPECT_EQ(PixelAt(view, X(1200), 1), red) << "controller 7 at 127 near the top";

    view->m_controlUse[7] = 0;
    view->Refresh();
    EXPECT_NE(PixelAt(view, X(1200), 1), red) << "a controller that is not used is not drawn";

    Show(1, CK_WHEEL, 7, 0);
    view->Refresh();
    EXPECT_EQ(PixelAt(view, X(1200), 64), QColor(0, 0, 255)) << "wheel 0 at mid height";
}

TEST_F(ControllerViewTest, HelpOpensTheGraphsPage) {
    platform::testing::RecordingHelp help;
    platform::CommandUI ui;
    EXPECT_FALSE(view->OnCmdMsg(cmd::Help, &ui));
    EXPECT_TRUE(ui.handled && ui.enabled);
    EXPECT_TRUE(view->OnCmdMsg(cmd::Help, nullptr));
    ASSERT_EQ(help.Asked().size(), 1u);
    EXPECT_EQ(help.Asked()[0].context, 3006u);
    EXPECT_FALSE(shelltest::ManualPage(3006).isEmpty());
    EXPECT_EQ(shelltest::OpenedPage(help.Asked()[0]), shelltest::ManualPage(3006))
        << "the program's help file, not an empty one";
    EXPECT_FALSE(view->OnCmdMsg(cmd::FilePrint, nullptr)) << "printing is the score's";
}

// The balloon tip follows the pointer and puts back what lay under it, the stroke included.
TEST_F(ControllerViewTest, StrokeStaysWhereTheBalloonTipWas) {
    view->m_useInfoTip = true;
    view->m_controlColors[7] = 0x0000FF;
    const QColor red(255, 0, 0);
    // A zigzag under the tip's earlier places, then far away to the right.
    const std::vector<QPoint> zigzag = {{60, 20}, {200, 110}, {60, 110}, {200, 20}};
    Press(view, zigzag[0]);
    for (std::size_t i = 1; i < zigzag.size(); ++i)
        Move(view, zigzag[i]);
    Move(view, {500, 60});
    const QImage during = platform::testing::Grab(view);
    for (std::size_t i = 1; i < zigzag.size(); ++i) {
        for (int step = 1; step < 10; ++step) {
            const QPoint at = zigzag[i - 1] + (zigzag[i] - zigzag[i - 1]) * step / 10;
            EXPECT_EQ(QColor(during.pixel(at)), red) << at.x() << ", " << at.y();
        }
    }
    Release(view, {500, 60});
}

// A stroke that leaves the graph over the scale writes nothing before the left edge's tick.
TEST_F(ControllerViewTest, StrokeOverTheScaleStaysAtTheLeftEdge) {
    view->SetStartTick(960);
    Stroke({{140, 100}, {60, 80}, {10, 60}});
    const std::vector<Event> events = Events(0xB0);
    ASSERT_FALSE(events.empty());
    for (const Event& e : events)
        EXPECT_GE(e.tick, 960);
    EXPECT_EQ(events.front().tick, 960) << "the release over the scale lands at the left edge";
}

// The pointer's position and value go to the edit tool bar's text, over the graph only.
TEST_F(ControllerViewTest, PositionAndValueShowInTheToolBar) {
    Move(view, {X(960), 27});
    EXPECT_EQ(bar->GetPositionText(), "1 : 3 : 0 (100)");
    Show(1, CK_WHEEL, 0, 0);
    Move(view, {X(4 * 480 + 8), 64}); // mid height: wheel 0
    EXPECT_EQ(bar->GetPositionText(), "2 : 1 : 8 (0)");
    Move(view, {20, 0}); // over the scale
    EXPECT_EQ(bar->GetPositionText(), "2 : 1 : 8 (0)");
}

// The number keys choose the tool bar's note length, Shift with the dot, grave the select tool.
TEST_F(ControllerViewTest, NumberKeysChooseTheToolBarsNoteLength) {
    view->setFocus();
    QTest::keyClick(view, Qt::Key_1);
    EXPECT_EQ(bar->GetNoteLength(), 4 * 480);
    EXPECT_EQ(bar->GetEditMode(), CEditToolBar::MODE_NOTE);
    // Shift+4 arrives as "$" on a US layout; the physical key (scan code 13) is the digit.
    for (int again = 0; again < 2; ++again) {
        QKeyEvent dollar(QEvent::KeyPress, Qt::Key_Dollar, Qt::ShiftModifier, 13, '$', 0, "$");
        QApplication::sendEvent(view, &dollar);
        EXPECT_EQ(bar->GetNoteLength(), 240 + 120) << again;
        EXPECT_TRUE(bar->IsDot()) << again;
    }
    QTest::keyClick(view, Qt::Key_8); // a dotted eighth takes the triplet instead
    EXPECT_EQ(bar->GetNoteLength(), 480 / 3);
    EXPECT_TRUE(bar->IsTriplet());
    QTest::keyClick(view, Qt::Key_QuoteLeft);
    EXPECT_EQ(bar->GetEditMode(), CEditToolBar::MODE_SELECTION);
}
