#pragma once
// The MIDI output back end: the engine block shared with the engine, the output devices with
// their scheduled note-offs, and the play timer. The engine reaches these through the bridge
// library; all of them may be called from the engine's thread while the timer runs.

#include "records/EngineBlock.h"
#include "records/WinTypes.h"
#include "records/tagEVENT.h"

extern "C" {

// Engine block and memory.
EngineBlock* _32_InitEngine();
HWND _32_SetNotifyWindow(HWND window);
void* _32_MemoryAlloc(DWORD bytes);
BOOL _32_MemoryFree(void* memory);
void* _32_GetAddress(void* address);

// Play list.
BOOL _32_AddPlayTrack(tagTRACK* track);
BOOL _32_DeletePlayTrack(tagTRACK* track);

// Play timer.
BOOL _32_Play();
BOOL _32_Stop();

// Output devices: -1 the mapper (the software synthesizer), 0..n-1 the system's devices,
// -2 the null device.
BOOL _32_IsOutDeviceOpen(short device);
BOOL _32_OutDeviceOpen(short device);
BOOL _32_OutDeviceClose(short device);
BOOL _32_SendEventMsg(short device, tagEVENT* event);
BOOL _32_SendSysExMsg(tagSYSEX* entry);
BOOL _32_SendShortMsg(short device, DWORD message);
BOOL _32_SendLongMsg(short device, BYTE* data, DWORD length);
DWORD _32_GetDeviceFlags(short device);
void _32_SetDeviceFlags(short device, DWORD flags);
}

// Device flag: a note-on on a sounding key extends that note instead of striking a second one.
inline constexpr DWORD DEVICE_RETRIGGER = 0x1;
