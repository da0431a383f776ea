#pragma once
// Little-endian reading and writing of the dialogs' own small files ("nrpn.dat", groove files).
// The reader checks every read against the bytes left, so a truncated file or a count that
// claims more than the file holds fails at once instead of reading past the end or allocating.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Files larger than this are refused before they are read: no real definition or groove file
// comes near it.
inline constexpr std::uintmax_t DIALOG_FILE_LIMIT = 16u << 20;

class ByteReader {
public:
    explicit ByteReader(std::string_view bytes) : m_bytes(bytes) {}

    bool U8(std::uint8_t& v);
    bool U16(std::uint16_t& v);
    bool U32(std::uint32_t& v);
    bool I32(std::int32_t& v);
    // True when the next bytes are exactly `text`; consumes them.
    bool Expect(std::string_view text);
    bool Skip(std::size_t n);
    // Copies n bytes into out (no terminator added).
    bool Raw(char* out, std::size_t n);
    // Moves to an absolute position; false beyond the end.
    bool Seek(std::size_t position);
    std::size_t Position() const { return m_pos; }
    std::size_t Left() const { return m_bytes.size() - m_pos; }
    // True when `count` items of at least `itemSize` bytes each can still follow.
    bool CanHold(std::uint64_t count, std::size_t itemSize) const {
        return itemSize == 0 || count <= Left() / itemSize;
    }

private:
    std::string_view m_bytes;
    std::size_t m_pos = 0;
};

class ByteWriter {
public:
    void U8(std::uint8_t v) { m_bytes.push_back(char(v)); }
    void U16(std::uint16_t v);
    void U32(std::uint32_t v);
    void I32(std::int32_t v) { U32(std::uint32_t(v)); }
    void Text(std::string_view text) { m_bytes.append(text); }
    // `text` cut or padded with NUL bytes to exactly n bytes.
    void Padded(std::string_view text, std::size_t n);
    // Overwrites four bytes written before.
    void PatchU32(std::size_t position, std::uint32_t v);
    std::size_t Position() const { return m_bytes.size(); }
    const std::string& Bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};

// A whole small file, or nothing when it is missing, unreadable or over DIALOG_FILE_LIMIT.
std::optional<std::string> ReadSmallFile(const std::filesystem::path& path);
