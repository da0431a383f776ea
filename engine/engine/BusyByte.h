#pragma once
// The EngineBlock busy byte, engine side: the play tick holds it for its whole run; the engine
// takes it around every change of the play list or of a song's state.

#include "records/EngineBlock.h"

#include <thread>

// Takes the byte for the life of the object, yielding while the tick holds it, and releases it
// on every way out of the scope. A null block holds nothing.
class BusyHold {
public:
    explicit BusyHold(EngineBlock* block) : m_block(block) {
        while (m_block && !TryTakeBusy(*m_block)) {
            std::this_thread::yield();
        }
    }
    ~BusyHold() {
        if (m_block) {
            ReleaseBusy(*m_block);
        }
    }
    BusyHold(const BusyHold&) = delete;
    BusyHold& operator=(const BusyHold&) = delete;

private:
    EngineBlock* m_block;
};
