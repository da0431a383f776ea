#pragma once
// The display's own readers of BMP, PCX and GIF files. Each turns a whole file into one packed
// DIB: a 14-byte file header "BM", a 40-byte information header with compression 0, the colour
// table (four-byte entries blue, green, red, 0) and the pixel rows bottom-up, each row padded
// to four bytes. Every offset, length, count and table of the file is checked against the file
// before it is used, and all size arithmetic is checked: a file that does not hold what its
// headers say is refused with an error, never read or written beyond.
//
// Plain C++; no shared state, so any thread may decode.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

enum DecodeCode : int {
    DECODE_OK = 1,
    DECODE_MEMORY = -1,    // the picture is larger than the decoders take
    DECODE_SHORT = -2,     // the file is too short to be a picture
    DECODE_SIGNATURE = -3, // not the format the first bytes claim
    DECODE_STREAM = -4,    // headers, tables or data the decoders refuse
    DECODE_DEPTH = -5,     // a bit depth the decoders do not take
};

// The kinds of BMP file.
enum BmpKind : int {
    BMP_BAD = -1,
    BMP_PLAIN = 0,
    BMP_RLE8 = 1,
    BMP_RLE4 = 2,
    BMP_CORE = 3,      // OS/2 1.x, 12-byte header
    BMP_BITFIELDS = 4, // compression 3, refused
};

// Bytes that a resize leaves as they are, for pixel areas that a decoder fills whole.
template <typename T>
struct UninitialisedAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    template <typename U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};
using DibBytes = std::vector<std::uint8_t, UninitialisedAllocator<std::uint8_t>>;

struct OwnImageResult {
    DibBytes dib; // empty unless code is DECODE_OK
    int code = DECODE_OK;
    std::string error; // why the file was refused
};

// A coded picture (runs, LZW, compressed formats) of more than kFreePixels pixels comes from a
// file of at least one byte per kMaxPixelsPerByte pixels: a file of a few bytes that declares a
// huge picture is refused before a pixel is made, so that no picture file holds up the display.
inline constexpr std::uint64_t kFreePixels = 2048 * 2048;
inline constexpr std::uint64_t kMaxPixelsPerByte = 2048;
inline bool PixelsFitFile(std::uint64_t width, std::uint64_t height, std::uint64_t fileBytes) {
    const std::uint64_t pixels = width * height; // both at most 32 bits
    return pixels <= kFreePixels || pixels / kMaxPixelsPerByte <= fileBytes;
}
inline constexpr const char* kPixelsBeyondFile = "the picture is far larger than its file holds";

// Files of this size or smaller are no pictures.
inline constexpr std::size_t kMinPictureFile = 54;

// Decodes a whole file by its first byte: 'B' BMP, 0x0A PCX, 'G' GIF.
OwnImageResult LoadOwnImage(std::span<const std::uint8_t> file);

BmpKind GetBmpKind(std::span<const std::uint8_t> file);
OwnImageResult DecodeBmp(std::span<const std::uint8_t> file);
OwnImageResult DecodePcx(std::span<const std::uint8_t> file);
OwnImageResult DecodeGif(std::span<const std::uint8_t> file);
