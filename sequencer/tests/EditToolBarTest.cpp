/*
 * Drives the edit tool bar as a user does, with mouse clicks and keys on its real controls in a
 * shown window, and reads the effects where they land. The bar writes zoom, track, channel and
 * sizes into four empty panes, calls the edit window, and sends hints to the document's views; the
 * fixture holds or records all three. What the start-up recorded is cleared before a test begins,
 * so lists of calls and hints can be compared whole. Button faces are compared as grabbed
 * pictures. The last test wraps a plain bar made from the same template at many widths.
 */
#include "editwindow/EmptyPane.h"

#include "rOstraIds.h"
#include "toolbars/CEditToolBar.h"

#include "BarTestSupport.h"

#include "Controls/CZelBtn.h"
#include "seqcore/CMusic.h"

#include <QApplication>
#include <QComboBox>
#include <QMainWindow>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The edit window's side: what the bar asked of it.
class Window final : public EditWindow {
public:
    // The calls go into one list in the order they come, so a test checks the order and also that
    // nothing else was called.
    void MaximizeEventList() override { calls.push_back("event list"); }
    void MaximizeStaff() override { calls.push_back("staff"); }
    void MaximizePianoRoll() override { calls.push_back("piano roll"); }
    void UpdateTitle() override { calls.push_back("title"); }
    void SetTimeZoom(short zoom) override { zooms.push_back(zoom); }
    void SetSongPosition(long) override {}
    void UpdateTimeScrollRange() override {}
    std::vector<std::string> calls;
    std::vector<short> zooms;
};

// The fixed height makes the number of visible rows depend on the key height alone, whatever the
// layout gives the widget.
class Roll final : public EmptyPane<PianoRollPane> {
public:
    using EmptyPane::EmptyPane;
    int ClientHeight() override { return 400; }
};

// Only the view settings answer.
class SettingsDialogs final : public shelltest::CancelledEditingDialogs {
public:
    // An empty answer stands for a cancelled dialog. The staff pointer is kept to show that the
    // bar hands over its own panes.
    std::optional<std::vector<BYTE>> ViewSettings(QWidget*, const EditPanes& panes) override {
        sawStaff = panes.staff;
        return answer;
    }
    std::optional<std::vector<BYTE>> answer;
    const StaffPane* sawStaff = nullptr;
};

class EditToolBarTest : public shelltest::BarFixture {
protected:
    void SetUp() override {
        BarFixture::SetUp();
        frame.resize(1280, 400);
        // The frame is the parent of the panes and deletes them; the fixture's pointers only look
        // at them.
        staff = new EmptyPane<StaffPane>(&frame);
        list = new EmptyPane<EventListPane>(&frame);
        roll = new Roll(&frame);
        controller = new EmptyPane<ControllerPane>(&frame);
        bar = new CEditToolBar(document.get(), &window, &frame);
        bar->SetPanes({staff, list, roll, controller});
        ASSERT_TRUE(bar->Create(&frame, 103, 103, 1, strings.get()));
        frame.addToolBar(bar);
        frame.show();
        // Clicks, focus and grabbed pictures need a window that is really on the screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
        QApplication::processEvents(); // the bar's own initialisation
        // Drops what creating the bar caused. The zooms are not cleared, so tests look only at the
        // last one.
        views.hints.clear();
        window.calls.clear();
    }
    void TearDown() override {
        // The bar works on the document, so it goes before the base fixture is taken down.
        // Deleting it also takes it out of the frame, which would otherwise delete it later.
        delete bar;
        BarFixture::TearDown();
    }

    // A real mouse click, so a disabled button ignores it as it would a user's. The assertion
    // leaves only this function: after a missing button the calling test still runs on.
    void Click(int id) {
        QWidget* button = bar->GetDlgItem(id);
        ASSERT_NE(button, nullptr) << id;
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    }
    void Clicks(std::initializer_list<int> ids) {
        for (int id : ids)
            Click(id);
    }
    static QImage Look(QWidget* widget) { return widget->grab().toImage(); }

    Window window;
    QMainWindow frame;
    EmptyPane<StaffPane>* staff = nullptr;
    EmptyPane<EventListPane>* list = nullptr;
    Roll* roll = nullptr;
    EmptyPane<ControllerPane>* controller = nullptr;
    CEditToolBar* bar = nullptr;
};

