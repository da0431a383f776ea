/*
 * Answers seeks, position queries and length queries from one of two sources: the memory area that
 * MemorySource returns or, when it returns null, the stdio stream m_file. The positioning methods
 * ask MemorySource first, so overriding that one virtual redirects them all. The general, text and
 * packed areas take no part in this and are only allocated and freed here.
 */
#include "formats/CFileAccess.h"

#include <sys/stat.h>

using seqcore::ByteCursor;

CFileAccess::~CFileAccess() = default;

int CFileAccess::AllocBuffer(int size) {
    return m_buffer.Alloc(size);
}

int CFileAccess::FreeBuffer() {
    m_buffer.Free();
    return 1;
}

int CFileAccess::Skip(int n) {
    return m_buffer.Skip(n);
}

int CFileAccess::AllocFileImage(int size) {
    // The mode takes the allocation's result, so a failed allocation leaves the stream as the
    // source.
    m_fileImageMode = m_fileImage.Alloc(size);
    return m_fileImageMode;
}

int CFileAccess::FreeFileImage() {
    m_fileImage.Free();
    m_fileImageMode = 0;
    return 1;
}

int CFileAccess::SkipFileImage(int n) {
    return m_fileImage.Skip(n);
}

int CFileAccess::AllocText(int size) {
    return m_text.Alloc(size);
}

int CFileAccess::FreeText() {
    m_text.Free();
    return 1;
}

int CFileAccess::AllocPacked(int size) {
    return m_packed.Alloc(size);
}

int CFileAccess::FreePacked() {
    m_packed.Free();
    return 1;
}

ByteCursor* CFileAccess::MemorySource() {
    return m_fileImageMode ? &m_fileImage : nullptr;
}

int CFileAccess::Seek(long offset, int origin) {
    if (origin < 0 || origin > 2)
        return 0;
    if (ByteCursor* source = MemorySource()) {
        // The cursor goes to the base before the offset applies: size 100, origin 2 and offset -10
        // give 90. A move that fails does not restore the old position.
        if (origin == 0)
            source->SetCursor(0);
        else if (origin == 2)
            source->SetCursor(source->Size());
        return source->Skip(offset);
    }
    if (!m_file)
        return 0;
    static constexpr int whence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    return fseeko(m_file, offset, whence[origin]) == 0 ? 1 : 0;
}

int CFileAccess::GetPosition(std::int64_t* pos) {
    if (!pos)
        return 0;
    if (ByteCursor* source = MemorySource()) {
        if (!source->Valid())
            return 0;
        *pos = source->Cursor();
        return 1;
    }
    if (!m_file)
        return 0;
    off_t at = ftello(m_file);
    if (at < 0)
        return 0;
    *pos = at;
    return 1;
}

int CFileAccess::SetPosition(const std::int64_t* pos) {
    if (!pos)
        return 0;
    if (ByteCursor* source = MemorySource())
        return source->SetCursor(*pos);
    if (!m_file || *pos < 0)
        return 0;
    return fseeko(m_file, off_t(*pos), SEEK_SET) == 0 ? 1 : 0;
}

std::int64_t CFileAccess::GetRemaining() {
    if (ByteCursor* source = MemorySource())
        return source->Valid() ? source->Left() : -1;
    std::int64_t at = 0;
    struct stat st {};
    if (!m_file || !GetPosition(&at) || fstat(fileno(m_file), &st) != 0)
        return -1;
    // A stream positioned past its end has 0 left, which keeps -1 for an unknown length.
    return st.st_size > at ? st.st_size - at : 0;
}
