#pragma once
// Test pictures made at run time by ImageMagick ("convert") and netpbm from small source
// pictures this file writes, each with the reading it must match: QImageReader's for BMP and
// netpbm's (pcxtoppm, giftopnm) for PCX and GIF. RLE4 and top-down bitmaps, which neither tool
// writes, are made here from the tools' 4-bit and 24-bit bitmaps.

#include "ScratchFolder.h"

#include "decoders/OwnImage.h"
#include "media/DibImage.h"

#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace picturefixtures {

using Bytes = std::vector<std::uint8_t>;

// What reads the file for comparison.
enum class Reference { Qt, PcxToPpm, GifToPnm };

struct Case {
    const char* name;    // the fixture's file name
    const char* source;  // "s2", "s16", "s256" or "rgb" (.ppm)
    const char* command; // with {in} and {out}; empty: made by the named maker below
    Reference reference;
};

inline std::vector<Case> Cases() {
    return {
        {"bmp1.bmp", "s2", "ppmtobmp -bpp=1 {in} > {out}", Reference::Qt},
        {"bmp4.bmp", "s16", "ppmtobmp -bpp=4 {in} > {out}", Reference::Qt},
        {"bmp8.bmp", "s256", "ppmtobmp -bpp=8 {in} > {out}", Reference::Qt},
        {"bmp24.bmp", "rgb", "ppmtobmp -bpp=24 {in} > {out}", Reference::Qt},
        {"magick8.bmp", "s256", "/usr/bin/convert {in} -type Palette BMP3:{out}", Reference::Qt},
        {"magick24.bmp", "rgb", "/usr/bin/convert {in} BMP3:{out}", Reference::Qt},
        {"rle8.bmp", "s256", "/usr/bin/convert {in} -type Palette -compress RLE BMP3:{out}",
         Reference::Qt},
        {"rle8few.bmp", "s16", "/usr/bin/convert {in} -type Palette -compress RLE BMP3:{out}",
         Reference::Qt},
        {"rle4.bmp", "s16", "", Reference::Qt},
        {"os2-1.bmp", "s2", "ppmtobmp -os2 -bpp=1 {in} > {out}", Reference::Qt},
        {"os2-4.bmp", "s16", "ppmtobmp -os2 -bpp=4 {in} > {out}", Reference::Qt},
        {"os2-8.bmp", "s256", "ppmtobmp -os2 -bpp=8 {in} > {out}", Reference::Qt},
        {"os2-24.bmp", "rgb", "ppmtobmp -os2 -bpp=24 {in} > {out}", Reference::Qt},
        {"topdown8.bmp", "s256", "", Reference::Qt},
        {"topdown24.bmp", "rgb", "", Reference::Qt},
        {"pcx1.pcx", "s2", "ppmtopcx {in} > {out}", Reference::PcxToPpm},
        {"pcx4.pcx", "s16", "ppmtopcx {in} > {out}", Reference::PcxToPpm},
        {"pcx4packed.pcx", "s16", "ppmtopcx -packed {in} > {out}", Reference::PcxToPpm},
        {"pcx8.pcx", "s256", "ppmtopcx {in} > {out}", Reference::PcxToPpm},
        {"pcx24.pcx", "rgb", "ppmtopcx -24bit {in} > {out}", Reference::PcxToPpm},
        {"magick8.pcx", "s256", "/usr/bin/convert {in} -type Palette PCX:{out}",
         Reference::PcxToPpm},
        {"magick24.pcx", "rgb", "/usr/bin/convert {in} PCX:{out}", Reference::PcxToPpm},
        {"plain.gif", "s256", "/usr/bin/convert {in} GIF:{out}", Reference::GifToPnm},
        {"interlaced.gif", "s256", "/usr/bin/convert {in} -interlace GIF GIF:{out}",
         Reference::GifToPnm},
        {"netpbm-interlaced.gif", "s256", "ppmtogif -interlace {in} > {out}", Reference::GifToPnm},
        {"transparent.gif", "s256", "/usr/bin/convert {in} -transparent 'rgb(7,21,248)' GIF:{out}",
         Reference::GifToPnm},
        {"netpbm-transparent.gif", "s256", "ppmtogif -transparent='rgb:07/15/f8' {in} > {out}",
         Reference::GifToPnm},
    };
}

// Runs a shell command; its exit code.
inline int RunTool(const std::string& command) {
    return std::system((command + " 2>/dev/null").c_str());
}

inline std::string Replace(std::string text, const std::string& key, const std::string& value) {
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at))
        text.replace(at, key.size(), value), at += value.size();
    return text;
}

// A source picture of 37 x 23 pixels (odd sizes, so rows need padding): "s2" two colours,
// "s16" sixteen, "s256" 256 distinct colours, "rgb" thousands.
inline void WriteSource(const std::string& path, const std::string& kind) {
    const int w = 37, h = 23;
    std::string ppm = "P6\n37 23\n255\n";
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int r, g, b;
            if (kind == "s2") {
                const bool on = ((x / 3 + y / 2) & 1) != 0;
                r = g = b = on ? 255 : 0;
            } else if (kind == "s16") {
                const int i = (x + 3 * y) % 16;
                r = i * 16, g = (i * 5) & 255, b = 255 - i * 8;
            } else if (kind == "s256") {
                const int i = (x * 7 + y * 13) & 255;
                r = i, g = (i * 3) & 255, b = 255 - i;
            } else {
                r = (x * 7) & 255, g = (y * 11) & 255, b = (x * y) & 255;
            }
            ppm += char(r), ppm += char(g), ppm += char(b);
        }
    ScratchFolder::WriteText(path, ppm);
}