TEST_F(EditToolBarTest, ANewBarEntersQuarterNotesOnTheSixteenthGrid) {
    EXPECT_EQ(bar->GetEditMode(), CEditToolBar::MODE_NOTE);
    EXPECT_EQ(bar->GetNoteLength(), 480);
    EXPECT_TRUE(bar->Button(ctl::editToolBar::Quarter)->GetCheckBox());
    // Grid index 2 stands for sixteenths and 3, the highest, for thirty-seconds.
    EXPECT_EQ(bar->GetGridIndex(), 2);
    // The grid display shows the sixteenth face, as the (raised) sixteenth button does.
    EXPECT_EQ(Look(bar->GetDlgItem(ctl::editToolBar::GridDisplay)),
              Look(bar->GetDlgItem(ctl::editToolBar::Sixteenth)));
    EXPECT_TRUE(bar->IsDotEnabled());
    EXPECT_TRUE(bar->IsTripletEnabled());
}

TEST_F(EditToolBarTest, LengthsDotsAndTripletsAtTimebase480) {
    struct Case {
        std::vector<int> clicks;
        int length;
        bool dot, triplet, dotEnabled, tripletEnabled;
    };
    // A dot gives three halves of the length and a triplet two thirds: 480 becomes 720 or 320. The
    // two exclude each other, the later click wins, and a second click on the same button takes it
    // off. A half or whole note allows no triplet and a thirty-second neither of them, so there
    // the click changes nothing: a whole note stays at 1920, a thirty-second at 60.
    const Case cases[] = {
        {{ctl::editToolBar::Quarter, ctl::editToolBar::Dot}, 720, true, false, true, true},
        {{ctl::editToolBar::Sixteenth, ctl::editToolBar::Dot}, 180, true, false, true, true},
        {{ctl::editToolBar::Eighth, ctl::editToolBar::Triplet}, 160, false, true, true, true},
        {{ctl::editToolBar::Quarter, ctl::editToolBar::Triplet}, 320, false, true, true, true},
        {{ctl::editToolBar::Quarter, ctl::editToolBar::Dot, ctl::editToolBar::Triplet},
         320,
         false,
         true,
         true,
         true},
        {{ctl::editToolBar::Quarter, ctl::editToolBar::Triplet, ctl::editToolBar::Dot},
         720,
         true,
         false,
         true,
         true},
        {{ctl::editToolBar::Quarter, ctl::editToolBar::Dot, ctl::editToolBar::Dot},
         480,
         false,
         false,
         true,
         true},
        {{ctl::editToolBar::Eighth, ctl::editToolBar::Triplet, ctl::editToolBar::Triplet},
         240,
         false,
         false,
         true,
         true},
        {{ctl::editToolBar::Half, ctl::editToolBar::Dot}, 1440, true, false, true, false},
        {{ctl::editToolBar::Whole, ctl::editToolBar::Triplet}, 1920, false, false, true, false},
        {{ctl::editToolBar::ThirtySecond, ctl::editToolBar::Dot, ctl::editToolBar::Triplet},
         60,
         false,
         false,
         false,
         false},
    };
    for (const Case& c : cases) {
        // Each case starts from a plain quarter note.
        Click(ctl::editToolBar::Selection);
        Click(ctl::editToolBar::Quarter);
        // Clicking the dot toggles it, so it is clicked only when it is still on. A triplet left
        // over would show in the next case, whose triplet click would then turn it off.
        if (bar->IsDot())
            Click(ctl::editToolBar::Dot);
        for (int id : c.clicks)
            Click(id);
        // The first button's id and the number of clicks tell the cases apart in a failure
        // message.
        const std::string name =
            "case " + std::to_string(c.clicks.front()) + "/" + std::to_string(c.clicks.size());
        EXPECT_EQ(bar->GetNoteLength(), c.length) << name;
        EXPECT_EQ(bar->IsDot(), c.dot) << name;
        EXPECT_EQ(bar->IsTriplet(), c.triplet) << name;
        EXPECT_EQ(bar->IsDotEnabled(), c.dotEnabled) << name;
        EXPECT_EQ(bar->IsTripletEnabled(), c.tripletEnabled) << name;
        EXPECT_EQ(bar->GetEditMode(), CEditToolBar::MODE_NOTE) << name;
    }
}

