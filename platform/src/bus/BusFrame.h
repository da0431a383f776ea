#pragma once
// The frames that carry window messages over a local socket, by explicit little-endian byte code:
//
//   offset size
//   0      4    length of the rest of the frame (46 + n)
//   4      1    kind: 1 post, 2 send, 3 reply, 4 hello
//   5      4    serial that pairs a send with its reply (0 otherwise)
//   9      8    target window handle (hello: the listening window's handle)
//   17     4    message
//   21     8    wParam (hello: the listening window's parent)
//   29     8    lParam (reply: the answer)
//   37     1    1 when a WM_COPYDATA record follows, else 0
//   38     8    copy-data code (dwData)
//   46     4    byte count n
//   50     n    the record's bytes (hello: class name, NUL, title, in UTF-8)

#include <QByteArray>

#include <cstdint>

namespace platform::bus {

enum class FrameKind : std::uint8_t { Post = 1, Send = 2, Reply = 3, Hello = 4 };

struct Frame {
    FrameKind kind = FrameKind::Post;
    std::uint32_t serial = 0;
    std::uint64_t target = 0;
    std::uint32_t msg = 0;
    std::uint64_t wParam = 0;
    std::int64_t lParam = 0;
    bool copyData = false;
    std::uint64_t copyDataCode = 0;
    QByteArray bytes;
};

inline constexpr int kFrameHeaderSize = 50;
// Bytes a frame may carry: the largest WM_COPYDATA record, or a hello's names.
inline constexpr std::uint32_t kMaxFrameBytes = 16u << 20;
inline constexpr std::uint32_t kMaxHelloBytes = 4096;

QByteArray EncodeFrame(const Frame& frame);

enum class TakeResult { Taken, Incomplete, Malformed };
// Takes the first frame off the front of buffer. A malformed frame (bad kind, length or flag,
// bytes where none belong, too many bytes) is reported as soon as its header shows it.
TakeResult TakeFrame(QByteArray& buffer, Frame* frame);

} // namespace platform::bus
