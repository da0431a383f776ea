#pragma once
// Zeroed memory for large arrays, the engine's and the back end's event arrays among them, and
// buffers that their users fill.
// Blocks of 1 MiB and more are aligned to 2 MiB and asked to be backed by huge pages: on
// virtual machines first touches of small pages and TLB misses dominate the cost of filling
// and walking a million-event array. Freed blocks of 128 KiB and more, up to 128 MiB of them,
// are kept for the next blocks of their size: a song loaded again or an undo copy made again
// takes them without new page faults. Any block is freed with FreeBlock, never with free.

#include <cstddef>
#include <new>

namespace platform {

void* AllocateZeroed(std::size_t bytes);
// Zeroed memory for an array that lives as long as the data it holds, a song track's events:
// while a BlockArena is in use on this thread it is carved from that arena, else it is
// AllocateZeroed's.
void* AllocateArray(std::size_t bytes);
// A buffer that its user fills before reading it (a file's bytes, a list that grows), not
// zeroed. From 256 KiB on it takes whole huge pages, so that filling it costs a page fault per
// 2 MiB and not one per 4 KiB; pages it never touches take no memory.
void* AllocateBuffer(std::size_t bytes);
void FreeBlock(void* block);

// Arrays made together and kept together, the tracks of a song that is loaded: carved one after
// the other out of shared huge pages, faulted in a huge page at a time as the carving reaches
// them, so that a song of many mid-size tracks neither faults in 4 KiB at a time nor rounds
// each track up to whole huge pages. Each array is freed with FreeBlock. Once the arena is gone
// and all of its arrays are freed, its memory serves the next arena (a song loaded again) until
// the memory of a later arena takes its place. Only the arrays asked for while the arena is in
// use (Use) are carved from it.
class BlockArena {
public:
    BlockArena() = default;
    BlockArena(const BlockArena&) = delete;
    BlockArena& operator=(const BlockArena&) = delete;
    ~BlockArena();

    // About how many bytes the arrays will take: below half a huge page they take small pages,
    // faulted in at once, as a huge page would hold them several times over. The arena moves to
    // huge pages once it carves more than that.
    void Expect(std::size_t bytes);

    // While one lives, AllocateArray on this thread carves from the arena.
    class Use {
    public:
        explicit Use(BlockArena& arena);
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;
        ~Use();

    private:
        BlockArena* m_previous;
    };

    struct Segment;

private:
    friend void* AllocateArray(std::size_t bytes);
    void* Carve(std::size_t bytes);

    Segment* m_segment = nullptr;
    bool m_small = false;
};

// A container's allocator over AllocateBuffer, for lists of many elements.
template <class T>
struct BufferAllocator {
    using value_type = T;
    BufferAllocator() = default;
    template <class U>
    BufferAllocator(const BufferAllocator<U>&) {}
    T* allocate(std::size_t n) {
        void* block = AllocateBuffer(n * sizeof(T));
        if (block == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* block, std::size_t) { FreeBlock(block); }
    friend bool operator==(const BufferAllocator&, const BufferAllocator&) { return true; }
};

} // namespace platform
