// Print and print preview of a song window's score: the preview hides the song window's bars and
// disables its menus while it shows, and gives everything back afterwards; the controller graph
// and the event list hand both commands to the score of their edit window.

#include "RealPanesFixture.h"

#include "rOstraIds.h"

#include "common/PrintDialogs.h"
#include "editors/controller/CControllerView.h"
#include "editors/pianoroll/CPRollView.h"
#include "editors/score/CStaffView.h"
#include "editwindow/CChildFrame.h"
#include "grid/CEListView.h"
#include "toolbars/CEditToolBar.h"
#include "toolbars/CPlayToolBar.h"

#include "platform/testing/ScriptedDialogs.h"

#include <QApplication>
#include <QFile>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolBar>

namespace {

// What the song window looked like while the preview showed.
struct Look {
    bool playBar = false;
    bool statusBar = false;
    bool toolBar = false;
    bool editBar = false;
    int enabledMenus = 0;
    bool maximised = false;
    bool recorded = false;
    int pages = 0;
};

class ScorePrintCommands : public RealPanesFixture {
protected:
    void SetUp() override {
        SongWindowFixture::SetUp();
        StartWithRealPanes(12);
        window->resize(1000, 700);
        window->show();
        child = window->OpenChildWindow(ChildTemplate::EDIT_WINDOW);
        ASSERT_NE(child, nullptr);
        child->showNormal();
    }
    int EnabledMenus() const {
        int enabled = 0;
        for (QAction* item : window->menuBar()->actions())
            enabled += item->isEnabled();
        return enabled;
    }
    Look Now() const {
        Look look;
        look.playBar = window->PlayToolBar()->isVisibleTo(window);
        look.statusBar = window->statusBar()->isVisibleTo(window);
        look.toolBar = window->ToolBar()->isVisibleTo(window);
        look.editBar = child->GetEditToolBar()->isVisibleTo(child);
        look.enabledMenus = EnabledMenus();
        look.maximised = child->isMaximized();
        look.recorded = PrintPreviewState::PreviewingWindow() == window &&
                        PrintPreviewState::PreviewingChild() == child;
        return look;
    }
    // Runs the preview from the pane of kind; answers the look while it showed.
    Look Preview(PaneKind kind) {
        Look seen;
        dialogs.Then([&](QDialog& dialog) {
            seen = Now();
            if (auto* pages = dialog.findChild<QPrintPreviewWidget*>())
                seen.pages = pages->pageCount();
            dialog.reject();
            return IDCANCEL;
        });
        child->SetActivePane(child->Pane(kind));
        EXPECT_TRUE(window->Router().Execute(cmd::FilePrintPreview));
        return seen;
    }

