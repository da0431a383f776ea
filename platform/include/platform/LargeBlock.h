#pragma once
// Zeroed memory for large arrays, the engine's and the back end's event arrays among them.
// Blocks of 1 MiB and more are aligned to 2 MiB and asked to be backed by huge pages: on
// virtual machines first touches of small pages and TLB misses dominate the cost of filling
// and walking a million-event array. Freed large blocks, up to 128 MiB of them, are kept for the
// next blocks of their size. Any block is freed with FreeBlock, never with free.

#include <cstddef>

namespace platform {

void* AllocateZeroed(std::size_t bytes);
void FreeBlock(void* block);

} // namespace platform
