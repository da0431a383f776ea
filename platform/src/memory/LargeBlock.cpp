// Zeroed memory for large arrays, on huge pages where the system offers them; freed large and
// medium blocks are kept for the next ones of their size; arenas that carve arrays made together
// out of shared huge pages.

#include "platform/LargeBlock.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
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
// The address space an arena maps at once (only what it carves is ever faulted in), and the
// bound of what it carves: cache lines, so that no two arrays share one.
constexpr std::size_t SEGMENT_SPACE = std::size_t(256) << 20;
constexpr std::size_t CARVED_UNIT = 64;

std::size_t RoundUp(std::size_t bytes, std::size_t unit) {
    return (bytes + unit - 1) / unit * unit;
}

// Faults in the pages of [start, start + bytes) at once, on huge pages where the range asks for
// them: one call instead of a fault per page, which costs most on virtual machines. Where the
// system lacks it the pages are faulted in as they are first touched.
void Populate(void* start, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    madvise(start, bytes, MADV_POPULATE_WRITE);
#else
    (void)start;
    (void)bytes;
#endif
}

// A block handed out: where it starts and how many bytes it holds; a large one also the
// allocation that holds it, a carved one the arena segment it lies in.
struct Block {
    void* start = nullptr;
    void* allocation = nullptr;
    std::size_t size = 0;
    BlockArena::Segment* segment = nullptr;
};

} // namespace

// Address space of an arena on a huge-page bound: carved from its start, faulted in whole huge
// pages as the carving goes on. Once its arena is gone and its last block freed it is kept for
// the next arena, a song loaded again, until another takes its place; the bytes up to `dirty`
// served before and are cleared when carved again.
struct BlockArena::Segment {
    // Huge pages, or small ones for a small arena.
    std::size_t page = HUGE_PAGE;
    char* base = nullptr;
    std::size_t space = 0;
    std::size_t carved = 0;
    std::size_t populated = 0;
    std::size_t dirty = 0;
    std::size_t live = 0;
    bool open = true;
};

namespace {

// A range of bytes.
struct Range {
    char* start = nullptr;
    std::size_t bytes = 0;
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

    // False when the block is not a large or carved one; else it is kept or freed.
    bool Release(void* start) {
        std::unique_lock lock(m_mutex);
        const auto found = m_out.find(start);
        if (found == m_out.end())
            return false;
        const Block block = found->second;
        m_out.erase(found);
        if (block.segment != nullptr) {
            // Whichever of the last free and the arena's close comes second drops the segment.
            const bool done = --block.segment->live == 0 && !block.segment->open;
            lock.unlock();
            if (done)
                Retire(block.segment);
            return true;
        }
        if (m_keptBytes + block.size <= KEPT_LIMIT) {
            m_kept.emplace(block.size, block);
            m_keptBytes += block.size;
            return true;
        }
        lock.unlock();
        std::free(block.allocation);
        return true;
    }

    // `bytes` carved from the segment, registered. The caller populates *fresh, memory new to
    // the segment, and clears *used, memory that served before. Null when the segment lacks the
    // room.
    void* Carve(BlockArena::Segment* segment, std::size_t bytes, Range* fresh, Range* used) {
        std::lock_guard lock(m_mutex);
        if (segment->space - segment->carved < bytes)
            return nullptr;
        char* start = segment->base + segment->carved;
        if (segment->carved < segment->dirty)
            *used = {start, std::min(segment->dirty - segment->carved, bytes)};
        segment->carved += bytes;
        ++segment->live;
        const std::size_t reach =
            std::max(segment->populated, RoundUp(segment->carved, segment->page));
        *fresh = {segment->base + segment->populated, reach - segment->populated};
        segment->populated = reach;
        m_out.insert_or_assign(start, Block{start, nullptr, bytes, segment});
        return start;
    }

    // The kept segment when it has room for `bytes`, now open for carving; else null.
    BlockArena::Segment* TakeSpare(std::size_t bytes) {
        std::lock_guard lock(m_mutex);
        BlockArena::Segment* spare = m_spare;
        if (spare == nullptr || spare->space < bytes)
            return nullptr;
        m_spare = nullptr;
        spare->carved = 0;
        spare->dirty = spare->populated;
        spare->open = true;
        return spare;
    }

    // The arena carves no more from the segment: the space it never reached goes back, and the
    // whole segment once no block lies in it.
    void Close(BlockArena::Segment* segment) {
        std::unique_lock lock(m_mutex);
        segment->open = false;
        if (segment->space > segment->populated) {
            munmap(segment->base + segment->populated, segment->space - segment->populated);
            segment->space = segment->populated;
        }
        const bool done = segment->live == 0;
        lock.unlock();
        if (done)
            Retire(segment);
    }

private:
    // A segment that no arena carves from and no block lies in: kept in place of the one kept
    // before, unless it is larger than freed blocks may hold.
    void Retire(BlockArena::Segment* segment) {
        BlockArena::Segment* gone = segment;
        if (segment->space <= KEPT_LIMIT) {
            std::lock_guard lock(m_mutex);
            gone = m_spare;
            m_spare = segment;
        }
        if (gone == nullptr)
            return;
        if (gone->space != 0)
            munmap(gone->base, gone->space);
        delete gone;
    }

