/*
 * Converts song text between bytes and QString, where the bytes are either UTF-8 or in one
 * process-wide legacy code page. Reading treats bytes as UTF-8 when they are valid as such and
 * otherwise decodes them with the legacy page; writing uses the encoding the caller names.
 * Conversions to and from code pages go through Converter, which supplies a per-thread iconv
 * descriptor, and Convert, which replaces what cannot be converted and carries on.
 */
#include "platform/SongText.h"

#include <iconv.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>

namespace platform {
namespace {

// Atomic because any thread may convert text while another changes the page.
std::atomic<int> g_legacyCodePage{1252};

const char* IconvName(int codePage) {
    switch (codePage) {
    case 932:
        return "CP932";
    case 936:
        return "CP936";
    case 949:
        return "CP949";
    case 950:
        return "CP950";
    default:
        return "CP1252";
    }
}

// Whether byte opens a two-byte character in the code page.
bool IsLeadByte(int codePage, unsigned char byte) {
    switch (codePage) {
    case 932:
        // CP932 has single-byte katakana between its two lead ranges: 0xB1 is a whole character,
        // while 0x82 takes the next byte with it.
        return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    case 936:
    case 949:
    case 950:
        return byte >= 0x81 && byte <= 0xFE;
    default:
        return false;
    }
}

// One iconv descriptor per direction and code page, per thread (a descriptor keeps state).
iconv_t Converter(const char* to, const char* from) {
    struct Close {
        void operator()(void* cd) const { iconv_close(static_cast<iconv_t>(cd)); }
    };
    // The map owns the descriptors and closes them when the thread ends, so callers must not close
    // what they get. A failed open leaves an empty slot, and the next call tries again.
    thread_local std::map<std::pair<std::string, std::string>, std::unique_ptr<void, Close>> open;
    auto& slot = open[{to, from}];
    if (!slot) {
        iconv_t cd = iconv_open(to, from);
        if (cd == iconv_t(-1))
            return cd;
        slot.reset(cd);
    }
    // An earlier conversion may have stopped midway; its leftover state must not affect the next
    // text.
    iconv(static_cast<iconv_t>(slot.get()), nullptr, nullptr, nullptr, nullptr); // reset state
    return static_cast<iconv_t>(slot.get());
}

// Converts all of in; at a sequence that cannot be converted, appends replacement and skips
// skip(rest) bytes. Returns false when anything was replaced.
template <typename Skip>
bool Convert(iconv_t cd, std::string_view in, std::string& out, std::string_view replacement,
             Skip skip) {
    bool exact = true;
    // iconv takes a pointer to non-const input but does not write to it.
    char* source = const_cast<char*>(in.data());
    std::size_t left = in.size();
    char buffer[1024];
    while (left > 0) {
        char* target = buffer;
        std::size_t room = sizeof buffer;
        const std::size_t done = iconv(cd, &source, &left, &target, &room);
        out.append(buffer, std::size_t(target - buffer));
        // Success means that all input is used up and the loop ends; E2BIG means that the buffer
        // is full, and the next round goes on from the advanced source.
        if (done != std::size_t(-1) || errno == E2BIG)
            continue;
        // EILSEQ, or EINVAL for a sequence cut off at the end.
        exact = false;
        out.append(replacement);
        // skip must return at least 1 while input is left, or the loop would never end. iconv has
        // already moved source to the start of the bad sequence.
        const std::size_t n = std::min(left, skip(std::string_view(source, left)));
        source += n;
        left -= n;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    return exact;
}

// The length of the UTF-8 sequence that bytes starts with (1 for a stray byte).
std::size_t Utf8SequenceLength(std::string_view bytes) {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    std::size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    // Stops before a byte that does not continue the sequence: E2 82 41 gives 2, so the 41 is kept
    // as the next character.
    for (std::size_t i = 1; i < n; ++i)
        if (i >= bytes.size() || (static_cast<unsigned char>(bytes[i]) & 0xC0) != 0x80)
            return i;
    return n;
}

} // namespace

bool IsSupportedCodePage(int codePage) {
    return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950 ||
           codePage == 1252;
}

// An unsupported page leaves the current one in force.
bool SetLegacyCodePage(int codePage) {
    if (!IsSupportedCodePage(codePage))
        return false;
    g_legacyCodePage = codePage;
    return true;
}

int LegacyCodePage() {
    return g_legacyCodePage;
}

// Checks the lead byte's range, then the continuation bytes, then the decoded value. Empty and
// pure ASCII input is valid.
bool IsValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        std::size_t n;
        std::uint32_t code;
        if (lead < 0x80) {
            ++i;
            // C0 and C1 are left out because they could only begin overlong forms.
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            n = 2;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            n = 3;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            n = 4;
            code = lead & 0x07;
        } else {
            return false;
        }
        if (i + n > bytes.size())
            return false;
        for (std::size_t k = 1; k < n; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        static constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        // kSmallest is indexed by sequence length. E0 80 80 decodes to 0, below 0x800 for three
        // bytes; ED A0 80 decodes to 0xD800, a surrogate; F4 90 80 80 decodes to 0x110000, past
        // the end.
        if (code < kSmallest[n] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
            return false;
        i += n;
    }
    return true;
}

// Legacy bytes that happen to form valid UTF-8 count as UTF-8.
TextEncoding EncodingOf(std::string_view bytes) {
    return IsValidUtf8(bytes) ? TextEncoding::Utf8 : TextEncoding::Legacy;
}

// A page that IconvName does not list is decoded as CP1252. If iconv offers no converter, the
// bytes are read as Latin-1, so some text still comes back.
QString DecodeCodePage(std::string_view bytes, int codePage) {
    std::string utf8;
    const iconv_t cd = Converter("UTF-8", IconvName(codePage));
    if (cd == iconv_t(-1))
        return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
    // A bad pair in a double-byte code page loses only its first byte, so that the second may
    // start the next character.
    Convert(cd, bytes, utf8, "\xEF\xBF\xBD", [](std::string_view) { return std::size_t(1); });
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

std::string EncodeCodePage(const QString& text, int codePage, bool* lossless) {
    const QByteArray utf8 = text.toUtf8();
    std::string out;
    const iconv_t cd = Converter(IconvName(codePage), "UTF-8");
    bool exact = cd != iconv_t(-1);
    // Skipping whole UTF-8 sequences gives one "?" per lost character and not one per byte.
    // Without a converter the result is empty and counts as lossy.
    if (exact)
        exact = Convert(cd, std::string_view(utf8.constData(), std::size_t(utf8.size())), out, "?",
                        Utf8SequenceLength);
    if (lossless)
        *lossless = exact;
    return out;
}

QString SongTextToString(std::string_view bytes) {
    if (EncodingOf(bytes) == TextEncoding::Utf8)
        return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    return DecodeCodePage(bytes, LegacyCodePage());
}

std::string StringToSongText(const QString& text, TextEncoding encoding, bool* lossless) {
    if (encoding == TextEncoding::Legacy)
        return EncodeCodePage(text, LegacyCodePage(), lossless);
    if (lossless)
        *lossless = true;
    const QByteArray utf8 = text.toUtf8();
    return std::string(utf8.constData(), std::size_t(utf8.size()));
}

// Gives the largest cut of at most width bytes that splits no character; width counts bytes, not
// columns.
std::size_t CutToWidth(std::string_view bytes, std::size_t width) {
    if (width >= bytes.size())
        return bytes.size();
    if (IsValidUtf8(bytes)) {
        std::size_t cut = width;
        // Backs up to the start of the character that the cut would split: for 61 C3 A9 and width
        // 2, byte 2 is a continuation, so the cut is 1. The index is in range because width is
        // below the size here.
        while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80)
            --cut;
        return cut;
    }
    const int codePage = LegacyCodePage();
    std::size_t i = 0;
    // Must walk from the start, since a trail byte can look like a lead byte. In CP932, 82 A0 82
    // A2 with width 3 gives 2, as the second pair would end at 4.
    while (i < width) {
        const std::size_t n = IsLeadByte(codePage, static_cast<unsigned char>(bytes[i])) ? 2 : 1;
        if (i + n > width)
            break;
        i += n;
    }
    return i;
}

} // namespace platform
