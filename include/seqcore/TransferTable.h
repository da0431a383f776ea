#pragma once
// The 18 operations of the bridge library. The bridge exports each one twice, as
// "Transfer_16_<name>" and "Transfer_32_<name>"; the engine binds both sets by name and calls
// the set chosen by its bit type.

#include "records/EngineBlock.h"
#include "records/WinTypes.h"
#include "records/tagEVENT.h"

struct TransferTable {
    void* (*GetAddress)(void* backEnd);
    void* (*MemoryAlloc)(DWORD bytes);
    BOOL (*MemoryFree)(void* backEnd);
    HWND (*SetNotifyWindow)(HWND window);
    EngineBlock* (*InitEngine)();
    BOOL (*AddPlayTrack)(tagTRACK* backEnd);
    BOOL (*DeletePlayTrack)(tagTRACK* backEnd);
    BOOL (*Play)();
    BOOL (*Stop)();
    BOOL (*IsOutDeviceOpen)(short device);
    BOOL (*OutDeviceOpen)(short device);
    BOOL (*OutDeviceClose)(short device);
    BOOL (*SendEventMsg)(short device, tagEVENT* event);
    BOOL (*SendSysExMsg)(tagSYSEX* entry);
    BOOL (*SendShortMsg)(short device, DWORD message);
    BOOL (*SendLongMsg)(short device, BYTE* data, DWORD length);
    DWORD (*GetOutDeviceFlags)(short device);
    void (*SetOutDeviceFlags)(short device, DWORD flags);
};

inline constexpr int TRANSFER_OPERATIONS = 18;
