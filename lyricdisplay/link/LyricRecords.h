#pragma once
// The records the display takes and the sizes each may have. Every record from another program
// is checked against this table before a byte of it is read; one outside its limits is dropped
// and the display goes on.

#include "seqcore/LyricProtocol.h"

#include "platform/WindowMessages.h"

#include <cstdint>
#include <optional>
#include <string_view>

struct RecordLimit {
    std::uintptr_t code;
    DWORD minBytes;
    DWORD maxBytes;
};

// The limits of a record the display knows; nothing for other codes.
std::optional<RecordLimit> RecordLimitOf(std::uintptr_t code);

// The record's bytes when its code is known, its size within the limits and its data present.
std::optional<std::string_view> AcceptedRecord(const COPYDATASTRUCT& record);

// The little-endian i32 at offset of bytes (which must hold it).
std::int32_t ReadInt32(std::string_view bytes, std::size_t offset);

// Bytes up to the first NUL (or all of them).
std::string_view UpToNul(std::string_view bytes);