inline std::uint32_t U32(const Bytes& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t(b[at + 3]) << 24);
}

inline void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
}

// The same bitmap stored top-down: a negative height and its rows in reverse order.
inline Bytes TopDown(const Bytes& bmp) {
    Bytes out = bmp;
    const std::uint32_t offset = U32(bmp, 10), w = U32(bmp, 18), h = U32(bmp, 22);
    const std::uint32_t bits = bmp[28] | (bmp[29] << 8);
    const std::size_t row = (std::size_t(w) * bits + 31) / 32 * 4;
    for (std::uint32_t y = 0; y < h; ++y)
        std::copy_n(bmp.begin() + std::ptrdiff_t(offset + y * row), row,
                    out.begin() + std::ptrdiff_t(offset + (h - 1 - y) * row));
    Put32(out, 22, std::uint32_t(-std::int32_t(h)));
    return out;
}

// A 4-bit bitmap coded as RLE4: runs of equal pixels, absolute runs for the rest, an end of
// row after each row and the end mark.
inline Bytes Rle4(const Bytes& bmp) {
    const std::uint32_t offset = U32(bmp, 10), w = U32(bmp, 18), h = U32(bmp, 22);
    const std::size_t row = (std::size_t(w) * 4 + 31) / 32 * 4;
    Bytes out(bmp.begin(), bmp.begin() + offset);
    for (std::uint32_t y = 0; y < h; ++y) {
        const auto pixel = [&](std::uint32_t x) {
            const std::uint8_t byte = bmp[offset + y * row + x / 2];
            return std::uint8_t((x & 1) ? byte & 0x0F : byte >> 4);
        };
        std::uint32_t x = 0;
        while (x < w) {
            std::uint32_t run = 1;
            while (x + run < w && run < 255 && pixel(x + run) == pixel(x))
                ++run;
            if (run >= 2 || w - x < 3) {
                out.push_back(std::uint8_t(run));
                out.push_back(std::uint8_t(pixel(x) << 4 | pixel(x)));
                x += run;
                continue;
            }
            const std::uint32_t count = std::min<std::uint32_t>(w - x, 9); // absolute run
            out.push_back(0);
            out.push_back(std::uint8_t(count));
            for (std::uint32_t i = 0; i < count; i += 2)
                out.push_back(
                    std::uint8_t(pixel(x + i) << 4 | (i + 1 < count ? pixel(x + i + 1) : 0)));
            if (((count + 1) / 2) & 1)
                out.push_back(0);
            x += count;
        }
        out.push_back(0), out.push_back(0);
    }
    out.push_back(0), out.push_back(1);
    Put32(out, 30, 2);
    Put32(out, 34, std::uint32_t(out.size() - offset));
    Put32(out, 2, std::uint32_t(out.size()));
    return out;
}

// Makes the fixture of a case in folder; false when a tool failed.
inline bool Make(const ScratchFolder& folder, const Case& c) {
    const std::string in = folder.File(std::string(c.source) + ".ppm");
    WriteSource(in, c.source);
    const std::string out = folder.File(c.name);
    const std::string name = c.name;
    if (*c.command)
        return RunTool(Replace(Replace(c.command, "{in}", "'" + in + "'"), "{out}",
                               "'" + out + "'")) == 0;
    const std::string bmp = folder.File(name + ".made.bmp");
    const std::string bits = name == "rle4.bmp" ? "4" : name == "topdown8.bmp" ? "8" : "24";
    if (RunTool("ppmtobmp -bpp=" + bits + " '" + in + "' > '" + bmp + "'") != 0)
        return false;
    const Bytes made = ScratchFolder::ReadBytes(bmp);
    ScratchFolder::WriteBytes(out, name == "rle4.bmp" ? Rle4(made) : TopDown(made));
    return true;
}

// The reference reading of a fixture as RGB32.
inline QImage ReadReference(const ScratchFolder& folder, const Case& c) {
    const std::string file = folder.File(c.name);
    std::string path = file;
    if (c.reference != Reference::Qt) {
        path = file + ".ppm";
        const std::string tool = c.reference == Reference::PcxToPpm ? "pcxtoppm" : "giftopnm";
        if (RunTool(tool + " '" + file + "' > '" + path + "'") != 0)
            return {};
    }
    QImageReader reader(QString::fromStdString(path));
    return reader.read().convertToFormat(QImage::Format_RGB32);
}

// The own decoders' reading as RGB32; null when refused.
inline QImage ReadOwn(const Bytes& file, std::string* error = nullptr) {
    const OwnImageResult result = LoadOwnImage(file);
    if (error)
        *error = result.error;
    if (result.code != DECODE_OK)
        return {};
    return DibToImage(result.dib).convertToFormat(QImage::Format_RGB32);
}

// The first pixel where two pictures differ, as text; empty when they are equal.
inline std::string FirstDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return "sizes differ";
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return "pixel " + std::to_string(x) + "," + std::to_string(y);
    return {};
}

} // namespace picturefixtures
