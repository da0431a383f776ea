#include "editwindow/EmptyPane.h"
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

class Roll final : public EmptyPane<PianoRollPane> {
public:
    using EmptyPane::EmptyPane;
    int ClientHeight() override { return 400; }
};

// Only the view settings answer.
class SettingsDialogs final : public shelltest::CancelledEditingDialogs {
public:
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
        staff = new EmptyPane<StaffPane>(&frame);
        list = new EmptyPane<EventListPane>(&frame);
        roll = new Roll(&frame);
        controller = new EmptyPane<ControllerPane>(&frame);
        bar = new CEditToolBar(document.get(), &window, &frame);
        bar->SetPanes({staff, list, roll, controller});
        ASSERT_TRUE(bar->Create(&frame, 103, 103, 1, strings.get()));
        frame.addToolBar(bar);
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
        QApplication::processEvents(); // the bar's own initialisation
        views.hints.clear();
        window.calls.clear();
    }
    void TearDown() override {
        delete bar;
        BarFixture::TearDown();
    }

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
    EXPECT_TRUE(bar->Button(CEditToolBar::IDC_QUARTER)->GetCheckBox());
    EXPECT_EQ(bar->GetGridIndex(), 2);
    // The grid display shows the sixteenth face, as the (raised) sixteenth button does.
    EXPECT_EQ(Look(bar->GetDlgItem(CEditToolBar::IDC_GRID_DISPLAY)),
              Look(bar->GetDlgItem(CEditToolBar::IDC_SIXTEENTH)));
    EXPECT_TRUE(bar->IsDotEnabled());
    EXPECT_TRUE(bar->IsTripletEnabled());
}

