/*
 * Converts system-exclusive bytes to editable hexadecimal text and back, and works out a corrected
 * checksum. The functions keep no state; IsHexText and ParseHexText share the same digit and blank
 * tests, so what one accepts the other reads.
 */
#include "grid/SysExText.h"

namespace sysex_text {

namespace {

constexpr std::size_t CHECKSUM_FROM = 5;

bool IsSpace(char c) {
    return c == ' ' || c == '\r' || c == '\n';
}

int DigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

std::string HexText(const BYTE* data, DWORD size) {
    static constexpr char DIGITS[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(std::size_t(size) * 3);
    for (DWORD i = 0; i < size; ++i) {
        text += DIGITS[data[i] >> 4];
        text += DIGITS[data[i] & 0x0F];
        text += ' ';
    }
    return text;
}

// Empty text passes, and ParseHexText makes no bytes of it.
bool IsHexText(std::string_view text) {
    for (char c : text) {
        if (!IsSpace(c) && DigitValue(c) < 0)
            return false;
    }
    return true;
}

std::vector<BYTE> ParseHexText(std::string_view text) {
    std::vector<BYTE> bytes;
    int value = 0;
    int digits = 0;
    for (char c : text) {
        const int digit = DigitValue(c);
        if (digit >= 0) {
            value = value * 16 + digit;
            if (++digits == 2) {
                bytes.push_back(BYTE(value));
                value = digits = 0;
            }
        } else if (IsSpace(c) && digits == 1) {
            // A blank closes a half-finished byte: "F0 4 1F7" gives F0, 04, 1F and, after the
            // loop, 07.
            bytes.push_back(BYTE(value));
            value = digits = 0;
        }
    }
    if (digits == 1)
        bytes.push_back(BYTE(value));
    return bytes;
}

std::optional<BYTE> ChecksumFix(const std::vector<BYTE>& bytes) {
    // The body runs from the sixth byte to the checksum, the one before the last.
    if (bytes.size() < CHECKSUM_FROM + 2)
        return std::nullopt;
    const std::size_t checksum = bytes.size() - 2;
    unsigned sum = 0;
    for (std::size_t i = CHECKSUM_FROM; i < checksum; ++i)
        sum += bytes[i];
    if ((sum + bytes[checksum]) % 128 == 0)
        return std::nullopt;
    // A body of 40 00 7F sums to 191, 63 over 128, so the checksum is 65 (0x41). The outer
    // remainder turns 128 into 0 when the body alone is already a multiple.
    return BYTE((128 - sum % 128) % 128);
}

} // namespace sysex_text
