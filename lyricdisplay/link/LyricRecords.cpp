/*
 * Checks incoming records against a table of codes and sizes, and reads numbers and texts from the
 * bytes that pass. The readers have no way to report a failure, so the check has to come first.
 */
#include "link/LyricRecords.h"

#include "platform/MessageBus.h"

#include <records/tagEVENT.h>

#include <algorithm>
#include <array>

namespace {

constexpr DWORD kAny = platform::MessageBus::kMaxCopyData;

// Equal limits mean a fixed size. The array's length must match its rows: a spare row would be all
// zero and make code 0 a known record.
constexpr std::array<RecordLimit, 12> kLimits = {{
    {LCD_TITLE, 0, LYRIC_TITLE_MAX_BYTES},
    {LCD_LYRIC_TEXT, 0, kAny},
    {LCD_EVENT, sizeof(tagEVENT), sizeof(tagEVENT)},
    {LCD_VIDEO, LYRIC_VIDEO_BYTES, LYRIC_VIDEO_BYTES},
    {LCD_PALETTE, 0, kAny},
    {LCD_HTML, 0, kAny},
    {LCD_LYRIC_PAGE, 0, kAny},
    {LCD_TEXT_EVENT, 0, kAny},
    {LCD_SPECIAL_IMAGE, 0, kAny},
    {LCD_QUEUE, 0, LYRIC_QUEUE_MAX_BYTES},
    {LCD_NEXT_SONG, 4, LYRIC_NEXT_SONG_MAX_BYTES},
    {LCD_WINDOW_RECT, LYRIC_RECT_MIN_BYTES, kAny},
}};

} // namespace

std::optional<RecordLimit> RecordLimitOf(std::uintptr_t code) {
    const auto it = std::find_if(kLimits.begin(), kLimits.end(),
                                 [&](const RecordLimit& limit) { return limit.code == code; });
    if (it == kLimits.end())
        return std::nullopt;
    return *it;
}

// An empty record that the table allows gives an empty view, even with a null pointer; only a
// refused one gives nullopt.
std::optional<std::string_view> AcceptedRecord(const COPYDATASTRUCT& record) {
    const auto limit = RecordLimitOf(record.dwData);
    if (!limit || record.cbData < limit->minBytes || record.cbData > limit->maxBytes)
        return std::nullopt;
    if (record.cbData == 0)
        return std::string_view();
    if (!record.lpData)
        return std::nullopt;
    return std::string_view(static_cast<const char*>(record.lpData), record.cbData);
}

std::int32_t ReadInt32(std::string_view bytes, std::size_t offset) {
    std::uint32_t value = 0;
    // Starts at the highest byte, so 10 27 00 00 gives 0x2710, which is 10000.
    for (int i = 3; i >= 0; --i)
        value = value << 8 | std::uint8_t(bytes[offset + std::size_t(i)]);
    return std::int32_t(value);
}

std::string_view UpToNul(std::string_view bytes) {
    // Without a NUL, find gives npos and substr returns everything.
    return bytes.substr(0, bytes.find('\0'));
}
