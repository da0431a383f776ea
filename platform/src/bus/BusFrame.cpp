/*
 * Turns a Frame into bytes and takes frames back off the front of a buffer, one per call. The
 * order and widths of the Put calls in EncodeFrame have to match the offsets that TakeFrame reads.
 */
#include "BusFrame.h"

namespace platform::bus {
namespace {

void Put(QByteArray& out, std::uint64_t value, int width) {
    for (int i = 0; i < width; ++i)
        out.append(char(std::uint8_t(value >> (8 * i))));
}

std::uint64_t Get(const QByteArray& in, int offset, int width) {
    std::uint64_t value = 0;
    for (int i = 0; i < width; ++i)
        value |= std::uint64_t(std::uint8_t(in[offset + i])) << (8 * i);
    return value;
}

} // namespace

QByteArray EncodeFrame(const Frame& frame) {
    QByteArray out;
    out.reserve(kFrameHeaderSize + frame.bytes.size());
    // The length leaves out its own four bytes: 3 data bytes give 49, in a frame of 53.
    Put(out, std::uint64_t(kFrameHeaderSize - 4 + frame.bytes.size()), 4);
    Put(out, std::uint8_t(frame.kind), 1);
    Put(out, frame.serial, 4);
    Put(out, frame.target, 8);
    Put(out, frame.msg, 4);
    Put(out, frame.wParam, 8);
    Put(out, std::uint64_t(frame.lParam), 8);
    Put(out, frame.copyData ? 1 : 0, 1);
    Put(out, frame.copyDataCode, 8);
    Put(out, std::uint64_t(frame.bytes.size()), 4);
    out.append(frame.bytes);
    return out;
}

TakeResult TakeFrame(QByteArray& buffer, Frame* frame) {
    // The fifth byte is enough to refuse an unknown kind before the rest of the header is there.
    if (buffer.size() < kFrameHeaderSize)
        return buffer.size() >= 5 && (buffer[4] < 1 || buffer[4] > 4) ? TakeResult::Malformed
                                                                      : TakeResult::Incomplete;
    std::uint64_t length = Get(buffer, 0, 4);
    auto kind = FrameKind(Get(buffer, 4, 1));
    std::uint64_t flag = Get(buffer, 37, 1);
    std::uint64_t count = Get(buffer, 46, 4);
    bool bytesBelong = flag == 1 || kind == FrameKind::Hello;
    std::uint64_t limit = kind == FrameKind::Hello ? kMaxHelloBytes : kMaxFrameBytes;
    // Checked before waiting for the body, so that an oversized count is refused instead of being
    // collected. The sum is made in 64 bits and cannot wrap.
    if (kind < FrameKind::Post || kind > FrameKind::Hello || flag > 1 ||
        length != kFrameHeaderSize - 4 + count || count > limit || (count && !bytesBelong) ||
        (flag && kind != FrameKind::Post && kind != FrameKind::Send))
        return TakeResult::Malformed;
    if (std::uint64_t(buffer.size()) < kFrameHeaderSize + count)
        return TakeResult::Incomplete;
    // Up to here neither buffer nor *frame has been changed, so an incomplete frame can be tried
    // again with more bytes.
    frame->kind = kind;
    frame->serial = std::uint32_t(Get(buffer, 5, 4));
    frame->target = Get(buffer, 9, 8);
    frame->msg = std::uint32_t(Get(buffer, 17, 4));
    frame->wParam = Get(buffer, 21, 8);
    frame->lParam = std::int64_t(Get(buffer, 29, 8));
    frame->copyData = flag == 1;
    frame->copyDataCode = Get(buffer, 38, 8);
    frame->bytes = buffer.mid(kFrameHeaderSize, qsizetype(count));
    buffer.remove(0, qsizetype(kFrameHeaderSize + count));
    return TakeResult::Taken;
}

} // namespace platform::bus
