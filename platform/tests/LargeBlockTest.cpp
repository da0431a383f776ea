// Zeroed memory for large arrays: every block comes zeroed, large ones on huge-page bounds, a
// freed large block serves the next block of its size, and arenas carve arrays back to back.
#include "platform/LargeBlock.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

using namespace platform;

namespace {

constexpr std::size_t MIB = std::size_t(1) << 20;

bool AllZero(const unsigned char* bytes, std::size_t size) {
    return std::all_of(bytes, bytes + size, [](unsigned char b) { return b == 0; });
}

} // namespace

TEST(LargeBlock, BlocksComeZeroedEvenWhenTheyServedBefore) {
    struct Case {
        const char* what;
        std::size_t bytes;
        bool large;
        // Whether the freed block serves the next one of its size (a size no other test takes,
        // so that the freed block is the one kept for it).
        bool reused;
    } cases[] = {
        {"empty", 0, false, false},
        {"small", 4000, false, false},
        {"odd and medium", 300 * 1024 + 5, false, true},
        {"just below large", MIB / 2 - 1, false, false},
        {"half a huge page", MIB, true, false},
        {"past a huge page", 2 * MIB + 24, true, false},
        {"odd and large", 27 * MIB + 5, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* first = static_cast<unsigned char*>(AllocateZeroed(c.bytes));
        ASSERT_NE(first, nullptr);
        EXPECT_TRUE(AllZero(first, c.bytes));
        if (c.large) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(first) % (2 * MIB), 0u);
        }
        std::memset(first, 0xA5, c.bytes);
        FreeBlock(first);
        // A little smaller still takes the same whole units.
        const std::size_t again = c.bytes > 4000 ? c.bytes - 3 : c.bytes;
        auto* second = static_cast<unsigned char*>(AllocateZeroed(again));
        ASSERT_NE(second, nullptr);
        EXPECT_TRUE(AllZero(second, again));
        if (c.reused) {
            EXPECT_EQ(second, first) << "the freed block is used again";
        }
        FreeBlock(second);
    }
    FreeBlock(nullptr);
}

TEST(LargeBlock, BuffersFromAQuarterMebibyteOnLieOnHugePages) {
    struct Case {
        const char* what;
        std::size_t bytes;
        bool huge;
    } cases[] = {
        {"empty", 0, false},
        {"just below", 256 * 1024 - 1, false},
        {"a quarter mebibyte", 256 * 1024, true},
        // A size no other test takes, so that the freed block is the one kept for it.
        {"odd and large", 29 * MIB + 7, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* first = static_cast<unsigned char*>(AllocateBuffer(c.bytes));
        ASSERT_NE(first, nullptr);
        if (c.huge) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(first) % (2 * MIB), 0u);
        }
        std::memset(first, 0x5A, c.bytes);
        FreeBlock(first);
        if (c.bytes == 29 * MIB + 7) {
            void* second = AllocateBuffer(c.bytes);
            EXPECT_EQ(second, first) << "the freed block is used again";
            FreeBlock(second);
        }
    }
}

TEST(LargeBlock, ListsOnBuffersKeepTheirElementsAsTheyGrow) {
    std::vector<std::uint32_t, BufferAllocator<std::uint32_t>> list;
    for (std::uint32_t i = 0; i < 1000000; ++i)
        list.push_back(i * 7);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(list.data()) % (2 * MIB), 0u);
    for (std::uint32_t i = 0; i < list.size(); ++i)
        ASSERT_EQ(list[i], i * 7) << "at " << i;
}

namespace {

// Whether the page at `address` is mapped in this process.
bool Mapped(const void* address) {
    const long page = sysconf(_SC_PAGESIZE);
    auto* start = reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(address) /
                                          std::uintptr_t(page) * std::uintptr_t(page));
    unsigned char resident = 0;
    return mincore(start, std::size_t(page), &resident) == 0;
}

} // namespace

TEST(LargeBlock, AnArenaCarvesTheArraysMadeWhileItIsUsedBackToBack) {
    // Sizes as a song's tracks take them: a few events, mid-size, and past a huge page.
    const std::size_t sizes[] = {24 * 129, 300 * 1024 + 5, 3 * MIB + 24, 100};
    std::vector<unsigned char*> arrays;
    unsigned char* outside = nullptr;
    {
        BlockArena arena;
        for (std::size_t bytes : sizes) {
            BlockArena::Use use(arena);
            arrays.push_back(static_cast<unsigned char*>(AllocateArray(bytes)));
        }
        // Not in use: an array of its own, however small.
        outside = static_cast<unsigned char*>(AllocateArray(100));
    }
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(arrays[0]) % (2 * MIB), 0u);
    for (std::size_t i = 0; i < arrays.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(arrays[i], nullptr);
        EXPECT_TRUE(AllZero(arrays[i], sizes[i]));
        // Each one on the next cache line after the one before: no gap, no overlap.
        if (i > 0) {
            const std::size_t before = (sizes[i - 1] + 63) / 64 * 64;
            EXPECT_EQ(arrays[i], arrays[i - 1] + before);
        }
        std::memset(arrays[i], 0xC3, sizes[i]);
    }
    ASSERT_NE(outside, nullptr);
    EXPECT_NE(outside, arrays.back() + 128);
    FreeBlock(outside);
    // The arena is gone, its arrays stay until the last is freed, on any thread.
    FreeBlock(arrays[1]);
    EXPECT_EQ(arrays[0][sizes[0] - 1], 0xC3);
    EXPECT_EQ(arrays[3][0], 0xC3);
    std::thread([&] {
        FreeBlock(arrays[0]);
        FreeBlock(arrays[2]);
    }).join();
    EXPECT_TRUE(Mapped(arrays[3]));
    FreeBlock(arrays[3]);

    // Its memory serves the next arena, cleared; one that needs more takes fresh memory, and
    // once that is freed the first goes back to the system.
    unsigned char* again = nullptr;
    unsigned char* more = nullptr;
    {
        BlockArena next;
        BlockArena::Use use(next);
        again = static_cast<unsigned char*>(AllocateArray(sizes[2]));
    }
    EXPECT_EQ(again, arrays[0]);
    EXPECT_TRUE(AllZero(again, sizes[2]));
    FreeBlock(again);
    {
        BlockArena larger;
        BlockArena::Use use(larger);
        more = static_cast<unsigned char*>(AllocateArray(9 * MIB));
    }
    ASSERT_NE(more, nullptr);
    EXPECT_NE(more, arrays[0]);
    EXPECT_TRUE(AllZero(more, 9 * MIB));
    EXPECT_TRUE(Mapped(arrays[0]));
    FreeBlock(more);
    EXPECT_FALSE(Mapped(arrays[0])) << "the first arena's memory went back to the system";
}

TEST(LargeBlock, ArenasNestAndOutliveTheirArrays) {
    BlockArena outer;
    unsigned char* first = nullptr;
    unsigned char* inner = nullptr;
    unsigned char* second = nullptr;
    {
        BlockArena::Use useOuter(outer);
        first = static_cast<unsigned char*>(AllocateArray(1000));
        {
            BlockArena nested;
            BlockArena::Use useNested(nested);
            inner = static_cast<unsigned char*>(AllocateArray(1000));
        }
        // Back to the outer arena: the next array follows the first.
        second = static_cast<unsigned char*>(AllocateArray(1000));
    }
    EXPECT_EQ(second, first + 1024);
    // The nested arena ended with its array still out: its memory stays until it is freed.
    inner[999] = 7;
    FreeBlock(inner);
    FreeBlock(first);
    FreeBlock(second);
}