    platform::testing::ScriptedDialogs dialogs;
    CChildFrame* child = nullptr;
};

// The score's share of a small edit window would cut its staff; the pane keeps the height of its
// first row, for a grand staff both staves, and the panes below take what is left.
TEST_F(ScorePrintCommands, TheEditWindowsScorePaneHoldsItsWholeFirstRow) {
    auto* staff = dynamic_cast<CStaffView*>(child->GetEditPanes().staff);
    ASSERT_NE(staff, nullptr);
    for (int row : {1, 2}) {
        SCOPED_TRACE(row);
        staff->SyncTrackAndRow(1, row);
        QApplication::processEvents();
        ASSERT_FALSE(staff->Rows().empty());
        EXPECT_GE(staff->height(), staff->Rows().front().rowBottom);
    }
    EXPECT_EQ(staff->Rows().front().kind, STAFF_GRAND);
    EXPECT_GT(child->GetEditPanes().pianoRoll->Widget()->height(), 0);
}

// While the song plays past what the panes show, the score pages with the piano roll: its left
// edge, its measure map and its play cursor all move to the song position.
TEST_F(ScorePrintCommands, TheScoreOfTheEditWindowFollowsTheSongPosition) {
    auto* staff = dynamic_cast<CStaffView*>(child->GetEditPanes().staff);
    ASSERT_NE(staff, nullptr);
    QApplication::processEvents();
    const long far = 480L * 9;
    ASSERT_TRUE(song->SetPosition(far, 0, 1));
    EXPECT_EQ(staff->GetStartTick(), far);
    EXPECT_EQ(staff->GetStartTick(), child->GetEditPanes().pianoRoll->GetStartTick());
    EXPECT_EQ(staff->GetPlayCursor(), far);
    staff->grab();
    ASSERT_FALSE(staff->MeasureMap().empty());
    EXPECT_EQ(staff->MeasureMap().front().firstTick, far) << "the staff is drawn from measure 10";
}

TEST_F(ScorePrintCommands, PreviewHidesTheBarsAndGivesThemBack) {
    const Look before = Now();
    ASSERT_TRUE(before.playBar && before.statusBar && before.toolBar && before.editBar);
    ASSERT_GT(before.enabledMenus, 0);
    ASSERT_FALSE(before.maximised);
    ASSERT_FALSE(before.recorded);

    const Look during = Preview(PaneKind::STAFF);
    ASSERT_EQ(dialogs.Runs().size(), 1u);
    EXPECT_EQ(dialogs.Runs().front().className, QStringLiteral("QPrintPreviewDialog"));
    EXPECT_FALSE(during.playBar);
    EXPECT_FALSE(during.statusBar);
    EXPECT_FALSE(during.toolBar);
    EXPECT_FALSE(during.editBar);
    EXPECT_EQ(during.enabledMenus, 0);
    EXPECT_TRUE(during.maximised);
    EXPECT_TRUE(during.recorded);
    EXPECT_GE(during.pages, 1) << "the preview shows the score's pages";

    const Look after = Now();
    EXPECT_TRUE(after.playBar && after.statusBar && after.toolBar && after.editBar);
    EXPECT_EQ(after.enabledMenus, before.enabledMenus);
    EXPECT_FALSE(after.maximised);
    EXPECT_FALSE(after.recorded);
}

TEST_F(ScorePrintCommands, ABarHiddenBeforeThePreviewStaysHidden) {
    window->statusBar()->hide();
    const Look during = Preview(PaneKind::STAFF);
    EXPECT_FALSE(during.statusBar);
    EXPECT_FALSE(Now().statusBar) << "the preview shows only what it hid";
    EXPECT_TRUE(Now().playBar);
}

TEST_F(ScorePrintCommands, TheOtherPanesOfTheEditWindowPreviewTheScore) {
    const PaneKind kinds[] = {PaneKind::CONTROLLER, PaneKind::EVENT_LIST, PaneKind::PIANO_ROLL};
    for (PaneKind kind : kinds) {
        const Look during = Preview(kind);
        EXPECT_TRUE(during.recorded) << int(kind);
        EXPECT_GE(during.pages, 1) << int(kind);
        EXPECT_TRUE(window->Router().Query(cmd::FilePrint).enabled) << int(kind);
    }
    EXPECT_EQ(dialogs.Runs().size(), 3u);
    // While the song plays, neither command is offered.
    song->SetStatus(MS_PLAY, 1, 0);
    for (PaneKind kind : kinds) {
        child->SetActivePane(child->Pane(kind));
        EXPECT_FALSE(window->Router().Query(cmd::FilePrint).enabled) << int(kind);
        EXPECT_FALSE(window->Router().Query(cmd::FilePrintPreview).enabled) << int(kind);
    }
    song->SetStatus(MS_PLAY, 0, 0);
}

TEST_F(ScorePrintCommands, PrintWritesTheScoreToThePrinterChosen) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("printed.pdf"));
    dialogs.Then([&](QDialog& dialog) {
        dialog.accept();
        // The printer the dialog set up, sent to a file.
        QPrinter* printer = static_cast<QPrintDialog&>(dialog).printer();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(path);
        return IDOK;
    });
    child->SetActivePane(child->Pane(PaneKind::STAFF));
    EXPECT_TRUE(window->Router().Execute(cmd::FilePrint));
    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.readAll().startsWith("%PDF"));

    // Cancelled: nothing printed.
    const QString other = folder.filePath(QStringLiteral("cancelled.pdf"));
    dialogs.Then(platform::testing::ScriptedDialogs::Cancel());
    EXPECT_TRUE(window->Router().Execute(cmd::FilePrint));
    EXPECT_FALSE(QFile::exists(other));
}

} // namespace
