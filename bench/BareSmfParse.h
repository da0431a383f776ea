#pragma once
// The anchor of the Standard MIDI File load: a bare parse of the same bytes, as small as a
// parser can be. It reads the file, walks every track chunk and decodes every event (delta
// time, running status, data bytes, meta and system-exclusive lengths) into a list of 24-byte
// records with absolute ticks, and nothing more: no notes paired, no song.

#include <records/tagEVENT.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace benchsong {

class BareSmfParse {
public:
    // The number of events decoded, or -1 when the file cannot be read.
    long Parse(const char* path) {
        std::FILE* file = std::fopen(path, "rb");
        if (file == nullptr)
            return -1;
        std::fseek(file, 0, SEEK_END);
        m_bytes.resize(std::size_t(std::ftell(file)));
        std::fseek(file, 0, SEEK_SET);
        const bool read = std::fread(m_bytes.data(), 1, m_bytes.size(), file) == m_bytes.size();
        std::fclose(file);
        if (!read)
            return -1;
        m_events.clear();
        const std::uint8_t* p = m_bytes.data();
        const std::uint8_t* end = p + m_bytes.size();
        while (end - p >= 8) {
            const std::uint32_t length = BigEndian32(p + 4);
            p += 8;
            if (length > std::uint32_t(end - p))
                return -1;
            Track(p, p + length);
            p += length;
        }
        return long(m_events.size());
    }

private:
    static std::uint32_t BigEndian32(const std::uint8_t* p) {
        return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 |
               p[3];
    }

    static std::uint32_t VarLen(const std::uint8_t*& p, const std::uint8_t* end) {
        std::uint32_t value = 0;
        while (p < end) {
            const std::uint8_t b = *p++;
            value = value << 7 | (b & 0x7F);
            if (!(b & 0x80))
                break;
        }
        return value;
    }

    void Track(const std::uint8_t* p, const std::uint8_t* end) {
        std::int32_t tick = 0;
        std::uint8_t status = 0;
        while (p < end) {
            tick += std::int32_t(VarLen(p, end));
            if (p < end && (*p & 0x80))
                status = *p++;
            tagEVENT e{};
            e.tick = tick;
            e.msg = status;
            if (status == 0xFF || status == 0xF0 || status == 0xF7) {
                if (status == 0xFF && p < end)
                    e.msg |= std::uint32_t(*p++) << 8;
                const std::uint32_t length = VarLen(p, end);
                if (length > std::uint32_t(end - p))
                    return;
                p += length;
            } else {
                const int data = (status & 0xE0) == 0xC0 || status == 0xF1 || status == 0xF3 ? 1
                                 : status < 0xF0 || status == 0xF2                           ? 2
                                                                                             : 0;
                if (end - p < data)
                    return;
                for (int i = 0; i < data; ++i)
                    e.msg |= std::uint32_t(*p++) << (8 + 8 * i);
            }
            m_events.push_back(e);
        }
    }

    std::vector<std::uint8_t> m_bytes;
    std::vector<tagEVENT> m_events;
};

} // namespace benchsong
