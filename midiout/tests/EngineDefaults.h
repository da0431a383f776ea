#pragma once
// A fresh engine block with the defaults the engine writes at its creation: messages and codes,
// a 1 ms timer, 64 bytes a tick, a 100 ms lyric lead and an empty play list.

#include "midiport32/midiport32.h"

inline EngineBlock* InitEngineWithDefaults() {
    EngineBlock* block = _32_InitEngine();
    block->stateMessage = 1024;
    block->eventMessage = 1025;
    block->stopCode = SMN_STOP;
    block->positionCode = SMN_POSITION;
    block->progCode = SMN_PROG;
    block->timerSetting = 1;
    block->resolution = 1;
    block->period = 1;
    block->byteLimit = 64;
    block->missedTicks = 1;
    block->lyricLead = 100;
    block->head.next = &block->tail;
    block->head.previous = &block->head;
    block->tail.next = &block->tail;
    block->tail.previous = &block->head;
    return block;
}
