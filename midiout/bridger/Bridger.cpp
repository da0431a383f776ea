// The transfer library: two export sets of the same 18 operations, each name of a pair the same
// function, forwarding to the output back end. It holds no state of its own.

#include "Bridger/Transfer.h"
#include "midiport32/midiport32.h"

// Defines Transfer_32_<op> forwarding to <target>, and Transfer_16_<op> as another name of it.
#define TRANSFER(result, op, target, params, args)                                                 \
    extern "C" __attribute__((visibility("default"))) result Transfer_32_##op params {             \
        return target args;                                                                        \
    }                                                                                              \
    extern "C" __attribute__((visibility("default"))) result Transfer_16_##op params               \
        __attribute__((alias("Transfer_32_" #op)));

TRANSFER(void*, GetAddress, _32_GetAddress, (void* address), (address))
TRANSFER(void*, MemoryAlloc, _32_MemoryAlloc, (DWORD bytes), (bytes))
TRANSFER(BOOL, MemoryFree, _32_MemoryFree, (void* memory), (memory))
TRANSFER(HWND, SetNotifyWindow, _32_SetNotifyWindow, (HWND window), (window))
TRANSFER(EngineBlock*, InitEngine, _32_InitEngine, (), ())
TRANSFER(BOOL, AddPlayTrack, _32_AddPlayTrack, (tagTRACK * track), (track))
TRANSFER(BOOL, DeletePlayTrack, _32_DeletePlayTrack, (tagTRACK * track), (track))
TRANSFER(BOOL, Play, _32_Play, (), ())
TRANSFER(BOOL, Stop, _32_Stop, (), ())
TRANSFER(BOOL, IsOutDeviceOpen, _32_IsOutDeviceOpen, (short device), (device))
TRANSFER(BOOL, OutDeviceOpen, _32_OutDeviceOpen, (short device), (device))
TRANSFER(BOOL, OutDeviceClose, _32_OutDeviceClose, (short device), (device))
TRANSFER(BOOL, SendEventMsg, _32_SendEventMsg, (short device, tagEVENT* event), (device, event))
TRANSFER(BOOL, SendSysExMsg, _32_SendSysExMsg, (tagSYSEX * entry), (entry))
TRANSFER(BOOL, SendShortMsg, _32_SendShortMsg, (short device, DWORD message), (device, message))
TRANSFER(BOOL, SendLongMsg, _32_SendLongMsg, (short device, BYTE* data, DWORD length),
         (device, data, length))
TRANSFER(DWORD, GetOutDeviceFlags, _32_GetDeviceFlags, (short device), (device))
TRANSFER(void, SetOutDeviceFlags, _32_SetDeviceFlags, (short device, DWORD flags), (device, flags))
