/* A bridge library for the engine's binding tests: all 36 names with trivial bodies, or all but
 * "Transfer_32_SendLongMsg" when built with LEAVE_OUT_SEND_LONG. It owns a zeroed block in
 * place of the back end's, hands out heap memory and accepts every device call. */

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

/* Zeroed by the language before the first call, and a single block of 65536 bytes for the whole
   library, so the 16 and 32 names both work on it. */
static unsigned char g_block[1 << 16];
static void* g_notify;

static void* GetAddress(void* p) {
    /* The address comes back unchanged, so a pointer from MemoryAlloc can be used as it is. */
    return p;
}
static void* MemoryAlloc(uint32_t bytes) {
    /* A request for 0 bytes becomes 1, so that null can only mean that memory ran out; calloc
       hands the block over zeroed. */
    return calloc(1, bytes ? bytes : 1);
}
static int MemoryFree(void* p) {
    /* A null pointer also counts as freed, since free ignores it. */
    free(p);
    return 1;
}
static void* SetNotifyWindow(void* w) {
    /* The old window is read before it is overwritten; the first call returns null. */
    void* old = g_notify;
    g_notify = w;
    return old;
}
static void* InitEngine(void) {
    /* A second call returns the same address and wipes what was written there since the first. */
    memset(g_block, 0, sizeof g_block);
    return g_block;
}
static int Track(void* t) {
    /* The track is neither read nor kept; only a null pointer is refused, for adding and deleting
       alike. */
    return t != 0;
}
static int Timer(void) {
    return 1;
}
static int Device(short d) {
    (void)d;
    return 1;
}
static int SendEvent(short d, void* e) {
    (void)d;
    return e != 0;
}
static int SendSysEx(void* e) {
    return e != 0;
}
static int SendShort(short d, uint32_t m) {
    (void)d;
    (void)m;
    return 1;
}
static int SendLong(short d, unsigned char* p, uint32_t n) {
    (void)d;
    (void)n;
    /* The length plays no part: a message of 0 bytes passes as long as its pointer is not null. */
    return p != 0;
}
static uint32_t GetFlags(short d) {
    (void)d;
    return 0;
}
static void SetFlags(short d, uint32_t f) {
    (void)d;
    (void)f;
}

/* Defines two functions with one body, so BOTH(int, Play, (void), return Timer()) gives
   Transfer_16_Play and Transfer_32_Play. A body must keep its commas inside parentheses, or the
   preprocessor takes them for further arguments. */
#define BOTH(ret, name, params, body)                                                              \
    ret Transfer_16_##name params {                                                                \
        body;                                                                                      \
    }                                                                                              \
    ret Transfer_32_##name params {                                                                \
        body;                                                                                      \
    }

BOTH(void*, GetAddress, (void* p), return GetAddress(p))
BOTH(void*, MemoryAlloc, (uint32_t n), return MemoryAlloc(n))
BOTH(int, MemoryFree, (void* p), return MemoryFree(p))
BOTH(void*, SetNotifyWindow, (void* w), return SetNotifyWindow(w))
BOTH(void*, InitEngine, (void), return InitEngine())
BOTH(int, AddPlayTrack, (void* t), return Track(t))
BOTH(int, DeletePlayTrack, (void* t), return Track(t))
BOTH(int, Play, (void), return Timer())
BOTH(int, Stop, (void), return Timer())
BOTH(int, IsOutDeviceOpen, (short d), return Device(d))
BOTH(int, OutDeviceOpen, (short d), return Device(d))
BOTH(int, OutDeviceClose, (short d), return Device(d))
BOTH(int, SendEventMsg, (short d, void* e), return SendEvent(d, e))
BOTH(int, SendSysExMsg, (void* e), return SendSysEx(e))
BOTH(int, SendShortMsg, (short d, uint32_t m), return SendShort(d, m))
BOTH(uint32_t, GetOutDeviceFlags, (short d), return GetFlags(d))
BOTH(void, SetOutDeviceFlags, (short d, uint32_t f), SetFlags(d, f))

int Transfer_16_SendLongMsg(short d, unsigned char* p, uint32_t n) {
    return SendLong(d, p, n);
}
#ifndef LEAVE_OUT_SEND_LONG
/* Written out because BOTH cannot drop one name of a pair: 17 uses of BOTH give 34 names, and this
   pair makes 36. */
int Transfer_32_SendLongMsg(short d, unsigned char* p, uint32_t n) {
    return SendLong(d, p, n);
}
#endif