TEST_F(EditToolBarTest, AttachingTheControlsAgainKeepsWhatTheBarSet) {
    // A whole note greys the triplet button. Attaching again must leave both that look and the
    // pressed button as they are.
    Click(ctl::editToolBar::Whole);
    QWidget* triplet = bar->GetDlgItem(ctl::editToolBar::Triplet);
    const QImage greyed = Look(triplet);
    bar->AttachControls();
    EXPECT_EQ(Look(triplet), greyed);
    EXPECT_TRUE(bar->Button(ctl::editToolBar::Whole)->GetCheckBox());
    Click(ctl::editToolBar::Triplet); // disabled: nothing happens
    EXPECT_FALSE(bar->IsTriplet());
    EXPECT_EQ(bar->GetNoteLength(), 1920);
}

TEST_F(EditToolBarTest, ModeButtonsTakeTheGroupAndFillInToggles) {
    const std::pair<int, int> modes[] = {
        {ctl::editToolBar::Selection, CEditToolBar::MODE_SELECTION},
        {ctl::editToolBar::FreeLine, CEditToolBar::MODE_FREE_LINE},
        {ctl::editToolBar::Delete, CEditToolBar::MODE_DELETE}};
    for (const auto& [id, mode] : modes) {
        Click(id);
        EXPECT_EQ(bar->GetEditMode(), mode);
        EXPECT_TRUE(bar->Button(id)->GetCheckBox());
        EXPECT_FALSE(bar->Button(ctl::editToolBar::Quarter)->GetCheckBox());
        // With no note button pressed the length is 60 ticks, the same as a thirty-second at
        // timebase 480.
        EXPECT_EQ(bar->GetNoteLength(), 60);
    }
    Click(ctl::editToolBar::FillIn);
    EXPECT_TRUE(bar->IsFillIn());
    EXPECT_TRUE(bar->Button(ctl::editToolBar::FillIn)->GetCheckBox());
    Click(ctl::editToolBar::FillIn);
    EXPECT_FALSE(bar->IsFillIn());
    // One hint for each of the two fill-in clicks; the three mode clicks before them send none.
    EXPECT_EQ(views.hints, (std::vector<LPARAM>{HINT_ALL, HINT_ALL}));
}

TEST_F(EditToolBarTest, WidthZoomStepsByFortyBetween160And680) {
    ASSERT_EQ(controller->GetZoom(), 240);
    // Five steps of 40 lead from 240 to 440, in every pane that has the time axis and in the
    // window.
    for (int i = 0; i < 5; ++i)
        Click(ctl::editToolBar::EnlargeWidth);
    EXPECT_EQ(controller->GetZoom(), 440);
    EXPECT_EQ(staff->GetZoom(), 440);
    EXPECT_EQ(roll->GetZoom(), 440);
    EXPECT_EQ(window.zooms.back(), 440);
    // Six more steps reach 680, and the other four must change nothing. On the way down 13 steps
    // reach 160 and seven are left over.
    for (int i = 0; i < 10; ++i)
        Click(ctl::editToolBar::EnlargeWidth);
    EXPECT_EQ(controller->GetZoom(), 680);
    for (int i = 0; i < 20; ++i)
        Click(ctl::editToolBar::ReduceWidth);
    EXPECT_EQ(controller->GetZoom(), 160);
    EXPECT_EQ(window.zooms.back(), 160);
}

