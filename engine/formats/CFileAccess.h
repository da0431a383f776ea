#pragma once
// What song-file readers and writers share: the open stream, the whole-file memory image, the
// general buffer that formats walk with a cursor, and the text and packed scratch buffers.
// Positions are 64-bit byte offsets. Every operation returns 1 on success and 0 on failure and
// leaves the object usable; a failed allocation leaves no buffer.

#include "formats/ByteArea.h"

#include <records/WinTypes.h>

#include <cstdint>
#include <cstdio>

class CFileAccess {
public:
    CFileAccess() = default;
    virtual ~CFileAccess();
    CFileAccess(const CFileAccess&) = delete;
    CFileAccess& operator=(const CFileAccess&) = delete;

    virtual int AllocBuffer(int size);
    virtual int FreeBuffer();
    // Moves the general buffer's cursor by n, then fails when it lies outside the buffer (a
    // cursor exactly at the end is valid); the cursor stays moved either way.
    virtual int Skip(int n);
    // Allocating the file image switches file-image mode on, freeing it switches it off.
    virtual int AllocFileImage(int size);
    virtual int FreeFileImage();
    virtual int SkipFileImage(int n);
    virtual int AllocText(int size);
    virtual int FreeText();
    virtual int AllocPacked(int size);
    virtual int FreePacked();

    // origin 0 from the start, 1 from the current position, 2 from the end. On a memory source
    // the move is bounded by its size; on a stream past the end is allowed (a writer's gap).
    virtual int Seek(long offset, int origin);
    virtual int GetPosition(std::int64_t* pos);
    // On a memory source only positions from 0 to its size are accepted.
    virtual int SetPosition(const std::int64_t* pos);

    // Bytes between the position and the end of the source; -1 when unknown.
    std::int64_t GetRemaining();

    // The general buffer: its bytes, size, cursor offset and the bytes left after the cursor.
    BYTE* GetBuffer() { return m_buffer.Data(); }
    int GetBufferSize() const { return int(m_buffer.Size()); }
    std::int64_t GetBufferOffset() const { return m_buffer.Cursor(); }
    int GetBufferLeft() const { return int(m_buffer.Left()); }

    BYTE* GetFileImage() { return m_fileImage.Data(); }
    int GetFileImageSize() const { return int(m_fileImage.Size()); }
    BYTE* GetText() { return m_text.Data(); }
    int GetTextSize() const { return int(m_text.Size()); }
    BYTE* GetPacked() { return m_packed.Data(); }
    int GetPackedSize() const { return int(m_packed.Size()); }

    bool IsFileImageMode() const { return m_fileImageMode != 0; }
    bool HasFile() const { return m_file != nullptr; }
    WORD GetVersion() const { return m_version; }

protected:
    // The memory area that serves reads, writes and seeks instead of the stream, or null.
    virtual seqcore::ByteCursor* MemorySource();

    WORD m_version = 0;
    seqcore::ByteArea m_buffer;
    std::FILE* m_file = nullptr;
    int m_fileImageMode = 0;
    seqcore::ByteArea m_fileImage;
    seqcore::ByteArea m_text;
    seqcore::ByteArea m_packed;
};
