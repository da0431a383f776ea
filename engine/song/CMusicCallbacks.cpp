// The song's notification procedures and its play range From..Thru.

#include "seqcore/CMusic.h"

#include "seqcore/CTrack.h"

#include "seqcore/BusyByte.h"

#include <algorithm>
#include <new>

namespace {

// The procedures this thread is inside now, so that a procedure that unregisters itself does
// not wait for its own return.
struct CallingSlot {
    const CMusic* music;
    std::size_t index;
    bool operator==(const CallingSlot&) const = default;
};
// Works as a stack: a procedure that triggers its own notice again appears once per nested call,
// and WaitForCalls counts these entries.
thread_local std::vector<CallingSlot> t_calling;

} // namespace

int CMusic::RegisterCallback(DWORD mask, MusicCallbackProc proc, void* user) {
    std::lock_guard lock(m_callbackMutex);
    for (std::size_t i = 0; i < m_callbacks.size(); ++i) {
        if (!m_callbacks[i].proc) {
            // Free slots are reused and not erased, so a key stays equal to its index. The call
            // count is carried over because a procedure that unregistered itself may still be
            // running in this slot and will lower the count on return.
            m_callbacks[i] = {static_cast<int>(i), mask, proc, user, m_callbacks[i].calls};
            return static_cast<int>(i);
        }
    }
    try {
        const int key = static_cast<int>(m_callbacks.size());
        m_callbacks.push_back({key, mask, proc, user});
        return key;
    } catch (const std::bad_alloc&) {
        // The failure becomes a result here, so that no exception passes through the plug-ins' C
        // entry point.
        return -1;
    }
}