TEST_F(EditToolBarTest, LengthsDotsAndTripletsAtTimebase480) {
    using B = CEditToolBar;
    struct Case {
        std::vector<int> clicks;
        int length;
        bool dot, triplet, dotEnabled, tripletEnabled;
    };
    const Case cases[] = {
        {{B::IDC_QUARTER, B::IDC_DOT}, 720, true, false, true, true},
        {{B::IDC_SIXTEENTH, B::IDC_DOT}, 180, true, false, true, true},
        {{B::IDC_EIGHTH, B::IDC_TRIPLET}, 160, false, true, true, true},
        {{B::IDC_QUARTER, B::IDC_TRIPLET}, 320, false, true, true, true},
        {{B::IDC_QUARTER, B::IDC_DOT, B::IDC_TRIPLET}, 320, false, true, true, true},
        {{B::IDC_QUARTER, B::IDC_TRIPLET, B::IDC_DOT}, 720, true, false, true, true},
        {{B::IDC_QUARTER, B::IDC_DOT, B::IDC_DOT}, 480, false, false, true, true},
        {{B::IDC_EIGHTH, B::IDC_TRIPLET, B::IDC_TRIPLET}, 240, false, false, true, true},
        {{B::IDC_HALF, B::IDC_DOT}, 1440, true, false, true, false},
        {{B::IDC_WHOLE, B::IDC_TRIPLET}, 1920, false, false, true, false},
        {{B::IDC_THIRTY_SECOND, B::IDC_DOT, B::IDC_TRIPLET}, 60, false, false, false, false},
    };
    for (const Case& c : cases) {
        // Each case starts from a plain quarter note.
        Click(B::IDC_SELECTION);
        Click(B::IDC_QUARTER);
        if (bar->IsDot())
            Click(B::IDC_DOT);
        for (int id : c.clicks)
            Click(id);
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
    Click(CEditToolBar::IDC_WHOLE);
    QWidget* triplet = bar->GetDlgItem(CEditToolBar::IDC_TRIPLET);
    const QImage greyed = Look(triplet);
    bar->AttachControls();
    EXPECT_EQ(Look(triplet), greyed);
    EXPECT_TRUE(bar->Button(CEditToolBar::IDC_WHOLE)->GetCheckBox());
    Click(CEditToolBar::IDC_TRIPLET); // disabled: nothing happens
    EXPECT_FALSE(bar->IsTriplet());
    EXPECT_EQ(bar->GetNoteLength(), 1920);
}

TEST_F(EditToolBarTest, ModeButtonsTakeTheGroupAndFillInToggles) {
    const std::pair<int, int> modes[] = {
        {CEditToolBar::IDC_SELECTION, CEditToolBar::MODE_SELECTION},
        {CEditToolBar::IDC_FREE_LINE, CEditToolBar::MODE_FREE_LINE},
        {CEditToolBar::IDC_DELETE, CEditToolBar::MODE_DELETE}};
    for (const auto& [id, mode] : modes) {
        Click(id);
        EXPECT_EQ(bar->GetEditMode(), mode);
        EXPECT_TRUE(bar->Button(id)->GetCheckBox());
        EXPECT_FALSE(bar->Button(CEditToolBar::IDC_QUARTER)->GetCheckBox());
        EXPECT_EQ(bar->GetNoteLength(), 60);
    }
    Click(CEditToolBar::IDC_FILL_IN);
    EXPECT_TRUE(bar->IsFillIn());
    EXPECT_TRUE(bar->Button(CEditToolBar::IDC_FILL_IN)->GetCheckBox());
    Click(CEditToolBar::IDC_FILL_IN);
    EXPECT_FALSE(bar->IsFillIn());
    EXPECT_EQ(views.hints, (std::vector<LPARAM>{HINT_ALL, HINT_ALL}));
}

TEST_F(EditToolBarTest, WidthZoomStepsByFortyBetween160And680) {
    ASSERT_EQ(controller->GetZoom(), 240);
    for (int i = 0; i < 5; ++i)
        Click(CEditToolBar::IDC_ENLARGE_WIDTH);
    EXPECT_EQ(controller->GetZoom(), 440);
    EXPECT_EQ(staff->GetZoom(), 440);
    EXPECT_EQ(roll->GetZoom(), 440);
    EXPECT_EQ(window.zooms.back(), 440);
    for (int i = 0; i < 10; ++i)
        Click(CEditToolBar::IDC_ENLARGE_WIDTH);
    EXPECT_EQ(controller->GetZoom(), 680);
    for (int i = 0; i < 20; ++i)
        Click(CEditToolBar::IDC_REDUCE_WIDTH);
    EXPECT_EQ(controller->GetZoom(), 160);
    EXPECT_EQ(window.zooms.back(), 160);
}

TEST_F(EditToolBarTest, HeightZoomKeepsKeysScoreSizesAndMarginsInRange) {
    staff->m_controllerMargin = 57;
    for (int i = 0; i < 8; ++i)
        Click(CEditToolBar::IDC_ENLARGE_HEIGHT);
    EXPECT_EQ(roll->m_keyHeight, 16);
    EXPECT_EQ(roll->m_visibleRows, 400 / 16);
    EXPECT_EQ(bar->GetScoreSizeIndex(), 5);
    EXPECT_EQ(staff->m_pointSize, 36);
    EXPECT_EQ(controller->m_leftMargin, 57);
    for (int i = 0; i < 8; ++i)
        Click(CEditToolBar::IDC_REDUCE_HEIGHT);
    EXPECT_EQ(roll->m_keyHeight, 6);
    EXPECT_EQ(roll->m_visibleRows, 400 / 6);
    EXPECT_GE(roll->m_topKey, roll->m_visibleRows);
    EXPECT_EQ(bar->GetScoreSizeIndex(), 0);
    EXPECT_EQ(staff->m_pointSize, 14);
}

TEST_F(EditToolBarTest, TheTrackComboGivesEveryPaneItsTrackAndTheControllerItsChannel) {
    auto* tracks = qobject_cast<QComboBox*>(bar->GetDlgItem(CEditToolBar::IDC_TRACK));
    ASSERT_NE(tracks, nullptr);
    ASSERT_EQ(tracks->count(), 2);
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
    EXPECT_EQ(qobject_cast<QComboBox*>(bar->GetDlgItem(CEditToolBar::IDC_CHANNEL))->currentIndex(),
              1);
    EXPECT_EQ(window.calls, std::vector<std::string>{"title"});
}

TEST_F(EditToolBarTest, TheControllerComboListsEveryNumberWithItsName) {
    auto* numbers = qobject_cast<QComboBox*>(bar->GetDlgItem(CEditToolBar::IDC_CONTROLLER));
    ASSERT_NE(numbers, nullptr);
    ASSERT_EQ(numbers->count(), 128);
    EXPECT_EQ(numbers->itemText(98), QStringLiteral("98 Non-registered Parameter (fine)"));
    EXPECT_EQ(numbers->itemText(3), QStringLiteral("3 "));
    numbers->setFocus();
    QTest::keyClick(numbers, Qt::Key_End);
    EXPECT_EQ(controller->m_controllerNumber, 127);
}

TEST_F(EditToolBarTest, TheGridControlChoosesTheGridAndItsFace) {
    auto* grid = qobject_cast<QSpinBox*>(bar->GetDlgItem(CEditToolBar::IDC_GRID));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->minimum(), 0);
    EXPECT_EQ(grid->maximum(), 3);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Up);
    EXPECT_EQ(bar->GetGridIndex(), 3);
    EXPECT_EQ(Look(bar->GetDlgItem(CEditToolBar::IDC_GRID_DISPLAY)),
              Look(bar->GetDlgItem(CEditToolBar::IDC_THIRTY_SECOND)));
    QTest::keyClick(grid, Qt::Key_Up);
    EXPECT_EQ(bar->GetGridIndex(), 3);
    EXPECT_EQ(views.hints, std::vector<LPARAM>{HINT_ALL});
}

