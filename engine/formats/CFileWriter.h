#pragma once
// Base of every song-file writer: output to a file, optionally through a memory image written
// out at close, with 64-bit positions so that a chunk's length can be written after its contents.
// The file is written beside its target and renamed over it by Close, so a save that fails (or
// a writer destroyed before Close) leaves the old file byte for byte. A writer lives for one save.

#include "formats/CFileAccess.h"
#include "platform/AtomicFile.h"

class CMusic;

class CFileWriter : public CFileAccess {
public:
    CFileWriter() = default;
    ~CFileWriter() override;

    // 1 when the file was written.
    virtual int Save(CMusic* song, const char* path, short version) = 0;

    // Starts writing `path`. With fileImage set, writes go to a memory image (empty until
    // AllocFileImage sizes it) that Close writes out whole.
    virtual int Open(const char* path, int fileImage);
    // Writes out the image, then finishes the file and puts it in place of the target.
    virtual int Close();
    virtual int Write(const void* src, int size, int count);
    virtual int GetPos(std::int64_t* pos) { return GetPosition(pos); }
    virtual int SetPos(const std::int64_t* pos) { return SetPosition(pos); }
    virtual int GetFileImageUsed() { return int(m_fileImage.Cursor()); }
    // The bytes a format has put into the general buffer.
    virtual int GetBufferUsed() { return int(m_buffer.Cursor()); }

    // Typed writes to the output, integers by explicit byte order.
    int WriteU8(BYTE v);
    int WriteU16(WORD v);
    int WriteU32(DWORD v);
    int WriteU16BE(WORD v);
    int WriteU32BE(DWORD v);

    // Typed writes at the general buffer's cursor that move past what they wrote; nothing is
    // written and the cursor stays when the bytes do not fit.
    int PutBytes(const void* src, int n);
    int PutU8(BYTE v);
    int PutU16(WORD v);
    int PutU32(DWORD v);
    int PutU16BE(WORD v);
    int PutU32BE(DWORD v);

protected:
    CMusic* m_song = nullptr;

private:
    template <typename T, void (*Encode)(std::uint8_t*, T)>
    int WriteValue(T v);
    template <typename T, void (*Encode)(std::uint8_t*, T)>
    int PutValue(T v);

    platform::ReplacingFile m_output;
};
