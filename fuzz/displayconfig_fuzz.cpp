// The lyric display's "config.ini" over arbitrary bytes: a display frame starts from it, takes
// the settings library's reload notices, shows a song's lines and a lyric page, detaches and
// attaches its panes, paints and closes, writing its place back; the settings library reads
// its folders. Every number of the file must be bounded before it sizes, counts or places
// anything, and the display must start at once.
#include "FuzzDisplay.h"

#include "CDirList.h"

#include "media/MediaListFile.h"

#include "seqcore/LyricProtocol.h"

#include <records/tagEVENT.h>

#include <cstring>
#include <string>

namespace {

void SendRecord(CTuno32Frame& frame, std::uintptr_t code, const std::string& bytes) {
    COPYDATASTRUCT record{code, DWORD(bytes.size()), const_cast<char*>(bytes.data())};
    platform::SendMessage(frame.Handle(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&record));
}

std::string LineBreak(int offset, int length) {
    tagEVENT event{};
    event.tick = event.msec = -1;
    event.type = 17;
    event.msg = std::uint32_t(offset) | std::uint32_t(length) << 16;
    std::string bytes(sizeof event, '\0');
    std::memcpy(bytes.data(), &event, sizeof event);
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::StartDisplayApplication();
    const std::string config = fuzz::WriteInput("config.ini", data, size);
    {
        auto frame = fuzz::MakeFrame(config);
        platform::SendMessage(frame->Handle(), WM_USER, LCMD_STYLE_CHANGED, 3);
        platform::SendMessage(frame->Handle(), WM_USER, LCMD_LISTS_CHANGED, 7);
        platform::SendMessage(frame->Handle(), WM_USER, LCMD_PLAYER_CHANGED, 0);
        SendRecord(*frame, LCD_LYRIC_TEXT, "Hello world");
        platform::SendMessage(frame->Handle(), WM_USER, LCMD_PLAY_STARTED, 0);
        SendRecord(*frame, LCD_EVENT, LineBreak(0, 5));
        SendRecord(*frame, LCD_LYRIC_PAGE, std::string("Hello\r\nworld\r\n", 14));
        platform::SendMessage(frame->Handle(), WM_USER, LCMD_SCORE_PAGE, 7);
        frame->ToggleDetachedPanes();
        frame->ToggleDetachedPanes();
        frame->grab();
        platform::SendMessage(frame->Handle(), WM_USER, LCMD_STOPPED, 0);
        fuzz::Settle();
        frame->close();
    }
    for (int kind = MEDIA_PICTURES; kind <= MEDIA_MPEG; ++kind) {
        CDirList folders(kind, config);
        folders.LoadFolders();
    }
    return 0;
}
