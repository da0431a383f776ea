// The view settings sheet of an edit window with its real score, piano roll and controller
// graph: opened by the edit tool bar, it edits the score's shown tracks and staves, the roll's
// colours and options and the graph's controllers, colours and options, and writes
// "Config.ini" for the pages that were shown.
#include "DialogFixture.h"

#include "dialogs/CControllerSetDlg.h"
#include "dialogs/CRollSetDlg.h"
#include "dialogs/CStaffSetDlg.h"

#include "editors/controller/CControllerView.h"
#include "editors/pianoroll/CPRollView.h"
#include "editors/score/CStaffView.h"
#include "shell/CEditToolBar.h"
#include "shell/MusicFont.h"

#include "Controls/CZelMetaBtn.h"
#include "platform/testing/Screens.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

using platform::testing::ScriptedColorDialog;
using platform::testing::ScriptedDialogs;

// Drives the three-page settings sheet through its real controls and checks what reaches the
// panes, the shared settings and the ini file. The fixture builds a frame with a score, a piano
// roll and a controller graph, joined to one document and one tool bar. A test first queues
// scripts for the sheet and answers for the colour dialog, then presses the tool bar button. The
// scripts run inside that press, so the results can be checked as soon as it returns. The page
// numbers here serve both to activate a page and to find a control on it.
enum Page { STAFF = 0, ROLL = 1, CONTROLLER = 2 };

// The panes are children of the frame, which is a member and so outlives TearDown. The plain
// pointers to them own nothing.
class ViewSettingsTest : public DialogFixture {
protected:
    static void SetUpTestSuite() {
        DialogFixture::SetUpTestSuite();
        // The music font is installed once for the suite, before any test creates a score view.
        MusicFont::Install(QStringLiteral(VELOTTA_BIN_DIR "/Velotta.ttf"));
    }

    // Tracks 0 (named), 2 and 5 (unnamed), with notes so that the score has staves.
    virtual void MakeSong() {
        // The gaps in the track numbers keep list rows and tracks apart: rows 0, 1 and 2 stand for
        // tracks 0, 2 and 5, so code that takes a row for a track fails the tests.
        for (int t : {0, 2, 5}) {
            ASSERT_TRUE(song->InsertTrack(t, 0, 0));
            ASSERT_TRUE(song->GetTrack(t)->InsertEvent(0, 120, 0, 0x90u | 64u << 8 | 100u << 16, 0,
                                                       0, nullptr, 0));
        }
        ASSERT_TRUE(song->GetTrack(0)->SetName("Piano"));
    }

    void SetUp() override {
        DialogFixture::SetUp();
        MakeSong();
        // A failed ASSERT in MakeSong only returns from MakeSong. Without this check the set-up
        // would go on with a half-built song.
        ASSERT_FALSE(HasFatalFailure());
        // Keeps the dialogs that were installed before, so that TearDown can put them back for
        // later tests.
        previous = InstallEditingDialogs(service.get());
        frame.resize(900, 700);
        auto* panes = new QWidget;
        frame.setCentralWidget(panes);
        staff = new CStaffView(panes);
        staff->setGeometry(0, 0, 800, 300);
        roll = new CPRollView(panes);
        roll->setGeometry(0, 300, 800, 200);
        controller = new CControllerView(panes);
        controller->setGeometry(0, 500, 800, 150);
        bar = new CEditToolBar(document.get(), &window, &frame);
        // The slots are positional, and the second one stays empty because this frame has no such
        // pane.
        bar->SetPanes({staff, nullptr, roll, controller});
        ASSERT_TRUE(bar->Create(&frame, 103, 103, 1, strings.get()));
        frame.addToolBar(bar);
        // Each pane needs its tool bar and edit window before it joins the document and gets its
        // first update below.
        for (EditPane* pane : std::initializer_list<EditPane*>{staff, roll, controller}) {
            pane->SetEditToolBar(bar);
            pane->SetEditWindow(&window);
            document->AddView(pane);
        }
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
        // Lets the bar's posted work run before the views get their initial update.
        QApplication::processEvents(); // the bar's initialisation
        for (platform::View* view : std::initializer_list<platform::View*>{staff, roll, controller})
            view->OnInitialUpdate();
    }
    void TearDown() override {
        // The views are still alive after TearDown, until the frame goes, so they leave the
        // document before the base fixture is torn down.
        for (platform::View* view : std::initializer_list<platform::View*>{staff, roll, controller})
            document->RemoveView(view);
        // Deleted by hand ahead of the base TearDown. Qt takes a deleted child out of its parent,
        // so the frame does not delete it a second time.
        delete bar;
        InstallEditingDialogs(previous);
        DialogFixture::TearDown();
    }

