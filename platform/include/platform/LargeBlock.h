#pragma once
// Zeroed memory for large arrays. Blocks of 2 MiB and more are aligned to 2 MiB and asked to
// be backed by huge pages: on virtual machines first touches of small pages and TLB misses
// dominate the cost of walking a million-event array.

#include <cstddef>

namespace platform {

void* AllocateZeroed(std::size_t bytes);
void FreeBlock(void* block);

} // namespace platform
