#pragma once
// Base of every song-file reader: input from a file, a module resource or a memory image of a
// whole file. The format classes above only decide what the bytes mean; a reader lives for one
// load. Typed reads check that the bytes are there before they touch them, and formats bound
// every length they read from a file by GetRemaining() before they allocate for it.

#include "formats/CFileAccess.h"
#include "formats/ModuleResource.h"

class CMusic;
class CTrack;

class CFileReader : public CFileAccess {
public:
    CFileReader() = default;
    ~CFileReader() override;

    // Load codes of the formats: 1 loaded, 0 not this format, 2 newer version, -1 damaged.
    virtual long Load(CMusic* song, const char* path, ResourceModule module,
                      const char* resourceType) = 0;
    virtual long LoadTrack(CTrack* track, const char* path, WORD timebase, ResourceModule module,
                           const char* resourceType) = 0;

    // Opens the file `name` ("rb"), or with a module the resource `name` of `resourceType` in
    // it. wholeFile (file source only) reads the whole file into the file image.
    virtual int Open(const char* name, ResourceModule module, int wholeFile,
                     const char* resourceType);
    virtual int Close();
    // Reads size x count bytes; from an image or a resource nothing is copied unless all remain.
    virtual int Read(void* dst, int size, int count);
    virtual int SkipResource(int n);

    // Typed reads from the source, integers by explicit byte order.
    int ReadU8(BYTE* v);
    int ReadU16(WORD* v);
    int ReadU32(DWORD* v);
    int ReadU16BE(WORD* v);
    int ReadU32BE(DWORD* v);

    // Typed reads at the general buffer's cursor that move past what they read; nothing is read
    // and the cursor stays when the bytes are not all there.
    int TakeBytes(void* dst, int n);
    int TakeU8(BYTE* v);
    int TakeU16(WORD* v);
    int TakeU32(DWORD* v);
    int TakeU16BE(WORD* v);
    int TakeU32BE(DWORD* v);
    // The byte at the cursor without moving, or -1 when the cursor is at or past the end.
    int PeekU8() const;

    bool IsResourceMode() const { return m_resourceMode != 0; }

protected:
    seqcore::ByteCursor* MemorySource() override;

private:
    template <typename T, T (*Decode)(const std::uint8_t*)>
    int ReadValue(T* v);
    template <typename T, T (*Decode)(const std::uint8_t*)>
    int TakeValue(T* v);

    int m_resourceMode = 0;
    ModuleResource m_resource;
    seqcore::ByteCursor m_resourceView;
};