TEST_F(EditToolBarTest, HeightZoomKeepsKeysScoreSizesAndMarginsInRange) {
    // An arbitrary margin, set on the staff only, so that finding it in the controller pane shows
    // the bar carried it over.
    staff->m_controllerMargin = 57;
    for (int i = 0; i < 8; ++i)
        Click(ctl::editToolBar::EnlargeHeight);
    EXPECT_EQ(roll->m_keyHeight, 16);
    // The rows follow from the roll's height of 400: 25 rows at key height 16, and 66 whole rows
    // at key height 6.
    EXPECT_EQ(roll->m_visibleRows, 400 / 16);
    EXPECT_EQ(bar->GetScoreSizeIndex(), 5);
    EXPECT_EQ(staff->m_pointSize, 36);
    EXPECT_EQ(controller->m_leftMargin, 57);
    for (int i = 0; i < 8; ++i)
        Click(ctl::editToolBar::ReduceHeight);
    EXPECT_EQ(roll->m_keyHeight, 6);
    EXPECT_EQ(roll->m_visibleRows, 400 / 6);
    // With a smaller top key, the rows counted down from it would run below key 0.
    EXPECT_GE(roll->m_topKey, roll->m_visibleRows);
    EXPECT_EQ(bar->GetScoreSizeIndex(), 0);
    EXPECT_EQ(staff->m_pointSize, 14);
}

TEST_F(EditToolBarTest, TheTrackComboGivesEveryPaneItsTrackAndTheControllerItsChannel) {
    auto* tracks = qobject_cast<QComboBox*>(bar->GetDlgItem(ctl::editToolBar::Track));
    ASSERT_NE(tracks, nullptr);
    ASSERT_EQ(tracks->count(), 2);
    // The labels count tracks from one while the code counts from zero, so "3 " is track 2. It
    // stands in row 1, so a row is not a track number either.
    EXPECT_TRUE(tracks->itemText(1).startsWith(QStringLiteral("3 ")));
    EXPECT_EQ(bar->FirstChannel(2), 1);
    EXPECT_EQ(bar->FirstChannel(1), 0);
    tracks->setFocus();
    QTest::keyClick(tracks, Qt::Key_Down);
    ASSERT_EQ(tracks->currentIndex(), 1);
    EXPECT_EQ(bar->GetCurrentTrack(), 2);
    for (EditPane* pane : std::initializer_list<EditPane*>{staff, list, roll, controller}) {
        EXPECT_EQ(pane->m_currentTrack, 2);
        // A pane looks its track up in its document's song.
        document->AddView(pane);
        EXPECT_EQ(pane->ShownTrack(), song->GetTrack(2));
        document->RemoveView(pane);
    }
    EXPECT_EQ(controller->m_channel, 1);
    EXPECT_EQ(qobject_cast<QComboBox*>(bar->GetDlgItem(ctl::editToolBar::Channel))->currentIndex(),
              1);
    // Exactly one title update for the change of track, and no other call to the window.
    EXPECT_EQ(window.calls, std::vector<std::string>{"title"});
}

TEST_F(EditToolBarTest, TheControllerComboListsEveryNumberWithItsName) {
    auto* numbers = qobject_cast<QComboBox*>(bar->GetDlgItem(ctl::editToolBar::Controller));
    ASSERT_NE(numbers, nullptr);
    // Numbers without a name have their row too, so the row is the controller number and the End
    // key reaches 127.
    ASSERT_EQ(numbers->count(), 128);
    EXPECT_EQ(numbers->itemText(98), QStringLiteral("98 Non-registered Parameter (fine)"));
    EXPECT_EQ(numbers->itemText(3), QStringLiteral("3 "));
    numbers->setFocus();
    QTest::keyClick(numbers, Qt::Key_End);
    EXPECT_EQ(controller->m_controllerNumber, 127);
}

TEST_F(EditToolBarTest, TheGridControlChoosesTheGridAndItsFace) {
    auto* grid = qobject_cast<QSpinBox*>(bar->GetDlgItem(ctl::editToolBar::Grid));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->minimum(), 0);
    EXPECT_EQ(grid->maximum(), 3);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Up);
    EXPECT_EQ(bar->GetGridIndex(), 3);
    EXPECT_EQ(Look(bar->GetDlgItem(ctl::editToolBar::GridDisplay)),
              Look(bar->GetDlgItem(ctl::editToolBar::ThirtySecond)));
    // The grid is already at its maximum, so this key changes nothing and sends no second hint.
    QTest::keyClick(grid, Qt::Key_Up);
    EXPECT_EQ(bar->GetGridIndex(), 3);
    EXPECT_EQ(views.hints, std::vector<LPARAM>{HINT_ALL});
}

