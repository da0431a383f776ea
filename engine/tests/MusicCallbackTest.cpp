// A song's notification procedures: keys, masks, walk order, changes during a walk, and the
// play range.

#include "seqcore/CMusic.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// One call as Record saw it. The third parameter is not kept, so a test that needs it has to
// extend both this struct and Record.
struct Call {
    int key;
    DWORD mask;
    long p1;
    long p2;
};

// Records each call in the vector given as user value.
BOOL Record(int key, DWORD mask, void* user, MCBPARAM p1, MCBPARAM p2, MCBPARAM) {
    // The user value is cast without a check, so Record may only be registered with the address of
    // a vector of Call. That vector must live as long as the registration can be called. The
    // parameters become signed longs so that negative hints compare as written.
    static_cast<std::vector<Call>*>(user)->push_back(
        {key, mask, static_cast<long>(p1), static_cast<long>(p2)});
    return TRUE;
}

// Answers FALSE, which ends a walk. It ignores the user value, so it can be registered with
// nullptr.
BOOL Refuse(int, DWORD, void*, MCBPARAM, MCBPARAM, MCBPARAM) {
    return FALSE;
}

std::vector<int> Keys(const std::vector<Call>& calls) {
    std::vector<int> keys;
    for (const Call& c : calls) {
        keys.push_back(c.key);
    }
    return keys;
}

} // namespace

TEST(MusicCallbacks, FreedSlotIsReusedAndWalkFollowsSlotOrder) {
    CMusic song;
    std::vector<Call> calls;
    EXPECT_EQ(song.RegisterCallback(MCB_STATUS, Record, &calls), 0);
    EXPECT_EQ(song.RegisterCallback(MCB_STATUS, Record, &calls), 1);
    EXPECT_EQ(song.RegisterCallback(MCB_STATUS, Record, &calls), 2);
    EXPECT_TRUE(song.UnregisterCallback(1));
    // Key 1 was freed just above, so it is handed out again instead of 3.
    EXPECT_EQ(song.RegisterCallback(MCB_STATUS, Record, &calls), 1);

    EXPECT_TRUE(song.CallStatusChangeProcedures());
    // Key 1 was registered last but is called second: the order comes from the slot, not from the
    // time of registration.
    EXPECT_EQ(Keys(calls), (std::vector<int>{0, 1, 2}));
}

TEST(MusicCallbacks, UnknownOrFreedKeysAreRefused) {
    CMusic song;
    std::vector<Call> calls;
    const int key = song.RegisterCallback(MCB_STATUS, Record, &calls);
    EXPECT_FALSE(song.UnregisterCallback(7));
    EXPECT_FALSE(song.UnregisterCallback(-1));
    EXPECT_TRUE(song.UnregisterCallback(key));
    // A key is good for one removal; freeing it again must report failure, just as a key never
    // given out does.
    EXPECT_FALSE(song.UnregisterCallback(key));
}

TEST(MusicCallbacks, ProcedureReceivesOnlyTheBitsItSharesWithTheChange) {
    CMusic song;
    std::vector<Call> both, data;
    song.RegisterCallback(MCB_POSITION | MCB_STATUS, Record, &both);
    song.RegisterCallback(MCB_DATA_UPDATE, Record, &data);

    song.CallPositionChangeProcedures();
    // This change carries two bits. The first procedure shares only MCB_STATUS with it and the
    // second only MCB_DATA_UPDATE, so each sees one bit and neither sees the whole mask.
    song.CallRegisterProcedures(MCB_STATUS | MCB_DATA_UPDATE, 4, 0, 0);

    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0].mask, DWORD{MCB_POSITION});
    EXPECT_EQ(both[1].mask, DWORD{MCB_STATUS});
    // One call, not two: the position change shares no bit with this procedure and passes it by.
    ASSERT_EQ(data.size(), 1u);
    EXPECT_EQ(data[0].mask, DWORD{MCB_DATA_UPDATE});
}

TEST(MusicCallbacks, NegativeHintsArriveUnchanged) {
    CMusic song;
    std::vector<Call> calls;
    song.RegisterCallback(MCB_DATA_UPDATE, Record, &calls);
    for (long hint : {-1L, -3L, -6L, 0L, 255L}) {
        song.CallDataUpdateProcedures(hint);
    }
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].p1, -1);
    EXPECT_EQ(calls[1].p1, -3);
    EXPECT_EQ(calls[2].p1, -6);
    EXPECT_EQ(calls[4].p1, 255);
}

TEST(MusicCallbacks, RefusalStopsTheRestOfThatWalkOnly) {
    CMusic song;
    std::vector<Call> first, last;
    song.RegisterCallback(MCB_STATUS, Record, &first);
    const int refuser = song.RegisterCallback(MCB_STATUS, Refuse, nullptr);
    song.RegisterCallback(MCB_STATUS, Record, &last);

    // The walk calls key 0, then the refuser at key 1, and ends there. The refusal also becomes
    // the result of the whole call.
    EXPECT_FALSE(song.CallStatusChangeProcedures());
    EXPECT_EQ(first.size(), 1u);
    EXPECT_TRUE(last.empty());

    song.UnregisterCallback(refuser);
    EXPECT_TRUE(song.CallStatusChangeProcedures());
    // The first procedure has now been called in both walks, the last one only in the second, so
    // the refusal left no lasting mark on the list.
    EXPECT_EQ(first.size(), 2u);
    EXPECT_EQ(last.size(), 1u);
}

