#pragma once
// The display's end of the lyric link: every record and notice that reaches the frame comes
// here. Records are size-checked against the protocol's table and copied with bounds; the lyric
// records (syllables, line breaks, prepared lines, singers) feed the words pane's two lines and
// start the wipe of each syllable, which a precise timer on this same thread moves on.
//
// Thread: the user-interface thread, timer included.

#include "seqcore/LyricProtocol.h"

#include "platform/WindowMessages.h"

#include <QTimer>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class CTuno32Frame;

// One lyric record (a tagEVENT) as the display reads it.
struct LyricRecord {
    std::uint32_t durationMsec = 0;
    std::uint8_t type = 0;
    std::int16_t line = 0;
    int offset = 0; // in the lyric text
    int length = 0; // bytes
    std::uint32_t msg = 0;

    static LyricRecord Decode(std::string_view bytes); // 24 bytes
};

class CLyricController {
public:
    // Record types the display reads.
    static constexpr std::uint8_t kSyllable = 16;
    static constexpr std::uint8_t kLineBreak = 17;
    static constexpr std::uint8_t kPrepareLine = 18;
    static constexpr std::uint8_t kSinger = 20;

    // periodMs: [Words] ProgressDuration, the wipe's period.
    CLyricController(CTuno32Frame& frame, int periodMs);

    LRESULT OnCopyData(HWND sender, const COPYDATASTRUCT& record);
    LRESULT OnLyricCommand(WPARAM code, LPARAM lParam);

    // Posts RCMD_TITLE or RCMD_LYRIC with the frame's window to the engine.
    void RequestFromEngine(WPARAM code);

    // The wipe timer: started at play, stopped at stop; held while lines change.
    void StartWipeTimers();
    void StopWipeTimers();
    void HoldWipe() { m_wipeAllowed = false; }
    void ReleaseWipe() { m_wipeAllowed = true; }
    bool WipeRunning() const { return m_wipeTimer.isActive(); }
    // One tick of the wipe timer.
    void OnWipeTimer();

    // Measures the syllable being wiped again, as the words pane now lays it out.
    void RemeasureSyllable();

    const std::string& LyricText() const { return m_lyric; }
    int ExpectedLine() const { return m_expectedLine; }
    bool WaitingForLine() const { return m_waitingForLine; }

private:
    // Records, in CLyricController.cpp.
    void OnTitle(std::string_view bytes);
    void OnLyricText(std::string_view bytes);
    void OnEvent(std::string_view bytes);
    void OnQueue(std::string_view bytes);
    void OnNextSong(std::string_view bytes);
    void OnWindowRect(std::string_view bytes);
    void OnVideo(HWND sender, std::string_view bytes);
    void OnHtml(HWND sender, std::string_view bytes);
    void OnLyricPage(std::string_view bytes);
    // Notices, in LyricCommands.cpp.
    void OnPlayStarted();
    void OnStopped();
    void OnScorePage(long score);
    void OnShow(LPARAM flags);
    void OnCodePage(int codePage);
    void OnClearLines();
    void OnStyleChanged(LPARAM flags);
    void OnVideoOff();
    // Lyric records and the wipe, in LyricTiming.cpp.
    void OnSyllable(const LyricRecord& record);
    void OnLineBreak(const LyricRecord& record);
    void OnPrepareLine(const LyricRecord& record);
    void OnSinger(const LyricRecord& record);
    // Puts text into line n (1 or 2) and redraws it.
    void TakeLine(int n, const LyricRecord& record, std::string_view text);
    // Both lines two spaces, the wipe reset and its picture cleared.
    void BlankLines();
    bool FitsLyric(const LyricRecord& record) const;
    // The text of a line-break or prepare-line record; nothing when it does not fit the lyric
    // text or repeats the last such record (lastOffset).
    std::optional<std::string_view> NewLineText(const LyricRecord& record, int& lastOffset) const;
    void PostToEngine(WPARAM code, LPARAM lParam);

    CTuno32Frame& m_frame;
    std::string m_lyric;
    bool m_lyricsReceived = false;
    bool m_titleReceived = false;
    int m_expectedLine = 0;
    int m_lastBreakOffset = -1;
    int m_lastPrepareOffset = -1;
    bool m_lineReady = false;
    bool m_waitingForLine = false;
    int m_codePage = 0;
    int m_periodMs;
    QTimer m_wipeTimer;
    bool m_wipeAllowed = false;
};