    static platform::PropertySheet& Sheet(QDialog& d) {
        // An unchecked downcast: only a dialog that really is a property sheet may be passed in.
        return static_cast<platform::PropertySheet&>(d);
    }
    // The ASSERT leaves only this helper. A script goes on after a failed page change, with the
    // failure recorded.
    static void Open(QDialog& d, int page) { ASSERT_TRUE(Sheet(d).SetActivePage(page)); }
    static QStringList Entries(QDialog& d, int id) {
        QStringList texts;
        auto* list = Item<QListWidget>(d, id, STAFF);
        for (int row = 0; row < list->count(); ++row)
            texts << list->item(row)->text();
        return texts;
    }
    // The tracks list 1089 has selected, by entry.
    static std::vector<int> ShownEntries(QDialog& d) {
        std::vector<int> rows;
        auto* list = Item<QListWidget>(d, CStaffSetDlg::IDC_SHOWN, STAFF);
        for (int row = 0; row < list->count(); ++row)
            if (list->item(row)->isSelected())
                rows.push_back(row);
        return rows;
    }
    static void Show(QDialog& d, std::initializer_list<int> rows) {
        auto* list = Item<QListWidget>(d, CStaffSetDlg::IDC_SHOWN, STAFF);
        // The given rows replace the selection instead of adding to it, so an empty list leaves no
        // track chosen.
        list->clearSelection();
        for (int row : rows)
            list->item(row)->setSelected(true);
    }
    static void PushSwatch(QDialog& d, int id, int page) {
        // Opens the colour dialog, which takes the next queued answer. A test therefore queues one
        // answer per push, in the order of the pushes.
        QTest::mouseClick(Item<CZelMetaBtn>(d, id, page), Qt::LeftButton);
    }
    static COLORREF Swatch(QDialog& d, int id, int page) {
        return Item<CZelMetaBtn>(d, id, page)->GetBkColor();
    }
    // Scripts must be queued before this call, because the sheet is opened and closed again within
    // it.
    void OpenSettings() { bar->PressButton(CEditToolBar::IDC_VIEW_SETTINGS); }
    std::vector<int> ShownTracks() const {
        std::vector<int> tracks;
        // Asks the score for every track number, not just those in the song, so a wrongly shown
        // track without a list entry would be found too.
        for (int t = 0; t < 256; ++t)
            if (staff->TrackSettings(t).shown)
                tracks.push_back(t);
        return tracks;
    }

    EditingDialogs* previous = nullptr;
    QMainWindow frame;
    shelltest::NullEditWindow window;
    CStaffView* staff = nullptr;
    CPRollView* roll = nullptr;
    CControllerView* controller = nullptr;
    CEditToolBar* bar = nullptr;
    ScriptedColorDialog colours;
};