namespace {

// A procedure that changes the list it is being called from.
struct Mutator {
    CMusic* song = nullptr;
    // Key to unregister on each call; a negative value means none.
    int removeKey = -1;
    bool addOnce = false;
    // Filled by the procedures that Mutate registers, apart from the victim's vector, so the test
    // can tell who was called.
    std::vector<Call> added;
    int calls = 0;
};

BOOL Mutate(int, DWORD, void* user, MCBPARAM, MCBPARAM, MCBPARAM) {
    auto* m = static_cast<Mutator*>(user);
    ++m->calls;
    if (m->removeKey >= 0) {
        m->song->UnregisterCallback(m->removeKey);
    }
    if (m->addOnce) {
        // Cleared first, so a later call does not add another 64 procedures.
        m->addOnce = false;
        // Enough slots to make the list reallocate under the walk.
        for (int i = 0; i < 64; ++i) {
            m->song->RegisterCallback(MCB_STATUS, Record, &m->added);
        }
    }
    // TRUE lets the walk go on to the slots that were just added.
    return TRUE;
}

} // namespace

TEST(MusicCallbacks, ListChangedDuringAWalk) {
    CMusic song;
    Mutator m;
    m.song = &song;
    std::vector<Call> victim;
    song.RegisterCallback(MCB_STATUS, Mutate, &m);
    // The mutator holds key 0 and the victim key 1, so the removal happens before the walk reaches
    // the victim. Registered the other way round, the victim would be called first. The first
    // procedure added then takes over the freed key 1, and the other 63 follow it.
    m.removeKey = song.RegisterCallback(MCB_STATUS, Record, &victim);
    m.addOnce = true;

    EXPECT_TRUE(song.CallStatusChangeProcedures());
    EXPECT_TRUE(victim.empty()) << "a slot freed during the walk is skipped";
    EXPECT_EQ(m.added.size(), 64u) << "slots appended during the walk are called in it";
    // The walk must carry on from its place after the list moves; starting again would call the
    // mutator twice.
    EXPECT_EQ(m.calls, 1);
}

// One thread walks the list without pause while this one grows, empties and refills it. The
// vectors need no lock because the walks carry only MCB_MIDI_INPUT: they never match the
// MCB_STATUS procedures that would write to the other vector.
TEST(MusicCallbacks, WalkOnAnotherThreadWhileTheListChanges) {
    CMusic song;
    std::vector<Call> sink; // touched only by the walking thread's procedure
    song.RegisterCallback(MCB_MIDI_INPUT, Record, &sink);
    std::atomic<bool> done{false};
    std::thread input([&] {
        while (!done.load()) {
            song.CallRegisterProcedures(MCB_MIDI_INPUT, 1, 0x90, 0);
        }
    });
    std::vector<Call> other;
    // Growing the list makes it move in memory several times under the walks.
    for (int round = 0; round < 4; ++round) {
        std::vector<int> keys;
        for (int i = 0; i < 4000; ++i) {
            keys.push_back(song.RegisterCallback(MCB_STATUS, Record, &other));
        }
        for (int key : keys) {
            song.UnregisterCallback(key);
        }
        // This also removes the input procedure, so it is registered again below; without that,
        // later rounds would walk with nothing to call.
        song.DeleteCallbacks();
        song.RegisterCallback(MCB_MIDI_INPUT, Record, &sink);
    }
    done = true;
    // The thread uses the song, the flag and the sink, so it must end before the sink is read and
    // before these locals go away.
    input.join();
    EXPECT_TRUE(other.empty());
    EXPECT_FALSE(sink.empty());
}

TEST(MusicPlayRange, SettersStoreAndNotifyOnlyWhenAsked) {
    CMusic song;
    std::vector<Call> calls;
    song.RegisterCallback(MCB_FROM_THRU, Record, &calls);

    // The last argument asks for the notification. With 0 the range is stored and no procedure
    // runs.
    EXPECT_TRUE(song.SetFromThru(120, 479, 0));
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(song.SetFrom(240, 1));
    EXPECT_TRUE(song.SetThru(960, 1));
    EXPECT_EQ(song.GetFrom(), 240);
    EXPECT_EQ(song.GetThru(), 960);
    ASSERT_EQ(calls.size(), 2u);
    // Setting one end still reports both: the call made by SetThru carries the 240 stored before
    // it along with the new 960.
    EXPECT_EQ(calls[1].p1, 240);
    EXPECT_EQ(calls[1].p2, 960);

    song.RegisterCallback(MCB_FROM_THRU, Refuse, nullptr);
    EXPECT_FALSE(song.SetFromThru(0, 0, 1)) << "the procedures' result is the setter's";
    // The refusal does not undo the change: the new range is stored all the same.
    EXPECT_EQ(song.GetThru(), 0);
}
