/*
 * Sorts the records that reach the display by code and hands each accepted one to a handler that
 * updates the frame or its panes. Sizes are checked before the handlers run, so they read fixed
 * offsets without checking again. The lyric text is kept because lyric events carry offsets into
 * it; until it has come, syllables and line records are dropped and the engine is asked for it.
 * Requests to the engine and changes of background are posted, so they take effect after the
 * current handler has returned.
 */
#include "link/CLyricController.h"

#include "frame/CTuno32Frame.h"
#include "link/LyricRecords.h"
#include "panes/CTuno32Info.h"
#include "panes/CTuno32Num.h"
#include "panes/CTuno32Title.h"
#include "panes/CTuno32Word.h"

#include "platform/MessageBox.h"

#include <algorithm>
#include <cstring>

// Reads fixed offsets up to byte 23 without a check of its own. The size limits of LCD_EVENT,
// sizeof(tagEVENT) both ways, are what guarantee the bytes on the path through OnCopyData.
LyricRecord LyricRecord::Decode(std::string_view bytes) {
    LyricRecord record;
    record.durationMsec = std::uint32_t(ReadInt32(bytes, 12));
    record.type = std::uint8_t(bytes[16]);
    // Each byte goes through uint8_t so that a value above 127 is not sign-extended into the other
    // half; the bytes FF FF give line -1.
    record.line =
        std::int16_t(std::uint16_t(std::uint8_t(bytes[18]) | std::uint8_t(bytes[19]) << 8));
    record.msg = std::uint32_t(ReadInt32(bytes, 20));
    // One number holds both parts: msg 0x0005000A means offset 10 and length 5. Each part is
    // therefore at most 65535. OnSinger uses the same msg whole, as the singer.
    record.offset = int(record.msg & 0xFFFF);
    record.length = int(record.msg >> 16);
    return record;
}

// A period of 0 or less becomes 20, which the cap below turns into a 16 ms tick; a period of 10
// stays 10.
CLyricController::CLyricController(CTuno32Frame& frame, int periodMs)
    : m_frame(frame), m_periodMs(periodMs > 0 ? periodMs : 20) {
    // Never slower than one frame of a 60 Hz screen, so that the wipe moves with every frame.
    constexpr int kFrameMs = 16;
    m_wipeTimer.setTimerType(Qt::PreciseTimer);
    m_wipeTimer.setInterval(std::min(m_periodMs, kFrameMs));
    // The lambda holds a bare this, which stays valid because the timer is a member and ends
    // together with the controller.
    QObject::connect(&m_wipeTimer, &QTimer::timeout, [this] { OnWipeTimer(); });
}

LRESULT CLyricController::OnCopyData(HWND sender, const COPYDATASTRUCT& record) {
    // The result is a view of the record's own memory, not a copy, so a handler must copy whatever
    // it keeps after it returns. A dropped record gets the same answer, 0, as one that was taken.
    const auto bytes = AcceptedRecord(record);
    if (!bytes)
        return 0;
    switch (record.dwData) {
    case LCD_TITLE:
        OnTitle(*bytes);
        break;
    case LCD_LYRIC_TEXT:
        OnLyricText(*bytes);
        break;
    case LCD_EVENT:
        OnEvent(*bytes);
        break;
    case LCD_VIDEO:
        OnVideo(sender, *bytes);
        break;
    case LCD_PALETTE:
        // Cuts the data to whole groups of four bytes: 10 bytes give 8, and fewer than 4 give an
        // empty palette.
        m_frame.SetPalette(QByteArray(bytes->data(), qsizetype(bytes->size() / 4 * 4)));
        break;
    case LCD_HTML:
        OnHtml(sender, *bytes);
        break;
    case LCD_LYRIC_PAGE:
        OnLyricPage(*bytes);
        break;
    case LCD_TEXT_EVENT:
        if (m_frame.BackgroundKind() == CTuno32Frame::BG_PICTURES && m_frame.ImageChange())
            m_frame.RunMediaCommand(*bytes);
        break;
    case LCD_SPECIAL_IMAGE: {
        const std::string_view name = UpToNul(*bytes);
        m_frame.ShowSpecialImage(name);
        break;
    }
    case LCD_QUEUE:
        OnQueue(*bytes);
        break;
    case LCD_NEXT_SONG:
        OnNextSong(*bytes);
        break;
    case LCD_WINDOW_RECT:
        OnWindowRect(*bytes);
        break;
    default:
        break;
    }
    return 0;
}

void CLyricController::OnTitle(std::string_view bytes) {
    CTuno32Title& title = m_frame.Title();
    title.SetTitle(bytes);
    title.SetSavedTitle(bytes);
    title.Redraw();
    // Stops OnEvent from asking for the title again; an empty title counts as received too.
    m_titleReceived = true;
}

void CLyricController::OnLyricText(std::string_view bytes) {
    m_lyric.assign(bytes);
    m_frame.State().lineState = LINES_NONE;
    m_lyricsReceived = true;
    m_expectedLine = 0;
    m_waitingForLine = false;
}

void CLyricController::OnEvent(std::string_view bytes) {
    const LyricRecord record = LyricRecord::Decode(bytes);
    if (record.type == kSyllable || record.type == kLineBreak || record.type == kPrepareLine) {
        // Both requests are repeated with each such event until the answer comes. Missing lyrics
        // stop the event, since its offsets would have no text; a missing title does not. Singer
        // records skip this test because they carry no text.
        if (!m_lyricsReceived)
            RequestFromEngine(RCMD_LYRIC);
        if (!m_titleReceived)
            RequestFromEngine(RCMD_TITLE);
        if (!m_lyricsReceived)
            return;
    }
    switch (record.type) {
    case kSyllable:
        OnSyllable(record);
        break;
    case kLineBreak:
        OnLineBreak(record);
        break;
    case kPrepareLine:
        OnPrepareLine(record);
        break;
    case kSinger:
        OnSinger(record);
        break;
    default:
        break;
    }
}

