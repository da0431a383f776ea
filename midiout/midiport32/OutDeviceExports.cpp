// The output device operations the engine calls.

#include "Backend.h"

#include "midiport32/midiport32.h"

using namespace midiport32;

namespace {

OutDeviceTable& Devices() {
    return TheBackend().devices;
}

} // namespace

BOOL _32_IsOutDeviceOpen(short device) {
    // With no device table the lambda isn't run and the answer is TRUE, so callers that open a
    // device on demand go on as if it were open. With a table, -2 gives TRUE and an unknown number
    // FALSE.
    return Devices().With(device, [](OutDeviceContext& c) { return c.IsOpen(); });
}

BOOL _32_OutDeviceOpen(short device) {
    return Devices().With(device, [](OutDeviceContext& c) { return c.Open(); });
}

BOOL _32_OutDeviceClose(short device) {
    return Devices().With(device, [](OutDeviceContext& c) { return c.Close(); });
}

BOOL _32_SendShortMsg(short device, DWORD message) {
    return Devices().With(device, [&](OutDeviceContext& c) { return c.SendShort(message); });
}

BOOL _32_SendLongMsg(short device, BYTE* data, DWORD length) {
    // Checked before the lookup, so a null buffer fails even where a device operation would
    // succeed for want of devices.
    if (data == nullptr) {
        return FALSE;
    }
    return Devices().With(device, [&](OutDeviceContext& c) { return c.SendLong(data, length); });
}

BOOL _32_SendEventMsg(short device, tagEVENT* event) {
    if (event == nullptr) {
        return FALSE;
    }
    const DWORD message = event->msg;
    return _32_SendShortMsg(device, message);
}

BOOL _32_SendSysExMsg(tagSYSEX* entry) {
    if (entry == nullptr) {
        return FALSE;
    }
    return _32_SendLongMsg(entry->device, entry->data, entry->size);
}

DWORD _32_GetDeviceFlags(short device) {
    // Uses Find instead of With, whose true for a missing table or the null device would read here
    // as flag bit 1.
    OutDeviceContext* context = Devices().Find(device);
    return context != nullptr ? context->Flags() : 0;
}

void _32_SetDeviceFlags(short device, DWORD flags) {
    // A number without a context is ignored, so the flags are lost rather than kept for a later
    // table.
    if (OutDeviceContext* context = Devices().Find(device)) {
        context->SetFlags(flags);
    }
}
