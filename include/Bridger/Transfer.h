#pragma once
// The transfer library's operations as the engine binds them: each is exported twice, as
// "Transfer_16_" and "Transfer_32_" followed by the operation's name, with these types.

#include "records/EngineBlock.h"
#include "records/WinTypes.h"
#include "records/tagEVENT.h"

using TransferGetAddress = void* (*)(void* address);
using TransferMemoryAlloc = void* (*)(DWORD bytes);
using TransferMemoryFree = BOOL (*)(void* memory);
using TransferSetNotifyWindow = HWND (*)(HWND window);
using TransferInitEngine = EngineBlock* (*)();
using TransferAddPlayTrack = BOOL (*)(tagTRACK* track);
using TransferDeletePlayTrack = BOOL (*)(tagTRACK* track);
using TransferPlay = BOOL (*)();
using TransferStop = BOOL (*)();
using TransferIsOutDeviceOpen = BOOL (*)(short device);
using TransferOutDeviceOpen = BOOL (*)(short device);
using TransferOutDeviceClose = BOOL (*)(short device);
using TransferSendEventMsg = BOOL (*)(short device, tagEVENT* event);
using TransferSendSysExMsg = BOOL (*)(tagSYSEX* entry);
using TransferSendShortMsg = BOOL (*)(short device, DWORD message);
using TransferSendLongMsg = BOOL (*)(short device, BYTE* data, DWORD length);
using TransferGetOutDeviceFlags = DWORD (*)(short device);
using TransferSetOutDeviceFlags = void (*)(short device, DWORD flags);

// The operations' names in binding order, without their prefix.
inline constexpr const char* TRANSFER_OPERATIONS[] = {
    "GetAddress",
    "MemoryAlloc",
    "MemoryFree",
    "SetNotifyWindow",
    "InitEngine",
    "AddPlayTrack",
    "DeletePlayTrack",
    "Play",
    "Stop",
    "IsOutDeviceOpen",
    "OutDeviceOpen",
    "OutDeviceClose",
    "SendEventMsg",
    "SendSysExMsg",
    "SendShortMsg",
    "SendLongMsg",
    "GetOutDeviceFlags",
    "SetOutDeviceFlags",
};
inline constexpr const char* TRANSFER_16_PREFIX = "Transfer_16_";
inline constexpr const char* TRANSFER_32_PREFIX = "Transfer_32_";
// The transfer library's file in the program folder.
inline constexpr const char* TRANSFER_LIBRARY = "libBridger.so";
