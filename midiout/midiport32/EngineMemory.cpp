// The engine block and the memory the back end hands out to the engine.

#include "Backend.h"

#include "midiport32/midiport32.h"

#include "platform/LargeBlock.h"

#include <cstring>

using namespace midiport32;

EngineBlock* _32_InitEngine() {
    Backend& backend = TheBackend();
    _32_Stop();
    std::memset(static_cast<void*>(&backend.block), 0, sizeof backend.block);
    backend.notifyWindow = nullptr;
    backend.devices.Build(platform::MidiOutDevices(), backend.block);
    return &backend.block;
}

HWND _32_SetNotifyWindow(HWND window) {
    Backend& backend = TheBackend();
    HWND previous = backend.notifyWindow.exchange(window);
    backend.block.notifyWindow = window;
    return previous;
}

// Event arrays of long tracks are the large blocks: on huge pages where the system has them, and
// the arrays a song's load makes are carved together from the arena it uses.
void* _32_MemoryAlloc(DWORD bytes) {
    return bytes == 0 ? nullptr : platform::AllocateArray(bytes);
}

BOOL _32_MemoryFree(void* memory) {
    if (memory == nullptr) {
        return FALSE;
    }
    platform::FreeBlock(memory);
    return TRUE;
}

void* _32_GetAddress(void* address) {
    return address;
}
