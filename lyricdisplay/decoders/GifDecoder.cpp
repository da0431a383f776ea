// GIF87a and GIF89a files: the first image, LZW with 8-bit codes, plain or interlaced. The
// picture has the logical screen's size; the image lies at its place in it. Extensions before
// the image are passed over, except that an application extension (an animation) refuses the
// file; transparency is not used.

#include "decoders/Dib.h"

#include <array>
#include <memory>

namespace {

constexpr std::size_t kScreenHeader = 13;
constexpr std::uint8_t kExtension = 0x21;
constexpr std::uint8_t kImage = 0x2C;
constexpr std::uint8_t kApplication = 0xFF;
constexpr std::uint32_t kCodeSize = 8; // the only minimum code size read
constexpr std::uint32_t kClear = 256;
constexpr std::uint32_t kEnd = 257;
constexpr std::uint32_t kTableSize = 4096;

// The DIB depth for a colour count: 1 bit for 2, 4 bits up to 16, else 8.
std::uint32_t BitsFor(std::uint32_t colours) {
    return colours <= 2 ? 1 : colours <= 16 ? 4 : 8;
}

// Passes over data sub-blocks from at; false when they run past the end of the file.
bool SkipSubBlocks(std::span<const std::uint8_t> file, std::size_t& at) {
    while (true) {
        if (at >= file.size())
            return false;
        const std::size_t length = file[at++];
        if (length == 0)
            return true;
        if (file.size() - at < length)
            return false;
        at += length;
    }
}

// Where the image's pixels go: rows of the image in file order, interlaced or not.
class PixelSink {
public:
    PixelSink(dib::Builder& out, std::uint32_t left, std::uint32_t top, std::uint32_t width,
              std::uint32_t height, bool interlaced)
        : m_out(out), m_left(left), m_top(top), m_width(width), m_height(height),
          m_interlaced(interlaced) {}

    bool Full() const { return m_row >= m_height; }

    void Put(std::uint32_t value) {
        if (Full())
            return;
        const std::uint64_t x = std::uint64_t(m_left) + m_x, y = std::uint64_t(m_top) + m_row;
        if (x < m_out.width && y < m_out.height)
            m_out.SetPixel(std::uint32_t(x), m_out.height - 1 - std::uint32_t(y), value);
        if (++m_x == m_width) {
            m_x = 0;
            NextRow();
        }
    }

private:
    void NextRow() {
        if (!m_interlaced) {
            ++m_row;
            return;
        }
        // Passes: every 8th row from 0, every 8th from 4, every 4th from 2, every 2nd from 1.
        static constexpr std::array<std::uint32_t, 4> kStart = {0, 4, 2, 1};
        static constexpr std::array<std::uint32_t, 4> kStep = {8, 8, 4, 2};
        m_row += kStep[m_pass];
        while (m_row >= m_height && m_pass < 3) {
            ++m_pass;
            m_row = kStart[m_pass];
        }
    }

    dib::Builder& m_out;
    std::uint32_t m_left, m_top, m_width, m_height;
    bool m_interlaced;
    std::uint32_t m_x = 0;
    std::uint32_t m_row = 0;
    std::uint32_t m_pass = 0;
};

// The LZW codes of the image, read least significant bit first.
class CodeReader {
public:
    explicit CodeReader(std::vector<std::uint8_t> data) : m_data(std::move(data)) {}
    // False when the data ends.
    bool Read(std::uint32_t size, std::uint32_t& code) {
        if ((m_data.size() * 8 - m_bit) < size)
            return false;
        code = 0;
        for (std::uint32_t i = 0; i < size; ++i, ++m_bit)
            code |= std::uint32_t((m_data[m_bit >> 3] >> (m_bit & 7)) & 1) << i;
        return true;
    }

private:
    std::vector<std::uint8_t> m_data;
    std::size_t m_bit = 0;
};

struct LzwTables {
    std::array<std::uint16_t, kTableSize> prefix{};
    std::array<std::uint8_t, kTableSize> suffix{};
    std::array<std::uint8_t, kTableSize> stack{};
};

// Expands the codes into the sink; an error text when the stream is refused.
std::string DecodeLzw(CodeReader& codes, PixelSink& sink, std::uint32_t colourMask) {
    auto tables = std::make_unique<LzwTables>();
    for (std::uint32_t i = 0; i < 256; ++i)
        tables->suffix[i] = std::uint8_t(i);
    std::uint32_t size = 9, limit = 512, next = 258;
    bool havePrevious = false;
    std::uint32_t previous = 0;
    std::uint8_t first = 0;
    while (!sink.Full()) {
        std::uint32_t code = 0;
        if (!codes.Read(size, code))
            return "the picture data ends early";
        if (code == kClear) {
            size = 9;
            limit = 512;
            next = 258;
            havePrevious = false;
            continue;
        }
        if (code == kEnd)
            return {};
        if (!havePrevious) {
            code &= colourMask;
            first = std::uint8_t(code);
            sink.Put(code);
            previous = code;
            havePrevious = true;
            continue;
        }
        if (code > next || (code == next && next >= kTableSize) || code == kClear || code == kEnd)
            return "the picture data holds a code that is not defined yet";
        // Expand onto the stack; a chain is never longer than the table.
        std::size_t depth = 0;
        std::uint32_t walk = code;
        if (code == next) {
            tables->stack[depth++] = first;
            walk = previous;
        }
        while (walk >= 258) {
            tables->stack[depth++] = tables->suffix[walk];
            walk = tables->prefix[walk];
        }
        if (walk >= 256)
            return "the picture data holds a code that is not defined yet";
        tables->stack[depth++] = std::uint8_t(walk);
        first = std::uint8_t(walk);
        while (depth > 0)
            sink.Put(tables->stack[--depth]);
        if (next < kTableSize) {
            tables->prefix[next] = std::uint16_t(previous);
            tables->suffix[next] = first;
            ++next;
            if (next == limit && size < 12) {
                ++size;
                limit <<= 1;
            }
        }
        previous = code;
    }
    return {};
}

} // namespace

