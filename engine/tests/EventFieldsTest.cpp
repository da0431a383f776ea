// The fields of a channel event's short message, read and replaced byte by byte.
#include <records/EventFields.h>

#include <gtest/gtest.h>

namespace {

// Byte 3 is not part of the message but travels with the stored event: replacing a field must
// keep it, and a field must not spill into its neighbours.
constexpr std::uint32_t kNote = 0x5A7F3C95; // note on, channel 6, key 60, velocity 127

TEST(EventFields, ReadTheStatusByteAndBothDataBytes) {
    EXPECT_EQ(MsgStatus(kNote), 0x95);
    EXPECT_EQ(MsgKind(kNote), MIDI_NOTE_ON);
    EXPECT_EQ(MsgChannel(kNote), 5);
    EXPECT_EQ(MsgKey(kNote), 60);
    EXPECT_EQ(MsgVelocity(kNote), 127);
    // A stored byte above 127 is given whole as data, and as the seven bits MIDI sends as key
    // and velocity.
    constexpr std::uint32_t wide = 0x00C8F0B3;
    EXPECT_EQ(MsgData1(wide), 0xF0);
    EXPECT_EQ(MsgData2(wide), 0xC8);
    EXPECT_EQ(MsgKey(wide), 0x70);
    EXPECT_EQ(MsgVelocity(wide), 0x48);
}

TEST(EventFields, ReplacingAFieldKeepsEveryOtherByte) {
    EXPECT_EQ(WithChannel(kNote, 9), 0x5A7F3C99u);
    EXPECT_EQ(WithChannel(kNote, 0x1F), 0x5A7F3C9Fu) << "only the low four bits are the channel";
    EXPECT_EQ(WithData1(kNote, 64), 0x5A7F4095u);
    EXPECT_EQ(WithData2(kNote, 0), 0x5A003C95u);
    EXPECT_EQ(WithData2(kNote, 0x1FF), 0x5AFF3C95u) << "a value wider than a byte is cut";
}

} // namespace
