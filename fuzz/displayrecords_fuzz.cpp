// What other programs send the lyric display, over arbitrary bytes: a run of records and
// notices, each taken by the frame's window procedure as it comes from the message bus. Each
// one is a kind byte (bit 0: a WM_USER notice, else a WM_COPYDATA record), a code byte (an
// index into the known codes, or any other value followed by a raw 32-bit code), and then a
// 32-bit lParam (notices) or a 16-bit size and that many bytes (records).
#include "FuzzDisplay.h"

#include "seqcore/LyricProtocol.h"

#include <array>
#include <cstring>
#include <string_view>

namespace {

constexpr std::array<std::uint32_t, 12> kRecords = {
    LCD_TITLE,      LCD_LYRIC_TEXT, LCD_EVENT,         LCD_VIDEO, LCD_PALETTE,   LCD_HTML,
    LCD_LYRIC_PAGE, LCD_TEXT_EVENT, LCD_SPECIAL_IMAGE, LCD_QUEUE, LCD_NEXT_SONG, LCD_WINDOW_RECT,
};
constexpr std::array<std::uint32_t, 16> kNotices = {
    LCMD_PLAY_STARTED,       LCMD_STOPPED,       LCMD_SHOW_IMAGE,
    LCMD_SHOW_OVERLAY,       LCMD_SHOW_MPEG,     LCMD_SHOW_AVI,
    LCMD_SCORE_PAGE,         LCMD_SHOW,          LCMD_REPAINT,
    LCMD_SHOW_DEFAULT_IMAGE, LCMD_CODE_PAGE,     LCMD_CLEAR_LINES,
    LCMD_STYLE_CHANGED,      LCMD_LISTS_CHANGED, LCMD_PLAYER_CHANGED,
    LCMD_VIDEO_OFF,
};

class Input {
public:
    explicit Input(std::string_view bytes) : m_bytes(bytes) {}
    bool Empty() const { return m_at >= m_bytes.size(); }
    std::uint32_t Take(int width) {
        std::uint32_t value = 0;
        for (int i = 0; i < width && m_at < m_bytes.size(); ++i)
            value |= std::uint32_t(std::uint8_t(m_bytes[m_at++])) << (8 * i);
        return value;
    }
    std::string_view TakeBytes(std::size_t count) {
        const std::string_view taken = m_bytes.substr(m_at, count);
        m_at += taken.size();
        return taken;
    }

private:
    std::string_view m_bytes;
    std::size_t m_at = 0;
};

template <std::size_t N>
std::uint32_t Code(Input& input, const std::array<std::uint32_t, N>& known) {
    const std::uint32_t index = input.Take(1);
    return index < N ? known[index] : input.Take(4);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::StartDisplayApplication();
    // One frame for the whole run, as a display takes everything its peers send over its life.
    static const std::unique_ptr<CTuno32Frame> frame = [] {
        const std::string config = fuzz::Folder() + "/config.ini";
        return fuzz::MakeFrame(config);
    }();
    frame->show();
    Input input(std::string_view(reinterpret_cast<const char*>(data), size));
    for (int count = 0; !input.Empty() && count < 64; ++count) {
        if (input.Take(1) & 1) {
            const std::uint32_t code = Code(input, kNotices);
            const auto lParam = LPARAM(std::int32_t(input.Take(4)));
            platform::SendMessage(frame->Handle(), WM_USER, WPARAM(code), lParam);
        } else {
            const std::uint32_t code = Code(input, kRecords);
            const std::string_view bytes = input.TakeBytes(input.Take(2));
            COPYDATASTRUCT record{code, DWORD(bytes.size()),
                                  bytes.empty() ? nullptr : const_cast<char*>(bytes.data())};
            platform::SendMessage(frame->Handle(), WM_COPYDATA, 0,
                                  reinterpret_cast<LPARAM>(&record));
        }
    }
    fuzz::Settle();
    return 0;
}