TEST_F(ViewSettingsTest, StaffPageEditsTheTrackOfTheChosenEntry) {
    dialogs.Then(ScriptedDialogs::Accept([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "View Setting");
        EXPECT_EQ(Sheet(d).GetPageCount(), 3);
        EXPECT_FALSE(Sheet(d).HelpButton()->isVisible());
        // Entries are labelled with the track number plus one, and a track without a name gets a
        // fixed text.
        const QStringList expected{"1 Piano", "3 untitled Track", "6 untitled Track"};
        EXPECT_EQ(Entries(d, CStaffSetDlg::IDC_SHOWN), expected);
        EXPECT_EQ(Entries(d, CStaffSetDlg::IDC_TRACK), expected);
        EXPECT_EQ(ShownEntries(d), (std::vector<int>{0, 1, 2}));
        auto* kind = Item<QComboBox>(d, CStaffSetDlg::IDC_KIND, STAFF);
        auto* key = Item<QLineEdit>(d, CStaffSetDlg::IDC_SPLIT_KEY, STAFF);
        EXPECT_EQ(key->text(), "60");
        // The third entry is track 5: spin its split key and make it a grand staff.
        Item<QListWidget>(d, CStaffSetDlg::IDC_TRACK, STAFF)->setCurrentRow(2);
        Item<QSpinBox>(d, CStaffSetDlg::IDC_SPLIT_SPIN, STAFF)->setValue(67);
        EXPECT_EQ(key->text(), "67");
        kind->setCurrentIndex(STAFF_GRAND);
        // Setting the index from code does not emit activated, which Qt keeps for choices by the
        // user, so the test sends it itself.
        emit kind->activated(STAFF_GRAND);
        // The second entry (track 2): a key typed out of range is clamped.
        Item<QListWidget>(d, CStaffSetDlg::IDC_TRACK, STAFF)->setCurrentRow(1);
        EXPECT_EQ(key->text(), "60") << "each entry shows its own track";
        key->setText("200");
        // setText does not emit textEdited either; without this line the page would not hear of
        // the typed 200.
        emit key->textEdited("200");
        // Going back to the third entry shows that its edits were kept while another entry was
        // being edited.
        Item<QListWidget>(d, CStaffSetDlg::IDC_TRACK, STAFF)->setCurrentRow(2);
        EXPECT_EQ(kind->currentIndex(), STAFF_GRAND);
        EXPECT_EQ(key->text(), "67");
        Show(d, {0, 2});
    }));
    OpenSettings();
    ASSERT_EQ(dialogs.Runs().size(), 1u);
    EXPECT_EQ(staff->TrackSettings(5).splitKey, 67);
    EXPECT_EQ(staff->TrackSettings(5).kind, STAFF_GRAND);
    // The typed 200 was limited to 127. Track 2 gets its new key although the same run hides it,
    // so hidden tracks are written as well.
    EXPECT_EQ(staff->TrackSettings(2).splitKey, 127);
    EXPECT_EQ(staff->TrackSettings(0).splitKey, 60);
    EXPECT_EQ(ShownTracks(), (std::vector<int>{0, 5}));
    // The score lays out the tracks it now shows, track 5 as a grand staff.
    std::vector<std::pair<int, int>> rows;
    for (const tagSTAFFROW& row : staff->Rows())
        rows.emplace_back(row.track, row.kind);
    EXPECT_EQ(rows, (std::vector<std::pair<int, int>>{{0, STAFF_TREBLE}, {5, STAFF_GRAND}}));
    EXPECT_TRUE(boxes.Asked().empty());
}

