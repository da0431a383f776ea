#pragma once
// The messages a song keeps while it records, in arrival order, each with the song's position
// when it arrived. The MIDI-input thread appends; the user-interface thread opens the chain and
// takes it whole when recording ends. A short lock guards every step, so a message is either
// in the taken chain or was refused because the chain was closed: none is lost half-linked.

#include "records/WinTypes.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

struct RecordedMessage {
    enum Kind : BYTE { SHORT = 0, LONG = 1 };
    Kind kind = SHORT;
    DWORD message = 0;            // a short message
    std::unique_ptr<BYTE[]> data; // a private copy of system-exclusive bytes
    DWORD length = 0;
    long msec = 0; // the song's position when it arrived
    long tick = 0;
};

using RecordedMessages = std::deque<RecordedMessage>;

class RecordChain {
public:
    // Starts an empty chain; false when one is already open.
    bool Open();
    bool IsOpen() const { return m_open.load(std::memory_order_acquire); }
    // Appends while the chain is open; false (and nothing kept) once it is closed.
    bool Append(RecordedMessage message);
    // Closes the chain and hands over what it holds; nothing is appended afterwards.
    RecordedMessages Close();

private:
    mutable std::mutex m_mutex;
    std::atomic<bool> m_open{false};
    RecordedMessages m_messages; // guarded by m_mutex
};
