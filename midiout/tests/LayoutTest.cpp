/*
 * Pins the bytes of the event record and of the packed short message, so that a changed field
 * order, width or padding fails here.
 */
#include "records/tagEVENT.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

TEST(EventRecord, IsTwentyFourLittleEndianBytesWithoutPadding) {
    tagEVENT event{};
    event.tick = 0x01020304;
    // Negative, to show two's complement: the golden bytes are FE FF FF FF.
    event.msec = -2;
    event.duration = 480;
    event.durationMsec = 0x7FFFFFFF;
    event.type = EVT_LYRIC;
    event.flags = EVENT_SELECTED;
    event.msg0 = 0xBEEF;
    event.msg = 0x00403C90;
    const std::array<std::uint8_t, 24> golden = {
        0x04, 0x03, 0x02, 0x01, 0xFE, 0xFF, 0xFF, 0xFF, 0xE0, 0x01, 0x00, 0x00,
        0xFF, 0xFF, 0xFF, 0x7F, 0x10, 0x01, 0xEF, 0xBE, 0x90, 0x3C, 0x40, 0x00,
    };
    std::array<std::uint8_t, 24> bytes{};
    static_assert(sizeof event == bytes.size());
    std::memcpy(bytes.data(), &event, sizeof event);
    EXPECT_EQ(bytes, golden);

    // The distance between neighbours shows that arrays of events have no gaps either.
    tagEVENT array[2] = {};
    EXPECT_EQ(reinterpret_cast<char*>(&array[1]) - reinterpret_cast<char*>(&array[0]), 24);
}

TEST(ShortMessage, PacksStatusAndDataFromTheLowByte) {
    uniQUAD message{};
    message.dw = 0x00403C91;
    EXPECT_EQ(message.b[0], 0x91);
    EXPECT_EQ(message.b[1], 0x3C);
    EXPECT_EQ(message.b[2], 0x40);
    EXPECT_EQ(message.b[3], 0x00);
}
