#pragma once
// The EngineBlock busy byte as the engine and the programs hold it. The play tick holds it for
// its whole run; the engine holds it around every change of what the tick reads: the play list,
// song states and positions, tempo and metronome, the tracks' records and event arrays; a
// program holds it where it reads and changes such a record itself (a tempo step).
//
// A hold is re-entrant on its thread: inner holds only count. What must not run under the byte
// (the songs' procedures, freeing an event block the tick may still be reading, the input
// dispatch lock) is handed to AfterRelease and runs, in order, once the outermost hold of the
// thread has released the byte. Lock order: the input dispatch lock before the busy byte.

#include "records/EngineBlock.h"

#include <functional>

class BusyHold {
public:
    // Takes the byte of the engine's block (nothing when the engine has none).
    BusyHold();
    // Takes the byte for the life of the object, yielding while the tick holds it, and releases
    // it on every way out of the scope. A null block holds nothing.
    explicit BusyHold(EngineBlock* block);
    ~BusyHold();
    BusyHold(const BusyHold&) = delete;
    BusyHold& operator=(const BusyHold&) = delete;

    // One level without a scope, for callers that take and release in two calls; Release on
    // the thread that took.
    static void Take(EngineBlock* block);
    static void Release();

    // True while this thread holds the byte.
    static bool HeldHere();
    // Runs action once this thread's outermost hold has released the byte, or at once when it
    // holds none. owner (may be null) lets Forget drop what belongs to an object going away.
    static void AfterRelease(const void* owner, std::function<void()> action);
    static void Forget(const void* owner);

private:
    bool m_held = false;
};