TEST_F(ViewSettingsTest, NoTrackOrOnlyTheLyricTrackIsRefusedAndTheSheetOpensAgain) {
    ASSERT_EQ(song->SetLyricTrack(2), 1);
    // The lyric track was set directly on the song, so the score is told to take it up before its
    // records are read.
    staff->OnUpdate(nullptr, HINT_ALL, nullptr);
    const tagSTAFFTRACK before = staff->TrackSettings(0);
    struct Case {
        const char* what;
        std::vector<int> chosen; // entries of list 1089
        bool refused;
        std::vector<int> shown; // the score's tracks afterwards
    };
    // Entry 1 is track 2, the lyric track. It does not count as a shown track by itself but is
    // accepted next to another. The refused cases come first, so the key of 60 they check has not
    // been touched by an accepted run that spins it to 40.
    const Case cases[] = {
        {"none", {}, true, {0, 2, 5}},
        {"only the lyric track", {1}, true, {0, 2, 5}},
        {"the lyric track and one more", {1, 2}, false, {2, 5}},
        {"one plain track", {0}, false, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts back only the shown flag. A split key written by an earlier case stays.
        for (int t : {0, 2, 5}) { // every track shown again
            tagSTAFFTRACK s = staff->TrackSettings(t);
            s.shown = 1;
            staff->SetTrackSettings(t, s);
        }
        // The logs of runs and message boxes grow over all the cases, so each case compares
        // against the counts at its start.
        const size_t runs = dialogs.Runs().size();
        const size_t asked = boxes.Asked().size();
        dialogs.Then(ScriptedDialogs::Accept([&](QDialog& d) {
            // A change of another kind on the refused run is dropped with it.
            Item<QSpinBox>(d, CStaffSetDlg::IDC_SPLIT_SPIN, STAFF)->setValue(40);
            Show(d, {});
            auto* list = Item<QListWidget>(d, CStaffSetDlg::IDC_SHOWN, STAFF);
            for (int row : c.chosen)
                list->item(row)->setSelected(true);
        }));
        if (c.refused) {
            // The sheet opens again on the score's unchanged records; Cancel ends it.
            dialogs.Then([&](QDialog& d) {
                EXPECT_EQ(ShownEntries(d), (std::vector<int>{0, 1, 2}));
                EXPECT_EQ(Item<QLineEdit>(d, CStaffSetDlg::IDC_SPLIT_KEY, STAFF)->text(), "60");
                d.reject();
                return IDCANCEL;
            });
        }
        OpenSettings();
        EXPECT_EQ(dialogs.Runs().size() - runs, c.refused ? 2u : 1u);
        ASSERT_EQ(boxes.Asked().size() - asked, c.refused ? 1u : 0u);
        if (c.refused) {
            EXPECT_EQ(boxes.Asked().back().textId, CStaffSetDlg::IDS_NO_TRACK_SHOWN);
            // The style also carries other bits, so the mask picks out the icon before comparing.
            EXPECT_EQ(boxes.Asked().back().style & MB_ICONMASK, MB_ICONERROR);
            EXPECT_EQ(staff->TrackSettings(0).splitKey, before.splitKey);
        }
        EXPECT_EQ(ShownTracks(), c.shown);
    }
}

TEST_F(ViewSettingsTest, RollPageWritesTheRollAndItsSectionAndKeepsColoursOnCancel) {
    // Copied before the run, because the roll's own colour has changed by the time of the later
    // checks.
    const COLORREF third = roll->m_channelColor[2];
    colours.Answer(std::nullopt);             // channel 3: cancelled
    colours.Answer(QColor(0x12, 0x34, 0x56)); // channel 3 again: chosen
    dialogs.Then(ScriptedDialogs::Accept([&](QDialog& d) {
        Open(d, ROLL);
        for (int channel = 0; channel < 16; ++channel)
            EXPECT_EQ(Swatch(d, CRollSetDlg::IDC_FIRST_SWATCH + channel, ROLL),
                      roll->m_channelColor[size_t(channel)]);
        EXPECT_TRUE(Item<QAbstractButton>(d, CRollSetDlg::IDC_CURRENT_STICKS, ROLL)->isChecked());
        EXPECT_FALSE(
            Item<QAbstractButton>(d, CRollSetDlg::IDC_BACKGROUND_STICKS, ROLL)->isChecked());
        PushSwatch(d, CRollSetDlg::IDC_FIRST_SWATCH + 2, ROLL);
        EXPECT_EQ(Swatch(d, CRollSetDlg::IDC_FIRST_SWATCH + 2, ROLL), third) << "cancelled";
        PushSwatch(d, CRollSetDlg::IDC_FIRST_SWATCH + 2, ROLL);
        // A COLORREF holds red in its lowest byte, so red 0x12, green 0x34 and blue 0x56 read as
        // 0x563412.
        EXPECT_EQ(Swatch(d, CRollSetDlg::IDC_FIRST_SWATCH + 2, ROLL), 0x563412u);
        // Both clicks flip the present state: background sticks go from off to on, and snap from
        // on to off.
        Click(d, CRollSetDlg::IDC_BACKGROUND_STICKS, ROLL);
        Click(d, CRollSetDlg::IDC_SNAP, ROLL);
    }));
    OpenSettings();
    ASSERT_EQ(colours.Initial().size(), 2u);
    EXPECT_EQ(colours.Initial()[0], controls::ToQColor(third));
    EXPECT_EQ(roll->m_channelColor[2], 0x563412u);
    // The neighbouring channel shows that only the chosen entry changed.
    EXPECT_EQ(roll->m_channelColor[3], settings.channelColors[3]);
    EXPECT_TRUE(roll->m_sticksForBackground);
    EXPECT_FALSE(roll->m_snap);
    EXPECT_TRUE(roll->m_sticksForCurrent);
    EXPECT_EQ(settings.channelColors[2], 0x563412u);
    // The key counts channels from 0, so the third channel is stored under 2.
    EXPECT_EQ(Ini("PianoRollView", "Channel2Color"), 0x563412);
    EXPECT_EQ(Ini("PianoRollView", "UseBackGroundTracks"), 1);
    EXPECT_EQ(Ini("PianoRollView", "UseSanp"), 0);
    EXPECT_EQ(Ini("PianoRollView", "UseSelectedTrack"), 1);

    // Cancel of the sheet leaves the roll as it is.
    dialogs.Then([&](QDialog& d) {
        Open(d, ROLL);
        // Snap is off by now, so this click turns it on in the page. The roll still being off
        // afterwards proves that Cancel dropped the change.
        Click(d, CRollSetDlg::IDC_SNAP, ROLL);
        d.reject();
        return IDCANCEL;
    });
    OpenSettings();
    EXPECT_FALSE(roll->m_snap);
    EXPECT_EQ(Ini("PianoRollView", "UseSanp"), 0);
}

TEST_F(ViewSettingsTest, PagesNeverShownWriteNothing) {
    // Copies, not references: a reference would follow any change and the comparison below could
    // never fail.
    const auto rollColours = roll->m_channelColor;
    const auto controlUse = controller->m_controlUse;
    dialogs.Then(ScriptedDialogs::Accept());
    OpenSettings();
    ASSERT_EQ(dialogs.Runs().size(), 1u);
    // -999 is what the helper gives for a key that is not in the file, so it tells "never written"
    // apart from a stored 0.
    EXPECT_EQ(Ini("PianoRollView", "Channel0Color"), -999);
    EXPECT_EQ(Ini("PianoRollView", "UseSanp"), -999);
    EXPECT_EQ(Ini("ControllerView", "Control7Use"), -999);
    EXPECT_EQ(roll->m_channelColor, rollColours);
    EXPECT_EQ(controller->m_controlUse, controlUse);
    EXPECT_EQ(ShownTracks(), (std::vector<int>{0, 2, 5}));
}

TEST_F(ViewSettingsTest, ControllerPageWritesTheGraphItsTipAndItsSection) {
    // Start values opposite to what the script will choose, so that each later check sees a real
    // change.
    controller->m_controlUse[7] = 1;
    controller->m_useInfoTip = true;
    controller->m_infoTipTransparent = false;
    colours.Answer(QColor(1, 2, 3)); // controller 7
    colours.Answer(std::nullopt);    // measure grid: cancelled
    colours.Answer(QColor(4, 5, 6)); // measure grid
    dialogs.Then(ScriptedDialogs::Accept([&](QDialog& d) {
        Open(d, CONTROLLER);
        auto* list = Item<QListWidget>(d, CControllerSetDlg::IDC_CONTROLLERS, CONTROLLER);
        ASSERT_EQ(list->count(), 128);
        EXPECT_EQ(list->item(7)->text(), "7 Volume (coarse)");
        // A controller without a name still gets an entry with its number, which keeps row and
        // controller number equal.
        EXPECT_EQ(list->item(3)->text(), "3 ");
        EXPECT_EQ(list->currentRow(), 0);
        EXPECT_EQ(Swatch(d, CControllerSetDlg::IDC_CONTROLLER_SWATCH, CONTROLLER),
                  controller->m_controlColors[0]);
        auto* colorList = Item<QListWidget>(d, CControllerSetDlg::IDC_COLORS, CONTROLLER);
        ASSERT_EQ(colorList->count(), 7);
        EXPECT_EQ(colorList->item(5)->text(), "Channel After Touch Color");
        EXPECT_EQ(Swatch(d, CControllerSetDlg::IDC_COLOR_SWATCH, CONTROLLER),
                  controller->m_colors[0]);

        list->setCurrentRow(7);
        EXPECT_TRUE(Item<QRadioButton>(d, CControllerSetDlg::IDC_USE, CONTROLLER)->isChecked());
        // Goes into the page's own copy first. The graph itself is checked only after the sheet
        // was accepted.
        Click(d, CControllerSetDlg::IDC_DO_NOT_USE, CONTROLLER);
        PushSwatch(d, CControllerSetDlg::IDC_CONTROLLER_SWATCH, CONTROLLER);
        // Another controller shows its own entry; back on 7 the page's copy is shown.
        list->setCurrentRow(8);
        // Compares with the graph's entry for 8, so the colour just chosen for 7 must not have
        // leaked into it.
        EXPECT_EQ(Swatch(d, CControllerSetDlg::IDC_CONTROLLER_SWATCH, CONTROLLER),
                  controller->m_controlColors[8]);
        list->setCurrentRow(7);
        EXPECT_TRUE(
            Item<QRadioButton>(d, CControllerSetDlg::IDC_DO_NOT_USE, CONTROLLER)->isChecked());
        EXPECT_EQ(Swatch(d, CControllerSetDlg::IDC_CONTROLLER_SWATCH, CONTROLLER), 0x030201u);

        colorList->setCurrentRow(3);
        EXPECT_EQ(Swatch(d, CControllerSetDlg::IDC_COLOR_SWATCH, CONTROLLER),
                  controller->m_colors[3]);
        PushSwatch(d, CControllerSetDlg::IDC_COLOR_SWATCH, CONTROLLER);
        EXPECT_EQ(Swatch(d, CControllerSetDlg::IDC_COLOR_SWATCH, CONTROLLER),
                  controller->m_colors[3])
            << "cancelled";
        PushSwatch(d, CControllerSetDlg::IDC_COLOR_SWATCH, CONTROLLER);
        Click(d, CControllerSetDlg::IDC_INFO_TIP, CONTROLLER);
        Click(d, CControllerSetDlg::IDC_TIP_TRANSPARENT, CONTROLLER);
    }));
    // Read after the script is queued but before it runs, so this is still the colour from before
    // the change.
    const DWORD grid = controller->m_colors[3];
    OpenSettings();
    ASSERT_EQ(colours.Initial().size(), 3u);
    // The second colour dialog is the cancelled one for the grid; it has to open on the colour the
    // graph had.
    EXPECT_EQ(colours.Initial()[1], controls::ToQColor(grid));
    EXPECT_EQ(controller->m_controlUse[7], 0);
    EXPECT_EQ(controller->m_controlColors[7], 0x030201u);
    EXPECT_EQ(controller->m_colors[3], 0x060504u);
    EXPECT_FALSE(controller->m_useInfoTip);
    EXPECT_TRUE(controller->m_infoTipTransparent);
    // The tip is resized to the page's fixed size as part of accepting.
    EXPECT_EQ(controller->Tip().Width(), CControllerSetDlg::TIP_WIDTH);
    EXPECT_EQ(controller->Tip().Height(), CControllerSetDlg::TIP_HEIGHT);
    // The shared settings follow as well as the graph and the file.
    EXPECT_EQ(settings.controlUse[7], 0);
    EXPECT_EQ(Ini("ControllerView", "Control7Use"), 0);
    EXPECT_EQ(Ini("ControllerView", "Control7Color"), 0x030201);
    EXPECT_EQ(Ini("ControllerView", "Color3"), 0x060504);
    EXPECT_EQ(Ini("ControllerView", "UseInfoTip"), 0);
    EXPECT_EQ(Ini("ControllerView", "InfoTipTransparent"), 1);
    EXPECT_EQ(Ini("PianoRollView", "UseSanp"), -999) << "the roll page was not shown";
}

TEST_F(ViewSettingsTest, RollAndGraphPagesActBeforeARefusalAndShowWhatTheyWrote) {
    dialogs.Then(ScriptedDialogs::Accept([&](QDialog& d) {
        Open(d, ROLL);
        Click(d, CRollSetDlg::IDC_SNAP, ROLL);
        Open(d, STAFF);
        // With no track chosen the staff page refuses, but by then the roll page has already
        // written its change.
        Show(d, {});
    }));
    dialogs.Then([&](QDialog& d) {
        Open(d, ROLL);
        // The reopened page reads the roll again and shows snap off. Cancelling this second run
        // does not take back what the first one wrote.
        EXPECT_FALSE(Item<QAbstractButton>(d, CRollSetDlg::IDC_SNAP, ROLL)->isChecked());
        d.reject();
        return IDCANCEL;
    });
    OpenSettings();
    EXPECT_EQ(dialogs.Runs().size(), 2u);
    EXPECT_FALSE(roll->m_snap);
    EXPECT_EQ(Ini("PianoRollView", "UseSanp"), 0);
    EXPECT_EQ(ShownTracks(), (std::vector<int>{0, 2, 5}));
}

// One picture per page over a real song, for a screens run.
class ViewSettingScreens : public ViewSettingsTest {
protected:
    // The base SetUp calls this before it creates the views, so they start on the loaded song.
    void MakeSong() override { LoadRealSong(); }
};

TEST_F(ViewSettingScreens, OnePicturePerPage) {
    struct Screen {
        const char* name;
        int page;
        int control; // a control the picture must show
    };
    // The roll page is checked by the last of its 16 channel swatches, which would be missing if
    // the row were cut short.
    const Screen screens[] = {
        {"view-settings-staff", STAFF, CStaffSetDlg::IDC_KIND},
        {"view-settings-roll", ROLL, CRollSetDlg::IDC_FIRST_SWATCH + 15},
        {"view-settings-controller", CONTROLLER, CControllerSetDlg::IDC_COLOR_SWATCH}};
    dialogs.Then([&](QDialog& d) {
        for (const Screen& screen : screens) {
            SCOPED_TRACE(screen.name);
            Open(d, screen.page);
            if (screen.page == CONTROLLER)
                Item<QListWidget>(d, CControllerSetDlg::IDC_CONTROLLERS, CONTROLLER)
                    ->setCurrentRow(7);
            // Layouts settle from posted events, which the scripted run does not deliver.
            QCoreApplication::sendPostedEvents();
            // Sized only after the posted layout events have run; before that the size would come
            // from an unsettled layout.
            d.adjustSize();
            QWidget* control = Item<QWidget>(d, screen.control, screen.page);
            // A missing control fails the check here instead of being dereferenced.
            EXPECT_TRUE(control != nullptr && control->isVisible());
            EXPECT_TRUE(platform::testing::SaveScreen(d.grab().toImage(), screen.name));
        }
        d.reject();
        return IDCANCEL;
    });
    OpenSettings();
    // Confirms that the script ran. Otherwise a sheet that never opened would pass with no picture
    // taken.
    EXPECT_EQ(dialogs.Runs().size(), 1u);
}

} // namespace
