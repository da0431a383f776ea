// The scope every edit runs in: the busy byte held while the events change, one undo step, and
// the step and the notice only once the byte is free.

#include "dialogs/tests/EngineEditFixture.h"

#include "edits/SongEditScope.h"

#include "seqcore/CMusicBackupData.h"
#include "seqcore/MusicCallback.h"

namespace {

// Keeps one track of three notes and listens to the song's data notices. Each notice is stored
// with the state of the busy byte and the undo stack at that very moment, since the order of
// release, push and notice can't be seen afterwards.
class SongEditScopeTest : public EngineEditFixture {
protected:
    void SetUp() override {
        EngineEditFixture::SetUp();
        track = TrackOf(1, {Note(0, 60, 100, 10), Note(10, 62, 90, 10), Note(20, 64, 80, 10)});
        key = song->RegisterCallback(MCB_DATA_UPDATE, Heard, this);
        ASSERT_GE(key, 0);
    }
    void TearDown() override {
        // The registration holds a pointer to this fixture, so it ends before the fixture is taken
        // down.
        song->UnregisterCallback(key);
        EngineEditFixture::TearDown();
    }

    // What a view sees when it is told of the edit.
    static BOOL Heard(int, DWORD, void* user, MCBPARAM hint, MCBPARAM, MCBPARAM) {
        auto* self = static_cast<SongEditScopeTest*>(user);
        self->notices.push_back(
            {long(hint), self->engine().IsTimerProcess() != 0, self->song->GetUndoStackTop()});
        return TRUE;
    }
    CEngine& engine() { return *GetEngine(); }

    // Raises every note's velocity by 1 in a scope; the velocities the edit saw under the byte.
    void RaiseVelocities(SongEditScope& edit) {
        // The track is recorded before its events change, so that undo has the old ones to put
        // back.
        ASSERT_TRUE(edit.KeepTrack(track, 54));
        EXPECT_TRUE(engine().IsTimerProcess()) << "the byte is held while the events change";
        EXPECT_TRUE(edit.EachEvent(track, [](tagEVENT& e, long) {
            // Velocity is the third byte of the message, so this adds exactly 1 to it. The notes
            // start at 100, 90 and 80, far enough below 127 that nothing overflows.
            e.msg += 1u << 16;
            return true;
        }));
    }

    struct Notice {
        long hint;
        bool busy;
        int undoTop;
    };
    CTrack* track = nullptr;
    int key = -1;
    std::vector<Notice> notices;
};

TEST_F(SongEditScopeTest, PushesOneStepAndTellsTheViewsOnceTheByteIsFree) {
    const std::uint64_t before = Digest();
    const int top = song->GetUndoStackTop();
    {
        SongEditScope edit(song);
        RaiseVelocities(edit);
        EXPECT_TRUE(edit.EditEvent(track, 2, [](tagEVENT& e) { e.duration = 40; }));
        // Events count from 0, so three notes end at index 2. For index 3 the edit must report
        // false without calling the function.
        EXPECT_FALSE(edit.EditEvent(track, 3, [](tagEVENT&) { FAIL() << "no such event"; }));
        edit.Notify(1);
        // The scope still ends after this explicit finish. The checks below for one step and one
        // notice also show that leaving it does not finish twice.
        EXPECT_TRUE(edit.Finish());
    }
    EXPECT_FALSE(engine().IsTimerProcess());
    // Velocity 100 became 101, which is 0x65, and with key 60 (0x3C) gives 0x653C90.
    EXPECT_EQ(Events(track),
              (std::vector<std::pair<long, DWORD>>{{0, 0x653C90}, {10, 0x5B3E90}, {20, 0x514090}}));
    EXPECT_EQ(track->GetEvent(2, 1)->duration, 40);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].hint, 1);
    EXPECT_FALSE(notices[0].busy) << "the notice comes after the release";
    EXPECT_EQ(notices[0].undoTop, top + 1) << "and after the step was pushed";
    ASSERT_GE(song->Undo(nullptr), 0);
    EXPECT_EQ(Digest(), before);
}

TEST_F(SongEditScopeTest, LeavingTheScopeFinishesTheEdit) {
    const int top = song->GetUndoStackTop();
    {
        SongEditScope edit(song);
        RaiseVelocities(edit);
    }
    EXPECT_FALSE(engine().IsTimerProcess());
    EXPECT_EQ(song->GetUndoStackTop(), top + 1);
    EXPECT_TRUE(notices.empty()) << "no notice was asked for";
}

TEST_F(SongEditScopeTest, AnEditWithoutRecordsPushesNothing) {
    const int top = song->GetUndoStackTop();
    {
        SongEditScope edit(song);
        CMusicBackupData* record = edit.NewRecord(54);
        ASSERT_NE(record, nullptr);
        // The record was made but never kept, so dropping it leaves the scope without records. The
        // notice asked for still has to arrive.
        SongEditScope::Drop(record);
        EXPECT_FALSE(edit.HasRecords());
        edit.Notify(-1);
    }
    EXPECT_EQ(song->GetUndoStackTop(), top);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].hint, -1);
}

TEST_F(SongEditScopeTest, APreviewIsHandedOverAndTakenBack) {
    const std::uint64_t before = Digest();
    const int top = song->GetUndoStackTop();
    CMusicBackupData* preview = nullptr;
    {
        SongEditScope edit(song);
        CMusicBackupData* record = edit.NewPreviewRecord();
        // Packed before the events change, as the record must hold the old track.
        ASSERT_TRUE(record->PackChangeTrack(track));
        edit.Keep(record);
        edit.EachEvent(track, [](tagEVENT& e, long) {
            e.msg += 1u << 16;
            return true;
        });
        // Taking the chain leaves the scope nothing to push when it ends, and the chain now
        // belongs to the test, which deletes it after the undo.
        preview = edit.TakeChain();
    }
    EXPECT_FALSE(engine().IsTimerProcess());
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(song->GetUndoStackTop(), top) << "a preview is no undo step";
    EXPECT_NE(Digest(), before);
    ASSERT_TRUE(song->UndoAction(preview, nullptr, nullptr));
    delete preview;
    EXPECT_EQ(Digest(), before);
}

} // namespace