OwnImageResult DecodeGif(std::span<const std::uint8_t> file) {
    if (file.size() < kScreenHeader || file[0] != 'G' || file[1] != 'I' || file[2] != 'F' ||
        file[3] != '8' || (file[4] != '7' && file[4] != '9') || file[5] != 'a')
        return dib::Refuse(DECODE_SIGNATURE, "not a GIF87a or GIF89a file");
    const std::uint32_t width = *dib::U16(file, 6), height = *dib::U16(file, 8);
    const std::uint8_t packed = file[10];
    std::uint32_t colours = 1u << ((packed & 7) + 1);
    std::size_t at = kScreenHeader;
    std::size_t table = 0; // where the colour table in use lies; 0: none
    if (packed & 0x80) {
        if (file.size() - at < 3 * colours)
            return dib::Refuse(DECODE_STREAM, "the GIF file's colour table is cut off");
        table = at;
        at += 3 * colours;
    }
    while (at < file.size() && file[at] == kExtension) {
        if (file.size() - at < 2)
            return dib::Refuse(DECODE_STREAM, "the GIF file ends inside an extension");
        if (file[at + 1] == kApplication)
            return dib::Refuse(DECODE_STREAM, "animated GIF files are not shown");
        at += 2;
        if (!SkipSubBlocks(file, at))
            return dib::Refuse(DECODE_STREAM, "the GIF file ends inside an extension");
    }
    if (at >= file.size() || file[at] != kImage || file.size() - at < 11)
        return dib::Refuse(DECODE_STREAM, "the GIF file has no image");
    const std::uint32_t left = *dib::U16(file, at + 1), top = *dib::U16(file, at + 3),
                        imageWidth = *dib::U16(file, at + 5), imageHeight = *dib::U16(file, at + 7);
    const std::uint8_t imagePacked = file[at + 9];
    at += 10;
    if (imagePacked & 0x80) { // a local colour table replaces the global one
        colours = 1u << ((imagePacked & 7) + 1);
        if (file.size() - at < 3 * colours)
            return dib::Refuse(DECODE_STREAM, "the GIF image's colour table is cut off");
        table = at;
        at += 3 * colours;
    }
    if (at >= file.size())
        return dib::Refuse(DECODE_STREAM, "the GIF file ends before its image data");
    if (file[at] != kCodeSize)
        return dib::Refuse(DECODE_STREAM, "only GIF files with 8-bit codes are read");
    ++at;
    // The data sub-blocks, joined.
    std::vector<std::uint8_t> data;
    while (true) {
        if (at >= file.size())
            return dib::Refuse(DECODE_STREAM, "the GIF file's image data is cut off");
        const std::size_t length = file[at++];
        if (length == 0)
            break;
        if (file.size() - at < length)
            return dib::Refuse(DECODE_STREAM, "the GIF file's image data is cut off");
        data.insert(data.end(), file.begin() + std::ptrdiff_t(at),
                    file.begin() + std::ptrdiff_t(at + length));
        at += length;
    }

    const std::uint32_t bits = BitsFor(colours);
    if (!PixelsFitFile(width, height, file.size()))
        return dib::Refuse(DECODE_MEMORY, kPixelsBeyondFile);
    dib::Builder out;
    if (OwnImageResult made = out.Make(width, height, bits, 1u << bits); made.code != DECODE_OK)
        return made;
    if (table != 0)
        for (std::uint32_t i = 0; i < colours && i < out.colours; ++i)
            out.SetColour(i, file[table + 3 * i], file[table + 3 * i + 1], file[table + 3 * i + 2]);
    if (imageWidth == 0 || imageHeight == 0)
        return out.Finish();
    CodeReader codes(std::move(data));
    PixelSink sink(out, left, top, imageWidth, imageHeight, (imagePacked & 0x40) != 0);
    if (std::string error = DecodeLzw(codes, sink, out.colours - 1); !error.empty())
        return dib::Refuse(DECODE_STREAM, std::move(error));
    return out.Finish();
}
