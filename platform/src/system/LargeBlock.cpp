// Zeroed memory for large arrays, on huge pages where the system offers them.

#include "platform/LargeBlock.h"

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

constexpr std::size_t HUGE_PAGE = std::size_t(2) << 20;

} // namespace

void* AllocateZeroed(std::size_t bytes) {
    if (bytes < HUGE_PAGE)
        return std::calloc(bytes == 0 ? 1 : bytes, 1);
    const std::size_t rounded = (bytes + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE;
    void* block = std::aligned_alloc(HUGE_PAGE, rounded);
    if (block == nullptr)
        return nullptr;
    madvise(block, rounded, MADV_HUGEPAGE);
    std::memset(block, 0, bytes);
    return block;
}

void FreeBlock(void* block) {
    std::free(block);
}

} // namespace platform
