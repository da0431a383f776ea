#pragma once
// Byte areas with a cursor, the memory that song-file readers and writers walk: a view of bytes
// owned elsewhere (ByteCursor) and a heap area owned by the object (ByteArea). Every access checks
// that the bytes lie inside the area before it touches them. A large area lies on huge pages: a
// file's bytes read into it fault in a page per 2 MiB.

#include "platform/LargeBlock.h"

#include <cstdint>
#include <cstring>
#include <memory>

namespace seqcore {

class ByteCursor {
public:
    // Moves the cursor by n (negative moves back), then checks that it lies inside the area; a
    // cursor exactly at the end is valid. The cursor stays moved when the check fails.
    int Skip(std::int64_t n) {
        if (__builtin_add_overflow(m_cursor, n, &m_cursor))
            m_cursor = n < 0 ? INT64_MIN : INT64_MAX;
        return Valid() ? 1 : 0;
    }
    // Sets the cursor to an offset inside [0, size]; anything else is refused and changes nothing.
    int SetCursor(std::int64_t offset) {
        if (offset < 0 || offset > m_size)
            return 0;
        m_cursor = offset;
        return 1;
    }
    bool Valid() const { return m_data != nullptr && m_cursor >= 0 && m_cursor <= m_size; }
    // True when n bytes remain after a valid cursor.
    bool Has(std::int64_t n) const { return Valid() && n >= 0 && n <= m_size - m_cursor; }
    std::int64_t Left() const { return Valid() ? m_size - m_cursor : 0; }
    // Copies n bytes from the cursor and moves past them; nothing is copied when they are missing.
    int Take(void* dst, std::int64_t n) {
        if (!Has(n))
            return 0;
        if (n > 0)
            std::memcpy(dst, m_data + m_cursor, std::size_t(n));
        m_cursor += n;
        return 1;
    }

    const std::uint8_t* Data() const { return m_data; }
    std::int64_t Size() const { return m_size; }
    std::int64_t Cursor() const { return m_cursor; }
    // The bytes at the cursor, or null when the cursor lies outside the area.
    const std::uint8_t* Here() const { return Valid() ? m_data + m_cursor : nullptr; }

    void View(const std::uint8_t* data, std::int64_t size) {
        m_data = data;
        m_size = data ? size : 0;
        m_cursor = 0;
    }

protected:
    const std::uint8_t* m_data = nullptr;
    std::int64_t m_size = 0;
    std::int64_t m_cursor = 0;
};

class ByteArea : public ByteCursor {
public:
    // Frees the old area and allocates size zeroed bytes; 0 when size is negative or the
    // allocation fails, leaving no area.
    int Alloc(std::int64_t size) {
        Free();
        if (size < 0)
            return 0;
        m_owned.reset(static_cast<std::uint8_t*>(platform::AllocateZeroed(std::size_t(size))));
        if (!m_owned)
            return 0;
        m_capacity = size;
        View(m_owned.get(), size);
        return 1;
    }
    // An area of size bytes that the caller fills whole at once, as a read does: the memory of
    // the old area serves again when it holds that many, and nothing is zeroed. 0 as Alloc.
    int Refill(std::int64_t size) {
        if (size < 0) {
            Free();
            return 0;
        }
        if (!m_owned || size > m_capacity) {
            Free();
            m_owned.reset(static_cast<std::uint8_t*>(platform::AllocateBuffer(std::size_t(size))));
            if (!m_owned)
                return 0;
            m_capacity = size;
        }
        View(m_owned.get(), size);
        return 1;
    }
    void Free() {
        m_owned.reset();
        m_capacity = 0;
        View(nullptr, 0);
    }
    std::uint8_t* Data() { return m_owned.get(); }
    using ByteCursor::Data;
    std::uint8_t* Here() { return Valid() ? m_owned.get() + m_cursor : nullptr; }
    using ByteCursor::Here;
    // Copies n bytes to the cursor and moves past them; nothing is written when they do not fit.
    int Put(const void* src, std::int64_t n) {
        if (!Has(n))
            return 0;
        if (n > 0)
            std::memcpy(m_owned.get() + m_cursor, src, std::size_t(n));
        m_cursor += n;
        return 1;
    }

private:
    struct Release {
        void operator()(std::uint8_t* block) const { platform::FreeBlock(block); }
    };
    std::unique_ptr<std::uint8_t, Release> m_owned;
    std::int64_t m_capacity = 0;
};

} // namespace seqcore
