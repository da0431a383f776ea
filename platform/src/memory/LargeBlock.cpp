// Zeroed memory for large arrays, on huge pages where the system offers them; freed large and
// medium blocks are kept for the next ones of their size.

#include "platform/LargeBlock.h"

#include <sys/mman.h>

#include <cstdint>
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
// From here to LARGE a zeroed block takes small pages in units of MEDIUM_UNIT and is kept when
// freed like a large one: the C allocator maps blocks of this size apart and gives them back to
// the system when freed, so the next one of their size would be faulted in page by page again.
constexpr std::size_t MEDIUM = std::size_t(128) << 10;
constexpr std::size_t MEDIUM_UNIT = std::size_t(64) << 10;
// From here on a buffer filled page by page costs more in faults of small pages than the
// clearing of a whole huge page.
constexpr std::size_t LARGE_BUFFER = std::size_t(256) << 10;
// What freed blocks may hold together.
constexpr std::size_t KEPT_LIMIT = std::size_t(128) << 20;

// A large block: where it starts, on a huge-page bound, and the allocation that holds it.
struct Block {
    void* start = nullptr;
    void* allocation = nullptr;
    std::size_t size = 0;
};

// The large blocks handed out, and the freed ones kept by size. A block that is mapped already
// costs only its clearing; a fresh one costs a page fault and the kernel's clearing of each
// page, several times more on virtual machines. Songs loaded again and undo copies made and
// dropped take the same sizes again and again.
class LargeBlocks {
public:
    // A kept block of that size, now handed out; null when none is kept.
    void* Take(std::size_t size) {
        std::lock_guard lock(m_mutex);
        const auto kept = m_kept.find(size);
        if (kept == m_kept.end())
            return nullptr;
        const Block block = kept->second;
        m_kept.erase(kept);
        m_keptBytes -= size;
        m_out.emplace(block.start, block);
        return block.start;
    }

    void Register(const Block& block) {
        std::lock_guard lock(m_mutex);
        m_out.insert_or_assign(block.start, block);
    }

    // False when the block is not a large one; else it is kept or freed.
    bool Release(void* start) {
        std::unique_lock lock(m_mutex);
        const auto found = m_out.find(start);
        if (found == m_out.end())
            return false;
        const Block block = found->second;
        m_out.erase(found);
        if (m_keptBytes + block.size <= KEPT_LIMIT) {
            m_kept.emplace(block.size, block);
            m_keptBytes += block.size;
            return true;
        }
        lock.unlock();
        std::free(block.allocation);
        return true;
    }

private:
    std::mutex m_mutex;
    std::unordered_map<void*, Block> m_out;
    std::multimap<std::size_t, Block> m_kept;
    std::size_t m_keptBytes = 0;
};

// Never destroyed: blocks may be freed while the program's statics go.
LargeBlocks& Blocks() {
    static LargeBlocks* const blocks = new LargeBlocks;
    return *blocks;
}

// A block of whole units: huge pages on a huge-page bound, or 64 KiB of small pages. A kept one of
// that size is cleared when it must be zeroed; a new zeroed one comes from calloc, which clears
// only memory that served before: fresh memory from the kernel is zero already and stays
// untouched until its user fills it, each page then faulted in once.
void* TakeBlock(std::size_t bytes, bool zeroed, bool huge) {
    const std::size_t unit = huge ? HUGE_PAGE : MEDIUM_UNIT;
    const std::size_t rounded = (bytes + unit - 1) / unit * unit;
    if (void* kept = Blocks().Take(rounded)) {
        if (zeroed)
            std::memset(kept, 0, bytes);
        return kept;
    }
    const std::size_t slack = huge ? HUGE_PAGE : 0;
    void* allocation = zeroed ? std::calloc(rounded + slack, 1) : std::malloc(rounded + slack);
    if (allocation == nullptr)
        return nullptr;
    void* start = allocation;
    if (huge) {
        const auto address = reinterpret_cast<std::uintptr_t>(allocation);
        start = reinterpret_cast<void*>((address + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE);
        madvise(start, rounded, MADV_HUGEPAGE);
    }
    Blocks().Register(Block{start, allocation, rounded});
    return start;
}

} // namespace

void* AllocateZeroed(std::size_t bytes) {
    if (bytes < MEDIUM)
        return std::calloc(bytes == 0 ? 1 : bytes, 1);
    return TakeBlock(bytes, true, bytes >= LARGE);
}

void* AllocateBuffer(std::size_t bytes) {
    if (bytes < LARGE_BUFFER)
        return std::malloc(bytes == 0 ? 1 : bytes);
    return TakeBlock(bytes, false, true);
}

void FreeBlock(void* block) {
    if (block != nullptr && !Blocks().Release(block))
        std::free(block);
}

} // namespace platform