BOOL CMusic::UnregisterCallback(int key) {
    // Freed slots carry the key -1, so a negative key would otherwise match one of them.
    if (key < 0) {
        return FALSE;
    }
    std::unique_lock lock(m_callbackMutex);
    for (std::size_t i = 0; i < m_callbacks.size(); ++i) {
        if (m_callbacks[i].key == key) {
            // Emptied under the mutex before waiting: no new call can start from the slot, and
            // only those already running are left to wait for.
            m_callbacks[i] = {-1, 0, nullptr, nullptr, m_callbacks[i].calls};
            WaitForCalls(lock, i);
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CMusic::DeleteCallbacks() {
    std::unique_lock lock(m_callbackMutex);
    for (std::size_t i = 0; i < m_callbacks.size(); ++i) {
        m_callbacks[i] = {-1, 0, nullptr, nullptr, m_callbacks[i].calls};
        WaitForCalls(lock, i);
    }
    m_callbacks.clear();
    m_callbacks.shrink_to_fit();
    return TRUE;
}

void CMusic::WaitForCalls(std::unique_lock<std::mutex>& lock, std::size_t index) {
    // This thread's own calls cannot end while it waits here, so they are left out. With three
    // calls running and one of them its own, it waits for the other two; a procedure that
    // unregisters itself with no other call running goes on at once.
    const int own =
        static_cast<int>(std::count(t_calling.begin(), t_calling.end(), CallingSlot{this, index}));
    // The wait gives up the mutex, which lets finishing calls lower the count. The list may also
    // be cleared meanwhile, hence the test of the index first.
    m_callbackDone.wait(
        lock, [&] { return index >= m_callbacks.size() || m_callbacks[index].calls <= own; });
}

BOOL CMusic::CallRegisterProcedures(DWORD mask, MCBPARAM p1, MCBPARAM p2, MCBPARAM p3) {
    if (BusyHold::HeldHere()) {
        // Procedures must not run while this thread holds the busy byte, so the call is queued
        // until its release. TRUE then says only that it was queued, not what the procedures
        // answered.
        BusyHold::AfterRelease(this, [=, this] { CallRegisterProcedures(mask, p1, p2, p3); });
        return TRUE;
    }
    // Goes by index and reads the size anew each round, because procedures may be added or removed
    // while the mutex is free.
    for (std::size_t i = 0;; ++i) {
        CallbackSlot slot;
        {
            std::lock_guard lock(m_callbackMutex);
            if (i >= m_callbacks.size()) {
                return TRUE;
            }
            slot = m_callbacks[i];
            if (!(slot.mask & mask) || !slot.proc) {
                continue;
            }
            // Counted under the same lock that copied the slot. An unregistration therefore either
            // empties the slot before it is copied or sees this call and waits for it.
            ++m_callbacks[i].calls;
        }
        t_calling.push_back({this, i});
        // Called from the copy with the mutex free, so the procedure may itself register or
        // unregister. It is given only those notice bits it asked for.
        const BOOL result = slot.proc(slot.key, slot.mask & mask, slot.user, p1, p2, p3);
        t_calling.pop_back();
        {
            std::lock_guard lock(m_callbackMutex);
            // The list may have been cleared during the call, for example by the procedure itself.
            if (i < m_callbacks.size()) {
                --m_callbacks[i].calls;
            }
        }
        m_callbackDone.notify_all();
        // A procedure that returns FALSE ends the round: later ones are not called, and the caller
        // sees the failure, as Load does when it returns -2.
        if (!result) {
            return FALSE;
        }
    }
}

BOOL CMusic::CallPositionChangeProcedures() {
    // The play tick moves the position: both halves are read under one hold of the busy byte,
    // and the procedures run after its release.
    MCBPARAM tick = 0, msec = 0;
    {
        BusyHold hold;
        if (const tagMUSIC* d = GetData()) {
            tick = static_cast<MCBPARAM>(d->tick);
            msec = static_cast<MCBPARAM>(d->msec);
        }
    }
    return CallRegisterProcedures(MCB_POSITION, tick, msec, 0);
}

BOOL CMusic::CallStatusChangeProcedures() {
    const tagMUSIC* d = GetData();
    return CallRegisterProcedures(MCB_STATUS, d ? d->status : 0, 0, 0);
}

BOOL CMusic::CallFromThruChangeProcedures() {
    return CallRegisterProcedures(MCB_FROM_THRU, static_cast<MCBPARAM>(m_from),
                                  static_cast<MCBPARAM>(m_thru), 0);
}

BOOL CMusic::CallDataUpdateProcedures(long hint) {
    return CallRegisterProcedures(MCB_DATA_UPDATE, static_cast<MCBPARAM>(hint), 0, 0);
}

BOOL CMusic::NotifyFromThru(int notify) {
    return notify ? CallFromThruChangeProcedures() : TRUE;
}

BOOL CMusic::SetFrom(long tick, int notify) {
    m_from = tick;
    return NotifyFromThru(notify);
}

BOOL CMusic::SetThru(long tick, int notify) {
    m_thru = tick;
    return NotifyFromThru(notify);
}

// Stores both ends before the single notice, so procedures do not see a new start with an old end.
// The order of the two is not checked.
BOOL CMusic::SetFromThru(long from, long thru, int notify) {
    m_from = from;
    m_thru = thru;
    return NotifyFromThru(notify);
}

BOOL CMusic::UpdateFromThru(int wholeMeasures, int notify) {
    // Starts from the widest opposite values, the song's end and 0, so that the minimum and
    // maximum below close in on the selected events.
    long from = GetTotalTS();
    long thru = 0;
    bool selected = false;
    for (int pos = 0; pos < GetNumTracks(); ++pos) {
        CTrack* track = GetUseTrack(pos);
        if (!track || !track->IsEventSelected()) {
            continue;
        }
        const tagEVENT* events = track->GetEvents(1);
        for (long i = 0; i < track->GetNumEvents(); ++i) {
            if (events[i].flags & EVENT_SELECTED) {
                selected = true;
                from = std::min<long>(from, events[i].tick);
                // Only start ticks count: a note at tick 470 lasting 100 ticks puts the end at
                // 470.
                thru = std::max<long>(thru, events[i].tick);
            }
        }
    }
    if (!selected) {
        from = thru = 0;
    } else if (wholeMeasures) {
        from = MeasureToTick(TickToMeasure(from));
        // Thru is inclusive, so it is the last tick before the next measure. With measures of 480
        // ticks, events from 500 to 1000 give the range 480 to 1439.
        thru = MeasureToTick(TickToMeasure(thru) + 1) - 1;
    }
    return SetFromThru(from, thru, notify);
}
