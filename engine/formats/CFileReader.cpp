/*
 * Feeds format readers from a module resource, a whole-file image or an open stream, ranked in
 * that order by MemorySource. Open first closes the previous source, then sets up one of them; the
 * ReadX calls go through Read to that source. The TakeX calls and PeekU8 work on the general
 * buffer instead, whose cursor is independent of the source's position.
 */
#include "formats/CFileReader.h"

#include "formats/ByteOrder.h"
#include "platform/RegularFile.h"

#include <climits>

using seqcore::ByteCursor;

CFileReader::~CFileReader() {
    // In a destructor the virtual call resolves to this class's Close, so a subclass override does
    // not run here.
    Close();
}

int CFileReader::Open(const char* name, ResourceModule module, int wholeFile,
                      const char* resourceType) {
    if (!Close() || !name)
        return 0;
    if (module) {
        if (!m_resource.Find(module, name, resourceType))
            return 0;
        m_resourceView.View(m_resource.Data(), m_resource.Size());
        m_resourceMode = 1;
        return 1;
    }
    // A FIFO or a device would block the load: only a regular file is read.
    m_file = platform::OpenRegularFile(name);
    if (!m_file)
        return 0;
    if (!wholeFile)
        return 1;
    // GetRemaining measures the stream only while file-image mode is off, so the image goes before
    // the length is taken.
    FreeFileImage();
    std::int64_t length = GetRemaining();
    if (length < 0 || length > INT_MAX || !AllocFileImage(int(length)))
        return 0;
    if (std::fread(m_fileImage.Data(), 1, std::size_t(length), m_file) != std::size_t(length)) {
        // A half-filled image would otherwise stay the memory source for later reads.
        FreeFileImage();
        return 0;
    }
    return 1;
}

int CFileReader::Close() {
    int result = 1;
    if (m_file) {
        // A stream whose close failed cannot be used again, so it is forgotten either way.
        if (std::fclose(m_file) != 0)
            result = 0;
        m_file = nullptr;
    }
    m_resourceMode = 0;
    // The view is emptied before the resource it points into is released.
    m_resourceView.View(nullptr, 0);
    m_resource.Release();
    if (m_fileImageMode && !FreeFileImage())
        result = 0;
    return result;
}

ByteCursor* CFileReader::MemorySource() {
    if (m_resourceMode)
        return &m_resourceView;
    return CFileAccess::MemorySource();
}

int CFileReader::Read(void* dst, int size, int count) {
    if (!dst || size < 0 || count < 0)
        return 0;
    // Widened before multiplying: 65536 x 65536 overflows an int.
    std::int64_t total = std::int64_t(size) * count;
    if (ByteCursor* source = MemorySource())
        return source->Take(dst, total);
    if (!m_file)
        return 0;
    // fread returns 0 for a zero size, so size 0 with count 5 would look like a short read.
    if (total == 0)
        return 1;
    return std::fread(dst, std::size_t(size), std::size_t(count), m_file) == std::size_t(count) ? 1
                                                                                                : 0;
}

int CFileReader::SkipResource(int n) {
    return m_resourceView.Skip(n);
}

template <typename T, T (*Decode)(const std::uint8_t*)>
int CFileReader::ReadValue(T* v) {
    std::uint8_t bytes[sizeof(T)];
    // The bytes land in a local array first, so *v keeps its old value on failure.
    if (!v || !Read(bytes, sizeof(T), 1))
        return 0;
    *v = Decode(bytes);
    return 1;
}

template <typename T, T (*Decode)(const std::uint8_t*)>
int CFileReader::TakeValue(T* v) {
    std::uint8_t bytes[sizeof(T)];
    if (!v || !m_buffer.Take(bytes, sizeof(T)))
        return 0;
    *v = Decode(bytes);
    return 1;
}

int CFileReader::ReadU8(BYTE* v) {
    return ReadValue<BYTE, seqcore::GetU8>(v);
}
int CFileReader::ReadU16(WORD* v) {
    return ReadValue<WORD, seqcore::GetLE16>(v);
}
int CFileReader::ReadU32(DWORD* v) {
    return ReadValue<DWORD, seqcore::GetLE32>(v);
}
int CFileReader::ReadU16BE(WORD* v) {
    return ReadValue<WORD, seqcore::GetBE16>(v);
}
int CFileReader::ReadU32BE(DWORD* v) {
    return ReadValue<DWORD, seqcore::GetBE32>(v);
}

int CFileReader::TakeBytes(void* dst, int n) {
    return (dst || n == 0) ? m_buffer.Take(dst, n) : 0;
}
int CFileReader::TakeU8(BYTE* v) {
    return TakeValue<BYTE, seqcore::GetU8>(v);
}
int CFileReader::TakeU16(WORD* v) {
    return TakeValue<WORD, seqcore::GetLE16>(v);
}
int CFileReader::TakeU32(DWORD* v) {
    return TakeValue<DWORD, seqcore::GetLE32>(v);
}
int CFileReader::TakeU16BE(WORD* v) {
    return TakeValue<WORD, seqcore::GetBE16>(v);
}
int CFileReader::TakeU32BE(DWORD* v) {
    return TakeValue<DWORD, seqcore::GetBE32>(v);
}

// The int result keeps a 0xFF byte (255) distinct from -1.
int CFileReader::PeekU8() const {
    return m_buffer.Has(1) ? m_buffer.Here()[0] : -1;
}