TEST_F(EditToolBarTest, MaximiseButtonsAndViewSettingsReachTheWindowAndTheScore) {
    Clicks({CEditToolBar::IDC_MAX_EVENT_LIST, CEditToolBar::IDC_MAX_STAFF,
            CEditToolBar::IDC_MAX_PIANO_ROLL});
    EXPECT_EQ(window.calls, (std::vector<std::string>{"event list", "staff", "piano roll"}));

    SettingsDialogs dialogs;
    Click(CEditToolBar::IDC_VIEW_SETTINGS); // cancelled: nothing changes
    EXPECT_EQ(dialogs.sawStaff, staff);
    EXPECT_TRUE(views.hints.empty());
    dialogs.answer = std::vector<BYTE>(StaffPane::kTrackSettingsSize, 0);
    (*dialogs.answer)[16 * 2] = 1;
    staff->m_scrollRow = 9;
    Click(CEditToolBar::IDC_VIEW_SETTINGS);
    EXPECT_EQ(staff->m_trackSettings[16 * 2], 1);
    EXPECT_EQ(staff->m_scrollRow, 1);
    EXPECT_EQ(views.hints, std::vector<LPARAM>{HINT_ALL});
}

// Every button shows its tip; the note buttons show notes, not one face for all.
TEST_F(EditToolBarTest, ButtonsHaveTipsAndFacesOfTheirOwn) {
    using B = CEditToolBar;
    for (int id :
         {B::IDC_SELECTION, B::IDC_FREE_LINE, B::IDC_DELETE, B::IDC_FILL_IN, B::IDC_WHOLE,
          B::IDC_THIRTY_SECOND, B::IDC_DOT, B::IDC_TRIPLET, B::IDC_GRID_DISPLAY,
          B::IDC_REDUCE_WIDTH, B::IDC_ENLARGE_HEIGHT, B::IDC_MAX_STAFF, B::IDC_VIEW_SETTINGS})
        EXPECT_FALSE(bar->GetDlgItem(id)->toolTip().isEmpty()) << id;
    EXPECT_EQ(bar->GetDlgItem(B::IDC_QUARTER)->toolTip(), "Quarter note");
    EXPECT_NE(Look(bar->GetDlgItem(B::IDC_EIGHTH)), Look(bar->GetDlgItem(B::IDC_SIXTEENTH)));
}

// However narrow the window, when the bar wraps onto more rows the roll's two choices ("all"
// and "track") stay side by side on one row.
TEST_F(EditToolBarTest, WrappedRowsKeepTheRollChoiceTogether) {
    const QSize full = bar->Page()->size();
    for (int width = full.width(); width >= 160; width -= 23) {
        QWidget parent;
        auto* rows = new QVBoxLayout(&parent);
        auto* wrapped = new CSkinDialogBar(&parent);
        ASSERT_TRUE(wrapped->Create(&parent, 103, 103, 2, strings.get()));
        rows->addWidget(wrapped);
        rows->addStretch(1);
        wrapped->WrapToParent();
        parent.resize(width, 300);
        parent.show();
        QApplication::processEvents();
        const QWidget* all = wrapped->GetDlgItem(CEditToolBar::IDC_ROLL_ALL);
        const QWidget* track = wrapped->GetDlgItem(CEditToolBar::IDC_ROLL_TRACK);
        ASSERT_TRUE(all != nullptr && track != nullptr);
        EXPECT_EQ(all->y(), track->y()) << "width " << width;
        EXPECT_LT(all->geometry().right(), track->x()) << "width " << width;
        EXPECT_TRUE(wrapped->Page()->rect().contains(track->geometry())) << "width " << width;
    }
}

} // namespace