TEST_F(EditToolBarTest, MaximiseButtonsAndViewSettingsReachTheWindowAndTheScore) {
    Clicks({ctl::editToolBar::MaxEventList, ctl::editToolBar::MaxStaff,
            ctl::editToolBar::MaxPianoRoll});
    EXPECT_EQ(window.calls, (std::vector<std::string>{"event list", "staff", "piano roll"}));

    // The object is handed to nobody: being alive is enough for it to answer the bar's dialogs.
    SettingsDialogs dialogs;
    Click(ctl::editToolBar::ViewSettings); // cancelled: nothing changes
    EXPECT_EQ(dialogs.sawStaff, staff);
    EXPECT_TRUE(views.hints.empty());
    // The answer must have the full size of the track settings. The one byte set, number 32, is
    // looked for in the staff afterwards.
    dialogs.answer = std::vector<BYTE>(StaffPane::kTrackSettingsSize, 0);
    (*dialogs.answer)[16 * 2] = 1;
    // A row other than 1, so that the return to row 1 on accepting the settings can be seen.
    staff->m_scrollRow = 9;
    Click(ctl::editToolBar::ViewSettings);
    EXPECT_EQ(staff->m_trackSettings[16 * 2], 1);
    EXPECT_EQ(staff->m_scrollRow, 1);
    EXPECT_EQ(views.hints, std::vector<LPARAM>{HINT_ALL});
}

// Every button shows its tip; the note buttons show notes, not one face for all.
TEST_F(EditToolBarTest, ButtonsHaveTipsAndFacesOfTheirOwn) {
    for (int id :
         {ctl::editToolBar::Selection, ctl::editToolBar::FreeLine, ctl::editToolBar::Delete,
          ctl::editToolBar::FillIn, ctl::editToolBar::Whole, ctl::editToolBar::ThirtySecond,
          ctl::editToolBar::Dot, ctl::editToolBar::Triplet, ctl::editToolBar::GridDisplay,
          ctl::editToolBar::ReduceWidth, ctl::editToolBar::EnlargeHeight,
          ctl::editToolBar::MaxStaff, ctl::editToolBar::ViewSettings})
        EXPECT_FALSE(bar->GetDlgItem(id)->toolTip().isEmpty()) << id;
    EXPECT_EQ(bar->GetDlgItem(ctl::editToolBar::Quarter)->toolTip(), "Quarter note");
    EXPECT_NE(Look(bar->GetDlgItem(ctl::editToolBar::Eighth)),
              Look(bar->GetDlgItem(ctl::editToolBar::Sixteenth)));
}

// However narrow the window, when the bar wraps onto more rows the roll's two choices ("all"
// and "track") stay side by side on one row.
TEST_F(EditToolBarTest, WrappedRowsKeepTheRollChoiceTogether) {
    const QSize full = bar->Page()->size();
    // Starts at the width where all controls fit and narrows in small uneven steps, so that the
    // row breaks fall at many different controls.
    for (int width = full.width(); width >= 160; width -= 23) {
        QWidget parent;
        auto* rows = new QVBoxLayout(&parent);
        // Wrapping belongs to the plain dialog bar, so no panes, document or window are needed
        // here.
        auto* wrapped = new CSkinDialogBar(&parent);
        ASSERT_TRUE(wrapped->Create(&parent, 103, 103, 2, strings.get()));
        rows->addWidget(wrapped);
        // The stretch takes the spare height, leaving the bar only what its rows need.
        rows->addStretch(1);
        wrapped->WrapToParent();
        parent.resize(width, 300);
        parent.show();
        // Lets the layout run for the new width before any position is read.
        QApplication::processEvents();
        const QWidget* all = wrapped->GetDlgItem(ctl::editToolBar::RollAll);
        const QWidget* track = wrapped->GetDlgItem(ctl::editToolBar::RollTrack);
        ASSERT_TRUE(all != nullptr && track != nullptr);
        EXPECT_EQ(all->y(), track->y()) << "width " << width;
        EXPECT_LT(all->geometry().right(), track->x()) << "width " << width;
        // Being on the same row is not enough: the second choice must not be cut off at the page's
        // edge either.
        EXPECT_TRUE(wrapped->Page()->rect().contains(track->geometry())) << "width " << width;
    }
}

} // namespace