void CLyricController::OnVideo(HWND sender, std::string_view bytes) {
    // Takes four numbers from byte at on, the last two as width and height. After the mode at 0
    // and the host at 4 the rectangles follow 16 bytes apart, so the reading ends at byte 72.
    const auto rect = [&](std::size_t at) {
        return QRect(ReadInt32(bytes, at), ReadInt32(bytes, at + 4), ReadInt32(bytes, at + 8),
                     ReadInt32(bytes, at + 12));
    };
    VideoEmbed video;
    video.mode = ReadInt32(bytes, 0);
    // The host is a native window id, which is 32 bits wide on X11: it is never a message
    // window of ours, whose handles are wider, so clicks go to the record's sender instead.
    video.host = WId(std::uint32_t(ReadInt32(bytes, 4)));
    video.notify = sender;
    video.frame = rect(8);
    video.words = rect(24);
    video.numbers = rect(40);
    video.title = rect(56);
    m_frame.EmbedInHost(video);
    // Posted after EmbedInHost, so the background changes once the frame has its new host. Leaving
    // the embed mode changes it only if the AVI background was on.
    if (video.mode == LYRIC_VIDEO_EMBED_MODE)
        platform::PostMessage(m_frame.Handle(), WM_USER, LCMD_SHOW_AVI, 0);
    else if (m_frame.BackgroundKind() == CTuno32Frame::BG_AVI)
        platform::PostMessage(m_frame.Handle(), WM_USER, LCMD_SHOW_IMAGE, 0);
}

void CLyricController::OnHtml(HWND sender, std::string_view bytes) {
    // While the frame is embedded, markup is taken from the frame's own window and from no other
    // sender.
    if (m_frame.VideoMode() == LYRIC_VIDEO_EMBED_MODE && sender != m_frame.Handle())
        return;
    const std::string_view text = UpToNul(bytes);
    if (text.empty())
        return;
    m_frame.OpenInfoPage();
    CTuno32Info& info = m_frame.Info();
    if (text == "@RESET") {
        m_frame.SetMarkupText({});
        m_frame.CloseInfoPane();
        return;
    }
    // The text is stored before it is parsed, because ParseMarkup is given the frame's stored
    // copy.
    m_frame.SetMarkupText(QByteArray(text.data(), qsizetype(text.size())));
    info.ParseMarkup(m_frame.MarkupText());
    info.BringToTop();
    info.Refresh();
}

void CLyricController::OnLyricPage(std::string_view bytes) {
    const std::string_view text = UpToNul(bytes);
    if (text.empty())
        return;
    m_frame.OpenInfoPage();
    m_frame.SetMarkupText(QByteArray(text.data(), qsizetype(text.size())));
    m_frame.Info().LoadLyricPage(text);
    m_frame.Info().BringToTop();
}

void CLyricController::OnQueue(std::string_view bytes) {
    auto& queue = m_frame.Queue();
    // The length is bounded only by the table's LYRIC_QUEUE_MAX_BYTES, so the frame's queue must
    // be at least that long.
    std::memcpy(queue.data(), bytes.data(), bytes.size()); // the rest keeps its old bytes
    CTuno32Num& num = m_frame.Num();
    // The cells are read from the whole queue and not from the record, so a short record changes
    // the first cells while the later ones keep their numbers.
    const std::string_view all(queue.data(), queue.size());
    for (int cell = 0; cell < CTuno32Num::kCells; ++cell)
        num.SetNumber(cell, ReadInt32(all, std::size_t(cell) * LYRIC_QUEUE_ENTRY_BYTES));
    num.update();
    CTuno32Title& title = m_frame.Title();
    if (m_frame.FixedFrame())
        title.ClearAll();
    title.SetSongNumber(0);
    title.SetCaption({});
    title.Redraw();
}

void CLyricController::OnNextSong(std::string_view bytes) {
    CTuno32Title& title = m_frame.Title();
    // The table asks for at least 4 bytes, which makes both this read and substr(4) valid; a
    // record of exactly 4 bytes gives an empty caption.
    title.SetSongNumber(ReadInt32(bytes, 0));
    title.SetCaption(bytes.substr(4)); // up to a NUL, cut to the caption
    title.Redraw();
}

void CLyricController::OnWindowRect(std::string_view bytes) {
    if (m_frame.IsEmbedded())
        return;
    const int left = ReadInt32(bytes, 0), top = ReadInt32(bytes, 4);
    const int right = ReadInt32(bytes, 8), bottom = ReadInt32(bytes, 12);
    if (right <= left || bottom <= top)
        return;
    m_frame.setGeometry(left, top, right - left, bottom - top);
}

void CLyricController::RequestFromEngine(WPARAM code) {
    PostToEngine(code, LPARAM(m_frame.Handle()));
}

void CLyricController::PostToEngine(WPARAM code, LPARAM lParam) {
    // Without an engine window the message is dropped silently. Lyric and title requests are then
    // made again by the next event that needs them.
    if (HWND engine = m_frame.EngineWindow())
        platform::PostMessage(engine, WM_USER, code, lParam);
}
