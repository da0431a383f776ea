/*
 * Reads and writes integers byte by byte, so the result depends neither on the host's byte order
 * nor on alignment. A read that fails returns false and leaves both the position and the output as
 * they were, so a caller can stop at the first false. The writer appends, except for PatchU32,
 * which fills in a value that became known later. The reader holds only a view, so the string from
 * ReadSmallFile must outlive it.
 */
#include "ByteCursor.h"

#include <fstream>
#include <system_error>

bool ByteReader::U8(std::uint8_t& v) {
    if (Left() < 1)
        return false;
    v = std::uint8_t(m_bytes[m_pos++]);
    return true;
}

bool ByteReader::U16(std::uint16_t& v) {
    if (Left() < 2)
        return false;
    // Read as unsigned char, since a plain char of 0x80 or more may be negative and would spoil
    // the high byte. Bytes 34 12 give 0x1234.
    const auto* p = reinterpret_cast<const unsigned char*>(m_bytes.data() + m_pos);
    v = std::uint16_t(p[0] | (p[1] << 8));
    m_pos += 2;
    return true;
}

bool ByteReader::U32(std::uint32_t& v) {
    if (Left() < 4)
        return false;
    const auto* p = reinterpret_cast<const unsigned char*>(m_bytes.data() + m_pos);
    v = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
        std::uint32_t(p[3]) << 24;
    m_pos += 4;
    return true;
}

bool ByteReader::I32(std::int32_t& v) {
    std::uint32_t u = 0;
    if (!U32(u))
        return false;
    v = std::int32_t(u);
    return true;
}

bool ByteReader::Expect(std::string_view text) {
    if (Left() < text.size() || m_bytes.substr(m_pos, text.size()) != text)
        return false;
    m_pos += text.size();
    return true;
}

bool ByteReader::Skip(std::size_t n) {
    if (Left() < n)
        return false;
    m_pos += n;
    return true;
}

bool ByteReader::Raw(char* out, std::size_t n) {
    if (Left() < n)
        return false;
    m_bytes.copy(out, n, m_pos);
    m_pos += n;
    return true;
}

bool ByteReader::Seek(std::size_t position) {
    if (position > m_bytes.size())
        return false;
    m_pos = position;
    return true;
}

void ByteWriter::U16(std::uint16_t v) {
    U8(std::uint8_t(v));
    U8(std::uint8_t(v >> 8));
}

void ByteWriter::U32(std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8)
        U8(std::uint8_t(v >> shift));
}

void ByteWriter::Padded(std::string_view text, std::size_t n) {
    // substr stops at the text's end, so the padding count can't go below zero: "abc" with n = 5
    // gets two NULs, with n = 2 it becomes "ab".
    text = text.substr(0, n);
    m_bytes.append(text);
    m_bytes.append(n - text.size(), '\0');
}

// The four bytes at position must have been written already.
void ByteWriter::PatchU32(std::size_t position, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        m_bytes[position + i] = char(std::uint8_t(v >> (8 * i)));
}

std::optional<std::string> ReadSmallFile(const std::filesystem::path& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error || size > DIALOG_FILE_LIMIT)
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string bytes(size, '\0');
    // Fails too when the file has become shorter since its size was taken.
    if (!in.read(bytes.data(), std::streamsize(size)))
        return std::nullopt;
    return bytes;
}
