#include "PageText.h"

#include <QString>

#include <cerrno>
#include <iconv.h>

bool IsValidUtf8(const char* text, std::size_t length) {
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    std::size_t i = 0;
    while (i < length) {
        const unsigned char c = s[i];
        std::size_t extra = 0;
        unsigned int min = 0;
        unsigned int code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1, min = 0x80, code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, min = 0x800, code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, min = 0x10000, code = c & 0x07;
        } else {
            return false;
        }
        if (length - i <= extra)
            return false;
        for (std::size_t j = 1; j <= extra; ++j) {
            if ((s[i + j] & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (s[i + j] & 0x3F);
        }
        if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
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
    if (IsValidUtf8(text, length))
        return QString::fromUtf8(text, static_cast<qsizetype>(length));

    QString out;
    iconv_t cd = iconv_open("UTF-16LE", "WINDOWS-1252");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return QString::fromLatin1(text, static_cast<qsizetype>(length));
    char* in = const_cast<char*>(text);
    std::size_t inLeft = length;
    char16_t buffer[256];
    while (inLeft > 0) {
        char* outPtr = reinterpret_cast<char*>(buffer);
        std::size_t outLeft = sizeof buffer;
        const std::size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(QStringView(buffer, (sizeof buffer - outLeft) / sizeof(char16_t)));
        if (rc == static_cast<std::size_t>(-1) && errno != E2BIG) {
            // A byte the code page leaves undefined: show a replacement character.
            out.append(QChar::ReplacementCharacter);
            ++in;
            --inLeft;
        }
    }
    iconv_close(cd);
    return out;
}
