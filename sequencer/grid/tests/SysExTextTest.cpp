// Hexadecimal text of system-exclusive dumps: parsing, checking and the checksum.

#include "grid/SysExText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

TEST(SysExText, ParseReadsPairsAndSingleDigits) {
    const struct {
        const char* text;
        Bytes bytes;
    } cases[] = {
        {"", {}},
        {"  \r\n ", {}},
        {"F0 41 F7", {0xF0, 0x41, 0xF7}},
        {"f0 7e 7", {0xF0, 0x7E, 0x07}},
        {"F07E7F", {0xF0, 0x7E, 0x7F}},              // pairs without blanks
        {"F0 7 \r\n8 F7", {0xF0, 0x07, 0x08, 0xF7}}, // a blank or line end ends a byte early
        {"ABC", {0xAB, 0x0C}},                       // a lone last digit
        {"\n\n12\n\n34\n", {0x12, 0x34}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sysex_text::ParseHexText(c.text), c.bytes) << c.text;
}

TEST(SysExText, OnlyDigitsBlanksAndLineEndsAreHexText) {
    for (const char* good : {"", "0123456789ABCDEF abcdef\r\n"})
        EXPECT_TRUE(sysex_text::IsHexText(good)) << good;
    for (const char* bad : {"F0 G1", "F0\t41", "0x41", "F0,41", "F0 41 F7 ."})
        EXPECT_FALSE(sysex_text::IsHexText(bad)) << bad;
}

TEST(SysExText, HexTextShowsEveryByte) {
    const Bytes bytes{0xF0, 0x0A, 0x7F, 0xF7};
    EXPECT_EQ(sysex_text::HexText(bytes.data(), DWORD(bytes.size())), "F0 0A 7F F7 ");
    const Bytes large(30000, 0x11);
    const std::string text = sysex_text::HexText(large.data(), DWORD(large.size()));
    EXPECT_EQ(text.size(), 90000u);
    EXPECT_EQ(sysex_text::ParseHexText(text), large) << "the text reads back whole";
}

TEST(SysExText, ChecksumOfTheBodyFromTheSixthByte) {
    const struct {
        Bytes bytes;
        std::optional<BYTE> fix;
    } cases[] = {
        // 40 + 00 + 7F + 00 + 41 = 0x100, a multiple of 128
        {{0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7}, std::nullopt},
        // 40 + 00 + 7F + 00 = 0xBF: the checksum must be 0x41
        {{0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x13, 0xF7}, BYTE(0x41)},
        // a body that sums to a multiple of 128 wants a checksum of 0
        {{0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x40, 0x05, 0xF7}, BYTE(0x00)},
        {{0xF0, 0x7E, 0xF7}, std::nullopt}, // too short to hold a checksum
        {{0xF0, 0x01, 0x02, 0x03, 0x04, 0x05, 0xF7}, BYTE(0x00)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sysex_text::ChecksumFix(c.bytes), c.fix)
            << sysex_text::HexText(c.bytes.data(), DWORD(c.bytes.size()));
}

} // namespace
