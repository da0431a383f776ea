#pragma once
// The EngineBlock busy byte, engine side: the play tick holds it for its whole run; the engine
// takes it around every change of the play list or of a song's state.

#include "records/EngineBlock.h"

#include <atomic>
#include <thread>

// Takes the byte for the life of the object, yielding while the tick holds it, and releases it
// on every way out of the scope. A null block holds nothing.
class BusyHold {
public:
    explicit BusyHold(EngineBlock* block) : m_block(block) {
        if (!m_block) {
            return;
        }
        std::atomic_ref<std::uint8_t> busy(m_block->busy);
        while (busy.exchange(1, std::memory_order_acquire) != 0) {
            std::this_thread::yield();
        }
    }
    ~BusyHold() {
        if (m_block) {
            std::atomic_ref<std::uint8_t>(m_block->busy).store(0, std::memory_order_release);
        }
    }
    BusyHold(const BusyHold&) = delete;
    BusyHold& operator=(const BusyHold&) = delete;

private:
    EngineBlock* m_block;
};
