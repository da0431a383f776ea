// The engine's re-entrant hold of the busy byte and what runs once it is released.

#include "seqcore/BusyByte.h"

#include "seqcore/CEngine.h"

#include <cassert>
#include <thread>
#include <utility>
#include <vector>

namespace {

struct Deferred {
    const void* owner;
    std::function<void()> action;
};

// Per thread: the block held, how many holds are open, and what waits for the release. The
// engine is loaded with the program, so its block and depth take the direct way to thread
// storage: holds are taken inside loops over whole tracks.
[[gnu::tls_model("initial-exec")]] thread_local EngineBlock* t_block = nullptr;
[[gnu::tls_model("initial-exec")]] thread_local int t_depth = 0;
thread_local std::vector<Deferred> t_after;

void RunDeferred() {
    // An action may take and release the byte itself; what it defers runs on its own release.
    while (!t_after.empty()) {
        std::vector<Deferred> due;
        due.swap(t_after);
        for (Deferred& item : due) {
            item.action();
        }
    }
}

} // namespace

BusyHold::BusyHold() : BusyHold(GetEngine()->GetEngineBlock()) {}

BusyHold::BusyHold(EngineBlock* block) {
    if (block) {
        Take(block);
        m_held = true;
    }
}

BusyHold::~BusyHold() {
    if (m_held) {
        Release();
    }
}

void BusyHold::Take(EngineBlock* block) {
    if (!block) {
        return;
    }
    if (t_depth > 0) {
        assert(block == t_block);
        ++t_depth;
        return;
    }
    while (!TryTakeBusy(*block)) {
        std::this_thread::yield();
    }
    t_block = block;
    t_depth = 1;
}

void BusyHold::Release() {
    if (t_depth == 0 || --t_depth > 0) {
        return;
    }
    ReleaseBusy(*t_block);
    t_block = nullptr;
    RunDeferred();
}

bool BusyHold::HeldHere() {
    return t_depth > 0;
}

void BusyHold::AfterRelease(const void* owner, std::function<void()> action) {
    if (t_depth == 0) {
        action();
        return;
    }
    t_after.push_back({owner, std::move(action)});
}

void BusyHold::Forget(const void* owner) {
    if (owner) {
        std::erase_if(t_after, [owner](const Deferred& item) { return item.owner == owner; });
    }
}
