// Zeroed memory for large arrays, on huge pages where the system offers them; freed large blocks
// are kept for the next ones of their size.

#include "platform/LargeBlock.h"

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <unordered_map>

namespace platform {

namespace {

constexpr std::size_t HUGE_PAGE = std::size_t(2) << 20;
// From half a huge page on, a block takes whole huge pages: at most half of it is spare.
constexpr std::size_t LARGE = HUGE_PAGE / 2;
// What freed blocks may hold together.
constexpr std::size_t KEPT_LIMIT = std::size_t(128) << 20;

// The large blocks handed out with their sizes, and the freed ones kept by size. A block that
// is mapped already costs only its clearing; a fresh one costs a page fault and the kernel's
// clearing of each page, several times more on virtual machines. Songs loaded again and undo
// copies made and dropped take the same sizes again and again.
class LargeBlocks {
public:
    void* Take(std::size_t size) {
        std::lock_guard lock(m_mutex);
        const auto kept = m_kept.find(size);
        if (kept == m_kept.end())
            return nullptr;
        void* block = kept->second;
        m_kept.erase(kept);
        m_keptBytes -= size;
        m_sizes.emplace(block, size);
        return block;
    }

    void Register(void* block, std::size_t size) {
        std::lock_guard lock(m_mutex);
        m_sizes.insert_or_assign(block, size);
    }

    // False when the block is not a large one; else it is kept or freed.
    bool Release(void* block) {
        std::unique_lock lock(m_mutex);
        const auto found = m_sizes.find(block);
        if (found == m_sizes.end())
            return false;
        const std::size_t size = found->second;
        m_sizes.erase(found);
        if (m_keptBytes + size <= KEPT_LIMIT) {
            m_kept.emplace(size, block);
            m_keptBytes += size;
            return true;
        }
        lock.unlock();
        std::free(block);
        return true;
    }

private:
    std::mutex m_mutex;
    std::unordered_map<void*, std::size_t> m_sizes;
    std::multimap<std::size_t, void*> m_kept;
    std::size_t m_keptBytes = 0;
};

// Never destroyed: blocks may be freed while the program's statics go.
LargeBlocks& Blocks() {
    static LargeBlocks* const blocks = new LargeBlocks;
    return *blocks;
}

} // namespace

void* AllocateZeroed(std::size_t bytes) {
    if (bytes < LARGE)
        return std::calloc(bytes == 0 ? 1 : bytes, 1);
    const std::size_t rounded = (bytes + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE;
    void* block = Blocks().Take(rounded);
    if (block == nullptr) {
        block = std::aligned_alloc(HUGE_PAGE, rounded);
        if (block == nullptr)
            return nullptr;
        madvise(block, rounded, MADV_HUGEPAGE);
        Blocks().Register(block, rounded);
    }
    std::memset(block, 0, bytes);
    return block;
}

void FreeBlock(void* block) {
    if (block != nullptr && !Blocks().Release(block))
        std::free(block);
}

} // namespace platform
