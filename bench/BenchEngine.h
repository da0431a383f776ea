#pragma once
// The engine the benchmarks run on: bound to its back end and created once per process, then
// a new empty song for each caller.

#include "seqcore/CEngine.h"
#include "seqcore/CMusic.h"

// A new song of the running engine; null when the engine cannot be started.
inline CMusic* NewBenchSong() {
    CEngine* engine = GetEngine();
    if (!engine->IsTransferLoaded() && !engine->ConnectSubModule())
        return nullptr;
    if (engine->GetEngineBlock() == nullptr && !engine->Create(32))
        return nullptr;
    return engine->CreateMusic(-1);
}

// Starts the engine for a benchmark that makes its own songs (through a song document); false
// when it cannot be started.
inline bool StartBenchEngine() {
    CMusic* starter = NewBenchSong();
    if (starter == nullptr)
        return false;
    GetEngine()->DeleteMusic(starter->GetNumber());
    return true;
}
