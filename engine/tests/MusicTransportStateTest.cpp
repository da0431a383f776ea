// Every transport operation from every state of a song: the state it leaves, where the
// position ends, and the busy byte free afterwards, also when a procedure refuses.

#include "TransportFixture.h"

#include <string>

namespace {

// The enumerators index the name arrays in Name(), so a new or moved one needs the same change
// there.
enum class From { Stopped, Playing, Paused, Recording };
enum class Op { Play, Pause, Stop, SetPosition };

struct StateCase {
    From from;
    Op op;
    BYTE status;   // the status afterwards
    long position; // the position afterwards; -1: where the song had got to
};

// Builds the test name, for example Paused_Stop. GoogleTest takes only letters, digits and
// underscores here, and each name must be unique.
std::string Name(const StateCase& c) {
    static const char* const froms[] = {"Stopped", "Playing", "Paused", "Recording"};
    static const char* const ops[] = {"Play", "Pause", "Stop", "SetPosition"};
    return std::string(froms[int(c.from)]) + "_" + ops[int(c.op)];
}

// Lies between the two notes that SetUp adds at 0 and 2000, so a move there stays inside the song.
constexpr long kTarget = 960;

class MusicTransportStates : public TransportFixture,
                             public ::testing::WithParamInterface<StateCase> {
protected:
    void SetUp() override {
        TransportFixture::SetUp();
        AddNote(0, 10, 60);
        AddNote(2000, 10, 62);
    }

    // Brings the song into `from`; returns the position it got to.
    long Enter(From from) {
        // Paused and Recording are reached through Play as well; 200 ms at 200 ticks a second
        // bring the song to about tick 40.
        if (from != From::Stopped) {
            EXPECT_TRUE(song->Play(0));
            RunTimer(200);
        }
        if (from == From::Paused) {
            EXPECT_TRUE(song->Pause(0, 1));
        }
        // Only the status bit is set, without Record(), so these cases test the transport rules
        // and merge no take.
        if (from == From::Recording)
            song->GetData()->status |= MS_RECORD;
        return song->GetPosition();
    }

    BOOL Apply(Op op) {
        switch (op) {
        case Op::Play:
            return song->Play(1);
        case Op::Pause:
            return song->Pause(1, 1);
        case Op::Stop:
            return song->Stop(1, 1);
        case Op::SetPosition:
            return song->SetPosition(kTarget, 0, 1);
        }
        return FALSE;
    }
};

TEST_P(MusicTransportStates, LeavesTheStateAndFreesTheBusyByte) {
    const StateCase& c = GetParam();
    const long reached = Enter(c.from);
    EXPECT_TRUE(Apply(c.op));
    // The unary plus turns the BYTE into an int, so a failure prints a number and not a character.
    EXPECT_EQ(+Status(), +c.status);
    EXPECT_EQ(song->GetPosition(), c.position < 0 ? reached : c.position);
    EXPECT_FALSE(engine.IsTimerProcess()) << "the busy byte is free";
    EXPECT_EQ(engine.IsPlay(), song->IsPlay()) << "the timer runs exactly while the song plays";
}

TEST_P(MusicTransportStates, RefusingProceduresNeverHoldTheBusyByte) {
    const StateCase& c = GetParam();
    Enter(c.from);
    // Registered after Enter(), so the starting state is reached without refusals and only the
    // operation under test meets them.
    const int refuser = song->RegisterCallback(
        MCB_STATUS | MCB_POSITION,
        [](int, DWORD, void*, MCBPARAM, MCBPARAM, MCBPARAM) -> BOOL { return FALSE; }, nullptr);
    // The result is left unchecked, because a refused operation may fail; what counts is the busy
    // byte and that the song still stops.
    Apply(c.op);
    EXPECT_FALSE(engine.IsTimerProcess()) << "the busy byte is free";
    ASSERT_TRUE(song->UnregisterCallback(refuser));
    EXPECT_TRUE(song->Stop(0, 1)) << "the song can still be stopped";
    EXPECT_EQ(+Status(), +MS_STOPPED);
    EXPECT_EQ(song->GetPosition(), 0);
}

// Four states times four operations. While recording, Play changes nothing, Pause drops MS_RECORD
// and SetPosition leaves the position where it was. A paused song keeps MS_PLAY next to MS_PAUSE.
// From Stopped, -1 stands for the position Enter() returned before playing.
const StateCase kStateCases[] = {
    {From::Stopped, Op::Play, MS_PLAY, -1},
    {From::Stopped, Op::Pause, MS_STOPPED, 0},
    {From::Stopped, Op::Stop, MS_STOPPED, 0},
    {From::Stopped, Op::SetPosition, MS_STOPPED, kTarget},
    {From::Playing, Op::Play, MS_PLAY, -1},
    {From::Playing, Op::Pause, MS_PLAY | MS_PAUSE, -1},
    {From::Playing, Op::Stop, MS_STOPPED, 0},
    {From::Playing, Op::SetPosition, MS_PLAY, kTarget},
    {From::Paused, Op::Play, MS_PLAY, -1},
    {From::Paused, Op::Pause, MS_PLAY | MS_PAUSE, -1},
    {From::Paused, Op::Stop, MS_STOPPED, 0},
    {From::Paused, Op::SetPosition, MS_PLAY | MS_PAUSE, kTarget},
    {From::Recording, Op::Play, MS_PLAY | MS_RECORD, -1},
    {From::Recording, Op::Pause, MS_PLAY | MS_PAUSE, -1},
    {From::Recording, Op::Stop, MS_STOPPED, 0},
    {From::Recording, Op::SetPosition, MS_PLAY | MS_RECORD, -1},
};

INSTANTIATE_TEST_SUITE_P(AllStates, MusicTransportStates, ::testing::ValuesIn(kStateCases),
                         [](const auto& info) { return Name(info.param); });

} // namespace
