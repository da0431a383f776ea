// Zeroed memory for large arrays: every block comes zeroed, large ones on huge-page bounds, and
// a freed large block serves the next block of its size.
#include "platform/LargeBlock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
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
