#pragma once
// The fields of a short MIDI message as a channel event stores it in tagEVENT::msg: the status
// byte in byte 0 (the kind of message in its high four bits, the channel in its low four), data 1
// in byte 1 (a note's key, a controller's number, a program) and data 2 in byte 2 (a note's
// velocity, a controller's value). MsgKey and MsgVelocity give the seven bits MIDI sends of data 1
// and data 2 (whatever the kind of message); MsgData1 and MsgData2 give the stored bytes whole.

#include "records/tagEVENT.h"

#include <cstdint>

// Kinds of channel message (the status byte's high four bits).
inline constexpr std::uint8_t MIDI_NOTE_OFF = 0x80;
inline constexpr std::uint8_t MIDI_NOTE_ON = 0x90;
inline constexpr std::uint8_t MIDI_KEY_PRESSURE = 0xA0;
inline constexpr std::uint8_t MIDI_CONTROL_CHANGE = 0xB0;
inline constexpr std::uint8_t MIDI_PROGRAM_CHANGE = 0xC0;
inline constexpr std::uint8_t MIDI_CHANNEL_PRESSURE = 0xD0;
inline constexpr std::uint8_t MIDI_PITCH_BEND = 0xE0;

inline constexpr std::uint8_t MsgStatus(std::uint32_t msg) {
    return std::uint8_t(msg & 0xFF);
}
inline constexpr std::uint8_t MsgKind(std::uint32_t msg) {
    return std::uint8_t(msg & 0xF0);
}
inline constexpr int MsgChannel(std::uint32_t msg) {
    return int(msg & 0x0F);
}
inline constexpr std::uint8_t MsgData1(std::uint32_t msg) {
    return std::uint8_t(msg >> 8);
}
inline constexpr std::uint8_t MsgData2(std::uint32_t msg) {
    return std::uint8_t(msg >> 16);
}
inline constexpr int MsgKey(std::uint32_t msg) {
    return int((msg >> 8) & 0x7F);
}
inline constexpr int MsgVelocity(std::uint32_t msg) {
    return int((msg >> 16) & 0x7F);
}

// The message with one field replaced; the other bytes stay as they were.
inline constexpr std::uint32_t WithChannel(std::uint32_t msg, int channel) {
    return (msg & ~std::uint32_t(0x0F)) | std::uint32_t(channel & 0x0F);
}
inline constexpr std::uint32_t WithData1(std::uint32_t msg, int data1) {
    return (msg & ~std::uint32_t(0xFF00)) | std::uint32_t(data1 & 0xFF) << 8;
}
inline constexpr std::uint32_t WithData2(std::uint32_t msg, int data2) {
    return (msg & ~std::uint32_t(0xFF0000)) | std::uint32_t(data2 & 0xFF) << 16;
}
