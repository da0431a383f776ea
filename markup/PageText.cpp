#include "PageText.h"

#include "platform/SongText.h"

#include <QString>

bool IsValidUtf8(const char* text, std::size_t length) {
    return platform::IsValidUtf8(std::string_view(text, length));
}

std::size_t CharBoundaryAtOrBefore(const char* text, std::size_t length, std::size_t k, bool utf8) {
    if (k >= length)
        return length;
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    if (utf8) {
        while (k > 0 && (s[k] & 0xC0) == 0x80)
            --k;
        return k;
    }
    // Double-byte code pages: counting from the start, a byte with the high bit set that does
    // not end a pair starts one, and the byte after it ends it.
    std::size_t i = 0;
    while (i < k)
        i += (s[i] & 0x80) ? 2 : 1;
    return i == k ? k : k - 1;
}

QString DecodePageText(const char* text, std::size_t length) {
    return platform::SongTextToString(std::string_view(text, length));
}
