/*
 * Sends a save's output straight to the stream from m_output or into the file image, and lets it
 * replace the target only in Close. Write picks the destination by m_fileImageMode, and the WriteX
 * calls encode into a few bytes and pass through it. The PutX calls fill the general buffer, which
 * Close does not write out.
 */
#include "formats/CFileWriter.h"

#include "formats/ByteOrder.h"

CFileWriter::~CFileWriter() {
    // Only Close puts the file in place; a writer abandoned on a failure path keeps the old one.
    m_output.Discard();
    m_file = nullptr;
}

int CFileWriter::Open(const char* path, int fileImage) {
    // A file still pending from an earlier Open is committed here, and a failure to do so stops
    // the new one.
    if (!path || !Close())
        return 0;
    m_file = m_output.Create(path);
    if (!m_file)
        return 0;
    if (fileImage) {
        FreeFileImage();
        AllocFileImage(0);
    }
    return 1;
}

int CFileWriter::Close() {
    bool written = true;
    if (m_fileImageMode) {
        // The allocated size counts, not the cursor: an image of 1000 bytes with 900 put still
        // writes 1000.
        std::size_t size = std::size_t(m_fileImage.Size());
        written = m_file && (size == 0 || std::fwrite(m_fileImage.Data(), 1, size, m_file) == size);
        FreeFileImage();
    }
    if (!m_file)
        return written ? 1 : 0;
    // Clearing the pointer first makes a repeated Close do nothing and return 1.
    m_file = nullptr;
    if (!written) {
        m_output.Discard();
        return 0;
    }
    return m_output.Commit() ? 1 : 0;
}

int CFileWriter::Write(const void* src, int size, int count) {
    if (!src || size < 0 || count < 0)
        return 0;
    std::int64_t total = std::int64_t(size) * count;
    if (m_fileImageMode)
        return m_fileImage.Put(src, total);
    if (!m_file)
        return 0;
    // fwrite reports 0 items for a zero size, which would not match a nonzero count.
    if (total == 0)
        return 1;
    return std::fwrite(src, std::size_t(size), std::size_t(count), m_file) == std::size_t(count)
               ? 1
               : 0;
}

template <typename T, void (*Encode)(std::uint8_t*, T)>
int CFileWriter::WriteValue(T v) {
    std::uint8_t bytes[sizeof(T)];
    Encode(bytes, v);
    return Write(bytes, sizeof(T), 1);
}

template <typename T, void (*Encode)(std::uint8_t*, T)>
int CFileWriter::PutValue(T v) {
    std::uint8_t bytes[sizeof(T)];
    Encode(bytes, v);
    return m_buffer.Put(bytes, sizeof(T));
}

int CFileWriter::WriteU8(BYTE v) {
    return WriteValue<BYTE, seqcore::PutU8>(v);
}
int CFileWriter::WriteU16(WORD v) {
    return WriteValue<WORD, seqcore::PutLE16>(v);
}
int CFileWriter::WriteU32(DWORD v) {
    return WriteValue<DWORD, seqcore::PutLE32>(v);
}
int CFileWriter::WriteU16BE(WORD v) {
    return WriteValue<WORD, seqcore::PutBE16>(v);
}
int CFileWriter::WriteU32BE(DWORD v) {
    return WriteValue<DWORD, seqcore::PutBE32>(v);
}

int CFileWriter::PutBytes(const void* src, int n) {
    return (src || n == 0) ? m_buffer.Put(src, n) : 0;
}
int CFileWriter::PutU8(BYTE v) {
    return PutValue<BYTE, seqcore::PutU8>(v);
}
int CFileWriter::PutU16(WORD v) {
    return PutValue<WORD, seqcore::PutLE16>(v);
}
int CFileWriter::PutU32(DWORD v) {
    return PutValue<DWORD, seqcore::PutLE32>(v);
}
int CFileWriter::PutU16BE(WORD v) {
    return PutValue<WORD, seqcore::PutBE16>(v);
}
int CFileWriter::PutU32BE(DWORD v) {
    return PutValue<DWORD, seqcore::PutBE32>(v);
}
