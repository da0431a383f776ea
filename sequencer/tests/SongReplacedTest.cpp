// A song replaced under open child windows: File > New, File > Open, a recent file and a dropped
// file each empty the song and fill it anew while every pane still shows the old one. Under the
// sanitizers a pane that kept a track of the old song shows as a use after free.

#include "SongWindowFixture.h"

#include "rOstraIds.h"

#include "common/MusicFont.h"
#include "editors/controller/CControllerView.h"
#include "editors/pianoroll/CPRollView.h"
#include "editors/score/CStaffView.h"
#include "editwindow/CChildFrame.h"
#include "grid/CEListView.h"
#include "grid/CSysExView.h"

#include "platform/testing/ScriptedDialogs.h"
#include "seqcore/CEngine.h"

#include <QDropEvent>
#include <QMdiArea>
#include <QMimeData>
#include <QUrl>

#include <array>
#include <functional>
#include <string>

namespace {

using shelltest::FillSong;

constexpr std::array kEditTemplates{
    ChildTemplate::EDIT_WINDOW,  ChildTemplate::EVENT_LIST_WINDOW, ChildTemplate::PIANO_ROLL_WINDOW,
    ChildTemplate::STAFF_WINDOW, ChildTemplate::CONTROLLER_WINDOW, ChildTemplate::SYSEX_WINDOW};

class SongReplacedTest : public SongWindowFixture {
protected:
    void SetUp() override {
        SongWindowFixture::SetUp();
        for (PaneKind kind : {PaneKind::STAFF, PaneKind::CONTROLLER, PaneKind::EVENT_LIST,
                              PaneKind::PIANO_ROLL, PaneKind::SYSEX})
            m_before.push_back({kind, InstallPaneMaker(kind, {})});
        CPRollView::Install();
        CStaffView::Install();
        InstallControllerView();
        InstallEventListPane();
        InstallSysExPane();
        Start();
        ASSERT_TRUE(MusicFont::Install(QStringLiteral(VELOTTA_BIN_DIR "/Velotta.ttf")));
        // The file every way but New opens: a song of two tracks of its own.
        CMusic* maker = GetEngine()->CreateMusic(-1);
        FillSong(maker);
        ASSERT_EQ(maker->Save(songFile.c_str(), 3, 1), 1);
        GetEngine()->DeleteMusic(maker->GetNumber());
        window->resize(1000, 700);
        window->show();
    }
    void TearDown() override {
        SongWindowFixture::TearDown();
        for (auto& [kind, maker] : m_before)
            InstallPaneMaker(kind, maker);
        CSequencerApp::SetPrintHook({});
    }

    // The song in the window has tracks of its own, one window of the template shows them,
    // and the song plays on at tick 960 while it is replaced.
    void OpenOver(ChildTemplate from) {
        FillSong(song);
        song->SetDataChange(0);
        CChildFrame* child = window->OpenChildWindow(from);
        ASSERT_NE(child, nullptr);
        child->showMaximized();
        QCoreApplication::processEvents();
        song->SetPosition(960, 0, 1);
        song->CallPositionChangeProcedures();
        QCoreApplication::processEvents();
        // Nothing to ask before the song goes.
        song->SetDataChange(0);
    }

    void Drop(const std::string& path) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(window, &enter);
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &drop);
    }

    // Lets the windows paint, take their notices and close as they do after a replacement.
    void LetWindowsSettle() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            Settle();
        }
        song->SetPosition(480, 0, 1);
        song->CallPositionChangeProcedures();
        QCoreApplication::processEvents();
    }

    const std::string songFile = folder.File("other.mid");
    platform::testing::ScriptedFileDialogs files;

private:
    std::vector<std::pair<PaneKind, PaneMaker>> m_before;
};

struct Way {
    const char* name;
    std::function<void()> replace;
};

TEST_F(SongReplacedTest, NoPaneReadsATrackOfTheSongItReplacedByAnyWay) {
    const std::vector<Way> ways{
        {"File > New", [this] { window->GetDocument()->OnCmdMsg(cmd::FileNew, nullptr); }},
        {"File > Open",
         [this] {
             files.Answer(QString::fromStdString(songFile));
             window->GetDocument()->OnCmdMsg(cmd::FileOpen, nullptr);
         }},
        {"recent file",
         [this] {
             app->Settings().recentFiles[0] = songFile;
             app->Settings().recentFileCount = 1;
             window->GetDocument()->OnCmdMsg(cmd::FileMruFirst, nullptr);
         }},
        {"dropped file", [this] { Drop(songFile); }},
    };
    for (std::size_t w = 0; w < ways.size(); ++w) {
        const Way& way = ways[w];
        for (ChildTemplate from : kEditTemplates) {
            SCOPED_TRACE(std::string(way.name) + ", template " + std::to_string(int(from)));
            OpenOver(from);
            way.replace();
            LetWindowsSettle();
            EXPECT_TRUE(boxes.Asked().empty());
            // The edit windows closed with the song they showed; the others show the new one.
            for (QMdiSubWindow* sub : window->MdiArea()->subWindowList())
                EXPECT_NE(static_cast<CChildFrame*>(sub)->GetKind(), CChildFrame::EDIT);
            EXPECT_EQ(song->IsDataNew(), w == 0 ? 1 : 0) << "the song was replaced";
            // What is left for the next round: an empty song.
            window->GetDocument()->OnCmdMsg(cmd::FileNew, nullptr);
            LetWindowsSettle();
            for (QMdiSubWindow* sub : window->MdiArea()->subWindowList()) {
                if (static_cast<CChildFrame*>(sub)->GetKind() != CChildFrame::TRACK)
                    sub->close();
            }
            Settle();
        }
    }
}

} // namespace
