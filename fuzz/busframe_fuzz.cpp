// Takes frames off arbitrary bytes as a window's connection would, and checks that every frame
// taken encodes back to the bytes it came from.
#include "BusFrame.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QByteArray buffer(reinterpret_cast<const char*>(data), qsizetype(size));
    for (;;) {
        QByteArray before = buffer;
        platform::bus::Frame frame;
        platform::bus::TakeResult taken = platform::bus::TakeFrame(buffer, &frame);
        if (taken != platform::bus::TakeResult::Taken)
            break;
        QByteArray encoded = platform::bus::EncodeFrame(frame);
        if (!before.startsWith(encoded) || before.size() - encoded.size() != buffer.size())
            std::abort();
    }
    return 0;
}