    std::mutex m_mutex;
    std::unordered_map<void*, Block> m_out;
    std::multimap<std::size_t, Block> m_kept;
    std::size_t m_keptBytes = 0;
    BlockArena::Segment* m_spare = nullptr;
};

// Never destroyed: blocks may be freed while the program's statics go.
LargeBlocks& Blocks() {
    static LargeBlocks* const blocks = new LargeBlocks;
    return *blocks;
}

// The arena that AllocateArray carves from on this thread, if any.
BlockArena*& UsedArena() {
    thread_local BlockArena* used = nullptr;
    return used;
}

// Fresh address space for an arena on a huge-page bound, room for `bytes` at least, on huge
// pages or on small ones; null when the system refuses it.
BlockArena::Segment* NewSegment(std::size_t bytes, bool huge) {
    const std::size_t space = std::max(SEGMENT_SPACE, RoundUp(bytes, HUGE_PAGE));
    void* mapped = mmap(nullptr, space + HUGE_PAGE, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    const auto address = reinterpret_cast<std::uintptr_t>(mapped);
    const std::size_t head = RoundUp(address, HUGE_PAGE) - address;
    char* base = static_cast<char*>(mapped) + head;
    if (head != 0)
        munmap(mapped, head);
    if (HUGE_PAGE - head != 0)
        munmap(base + space, HUGE_PAGE - head);
    madvise(base, space, huge ? MADV_HUGEPAGE : MADV_NOHUGEPAGE);
    auto* segment = new BlockArena::Segment;
    segment->page = huge ? HUGE_PAGE : std::size_t(sysconf(_SC_PAGESIZE));
    segment->base = base;
    segment->space = space;
    return segment;
}

// A block of whole units: huge pages on a huge-page bound, or 64 KiB of small pages. A kept one of
// that size is cleared when it must be zeroed; a new zeroed one comes from calloc, which clears
// only memory that served before (fresh memory from the kernel is zero already), and is faulted
// in at once.
void* TakeBlock(std::size_t bytes, bool zeroed, bool huge) {
    const std::size_t rounded = RoundUp(bytes, huge ? HUGE_PAGE : MEDIUM_UNIT);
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
    // A zeroed block is an array that its user fills whole.
    if (zeroed)
        Populate(start, huge ? rounded : bytes);
    Blocks().Register(Block{start, allocation, rounded});
    return start;
}

} // namespace

void* AllocateZeroed(std::size_t bytes) {
    if (bytes < MEDIUM)
        return std::calloc(bytes == 0 ? 1 : bytes, 1);
    return TakeBlock(bytes, true, bytes >= LARGE);
}

void* AllocateArray(std::size_t bytes) {
    BlockArena* arena = UsedArena();
    void* carved = arena != nullptr && bytes != 0 ? arena->Carve(bytes) : nullptr;
    return carved != nullptr ? carved : AllocateZeroed(bytes);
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

BlockArena::~BlockArena() {
    if (m_segment != nullptr)
        Blocks().Close(m_segment);
}

void BlockArena::Expect(std::size_t bytes) {
    m_small = bytes < LARGE;
}

BlockArena::Use::Use(BlockArena& arena) : m_previous(UsedArena()) {
    UsedArena() = &arena;
}

BlockArena::Use::~Use() {
    UsedArena() = m_previous;
}

void* BlockArena::Carve(std::size_t bytes) {
    const std::size_t size = RoundUp(bytes, CARVED_UNIT);
    // A small arena that outgrows its estimate goes on in huge pages.
    if (m_small && m_segment != nullptr && m_segment->carved + size > LARGE)
        m_small = false;
    const bool onPages = m_segment != nullptr && (m_small || m_segment->page == HUGE_PAGE);
    Range fresh;
    Range used;
    void* carved = onPages ? Blocks().Carve(m_segment, size, &fresh, &used) : nullptr;
    if (carved == nullptr) {
        Segment* segment = m_small ? nullptr : Blocks().TakeSpare(size);
        if (segment == nullptr)
            segment = NewSegment(size, !m_small);
        if (segment == nullptr)
            return nullptr;
        if (m_segment != nullptr)
            Blocks().Close(m_segment);
        m_segment = segment;
        carved = Blocks().Carve(m_segment, size, &fresh, &used);
    }
    if (fresh.bytes != 0)
        Populate(fresh.start, fresh.bytes);
    if (used.bytes != 0)
        std::memset(used.start, 0, used.bytes);
    return carved;
}

} // namespace platform
