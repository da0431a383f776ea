// A new edit window shows the song at first sight: the piano roll scrolled to the active track's
// notes, the score tall enough for one whole system of its staves.

#include "RealPanesFixture.h"

#include "editors/controller/CControllerView.h"
#include "editors/pianoroll/CPRollView.h"
#include "editors/score/CStaffView.h"
#include "editwindow/CChildFrame.h"
#include "grid/CEListView.h"

#include <QApplication>
#include <QScrollBar>

#include <array>
#include <utility>

namespace {

class EditWindowOpening : public RealPanesFixture {
protected:
    void SetUp() override {
        SongWindowFixture::SetUp();
        StartWithRealPanes(12);
        // Tall enough that a whole system of the melody, the grand staff and the bass fits
        // beside a quarter for the piano roll and an eighth for the controllers.
        window->resize(1280, 1300);
        window->show();
    }

    CChildFrame* Open(ChildTemplate from) {
        CChildFrame* child = window->OpenChildWindow(from);
        EXPECT_NE(child, nullptr);
        if (child == nullptr)
            return nullptr;
        child->showNormal();
        // The edit tool bar gives the panes their track once the window runs.
        for (int pass = 0; pass < 3; ++pass)
            QApplication::processEvents();
        return child;
    }
};

// The lowest and highest key of a track's notes that sound between two ticks; {128, -1} for none.
std::pair<int, int> KeyRange(CMusic* song, int number, long from, long thru) {
    std::pair<int, int> range{128, -1};
    CTrack* track = song->GetTrack(short(number));
    for (long i = 0; track != nullptr && i < track->GetNumEvents(); ++i) {
        const tagEVENT* e = track->GetEvent(DWORD(i), 1);
        if (!CTrack::IsNote(*e) || e->tick > thru || e->tick + e->duration < from)
            continue;
        const int key = int((e->msg >> 8) & 0x7F);
        range = {std::min(range.first, key), std::max(range.second, key)};
    }
    return range;
}

TEST_F(EditWindowOpening, ThePianoRollShowsTheActiveTracksNotes) {
    const struct {
        int track;
        const char* what;
    } cases[] = {
        {0, "a melody reaching above the middle rows"},
        {1, "chords around the middle C"},
        {2, "a bass line below the middle rows"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(song->SetActiveTrack(c.track));
        for (ChildTemplate from : {ChildTemplate::EDIT_WINDOW, ChildTemplate::PIANO_ROLL_WINDOW}) {
            CChildFrame* child = Open(from);
            ASSERT_NE(child, nullptr);
            auto* roll = dynamic_cast<CPRollView*>(child->GetEditPanes().pianoRoll);
            ASSERT_NE(roll, nullptr);
            ASSERT_EQ(roll->m_currentTrack, c.track) << c.what;
            ASSERT_GT(roll->m_visibleRows, 12) << c.what;
            const auto [low, high] =
                KeyRange(song, c.track, roll->GetStartTick(), roll->GetLastVisibleTick());
            ASSERT_GE(high, 0) << c.what;
            EXPECT_LE(high, roll->m_topKey) << c.what;
            EXPECT_GT(low, roll->m_topKey - roll->m_visibleRows) << c.what;
            // The middle of the keyboard stays where it already shows the notes.
            const int middle = 127 - (128 - roll->m_visibleRows) / 2;
            if (high <= middle && low > middle - roll->m_visibleRows) {
                EXPECT_EQ(roll->m_topKey, middle) << c.what;
            }
            EXPECT_EQ(roll->KeyScrollBar()->value(), 127 - roll->m_topKey) << c.what;
            child->close();
            Settle();
        }
    }
}

TEST_F(EditWindowOpening, TheScoreIsTallEnoughForOneWholeSystem) {
    CChildFrame* child = Open(ChildTemplate::EDIT_WINDOW);
    ASSERT_NE(child, nullptr);
    auto* staff = dynamic_cast<CStaffView*>(child->GetEditPanes().staff);
    ASSERT_NE(staff, nullptr);
    const int whole = staff->WholeSystemHeight();
    const int client = child->OuterSplitter().height();
    // The melody, the grand staff of chords and the bass do not fit in the score's usual share.
    ASSERT_GT(whole, int(float(client) * 0.3f));
    EXPECT_GE(staff->height(), whole);
    // The piano roll keeps a quarter of the window.
    EXPECT_GE(child->GetEditPanes().pianoRoll->Widget()->height(), client / 4 - 1);
}

} // namespace
