// The lyric records that feed the two lines, and the wipe of each syllable.

#include "link/CLyricController.h"

#include "frame/CTuno32Frame.h"
#include "panes/CTuno32Word.h"

#include "platform/Clock.h"

namespace {

constexpr const char* kBlankLine = "  ";

} // namespace

bool CLyricController::FitsLyric(const LyricRecord& record) const {
    // Both parts are at most 65535, so the sum cannot wrap. A piece may end exactly at the end of
    // the text: offset 10 and length 5 fit 15 bytes.
    return std::size_t(record.offset) + std::size_t(record.length) <= m_lyric.size();
}

// Starts the wipe of one syllable: checks that its line is there, measures where the syllable lies
// in it, and sets the start, duration and end that the timer's steps use.
void CLyricController::OnSyllable(const LyricRecord& record) {
    CTuno32Word& word = m_frame.Word();
    LyricState& state = m_frame.State();
    // A syllable of a line that has not come (another line, or the first line of a song whose
    // data has no record before it): blank both lines and ask the engine for it.
    if (record.line != m_expectedLine || !m_lineReady) {
        // One request is enough for a missing line; further syllables are dropped until it has
        // come.
        if (m_waitingForLine)
            return;
        word.Line(1).SetText(kBlankLine);
        word.Line(2).SetText(kBlankLine);
        word.ResetWipe();
        if (state.lyricsShown)
            word.RedrawAll();
        word.PrepareWipeBitmap(0);
        m_expectedLine = record.line - 1;
        PostToEngine(RCMD_NEXT_LINE, LPARAM(record.line));
        m_lineReady = false;
        m_waitingForLine = true;
        return;
    }
    m_waitingForLine = false;
    state.playing = true;
    if (record.length == 0 && record.offset == 0)
        return;
    if (!FitsLyric(record))
        return;
    std::string_view text(m_lyric.data() + record.offset, std::size_t(record.length));
    // Takes off one trailing space, so the gap before the next word is not part of the wipe.
    if (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    // Such a syllable returns before HoldWipe, so a wipe already under way goes on.
    if (text == "0")
        return;
    if (!m_wipeTimer.isActive())
        StartWipeTimers();

    // Held while the values of the wipe change. The returns below leave it held, so a syllable
    // that cannot be measured is not wiped with the end of the one before.
    HoldWipe();
    CTuno32Word::Wipe& wipe = word.WipeState();
    wipe.start = m_frame.Clock().NowMs();
    wipe.duration = record.durationMsec;
    const LyricLine& sung = word.Line(state.lineState == LINES_LINE2_SUNG ? 2 : 1);
    // With a line that starts at 40 and has 12 bytes, offsets above 52 are refused.
    if (record.offset > sung.startOffset + int(sung.text.size()))
        return; // beyond the line being sung: the wipe stays held
    state.syllableOffset = record.offset;
    word.SetSyllable(text);
    int width = 0, prefix = 0;
    if (!word.MeasureSyllable(m_lyric, record.offset, word.Syllable(), &width, &prefix))
        return;
    const int space = sung.spaceWidth;
    // Moves the start to the right and leaves the end where it was. With a space of 10, prefix 100
    // and width 40 become 102 and 38, and a leading space makes them 112 and 28; the end is 140
    // each time.
    prefix += space / 5;
    width -= space / 5;
    if (m_lyric[std::size_t(record.offset)] == ' ') {
        prefix += space;
        width -= space;
    }
    wipe.end = prefix + width;
    state.syllablePrefix = prefix;
    state.syllableWidth = width;
    ReleaseWipe();
}

// Used for both kinds of line record, each with its own lastOffset, which changes only when a
// record is accepted. The view points into m_lyric and holds until the next lyric text.
std::optional<std::string_view> CLyricController::NewLineText(const LyricRecord& record,
                                                              int& lastOffset) const {
    if (record.length == 0 || !FitsLyric(record))
        return std::nullopt;
    // Offset 0 is never treated as a repeat, so the first line of the text can be taken again.
    if (record.offset != 0 && record.offset == lastOffset)
        return std::nullopt; // the same record again
    lastOffset = record.offset;
    return std::string_view(m_lyric.data() + record.offset, std::size_t(record.length));
}

void CLyricController::OnLineBreak(const LyricRecord& record) {
    const auto text = NewLineText(record, m_lastBreakOffset);
    if (!text)
        return;

    CTuno32Word& word = m_frame.Word();
    LyricState& state = m_frame.State();
    // The rest of the syllable being wiped is coloured at once.
    CTuno32Word::Wipe& wipe = word.WipeState();
    // Has to be done before the line state moves on and ResetWipe is called, while the wipe still
    // belongs to the old line.
    wipe.target = wipe.end;
    wipe.painted = word.PaintWipe();

    m_expectedLine = record.line;
    state.currentLine = record.line;
    int k = state.lineState;
    // The new line belongs in the one not being sung. OnPrepareLine may have put it there already,
    // and the same text is then not set and fitted a second time.
    if (k == LINES_LINE1_SUNG) {
        if (word.Line(2).text != *text)
            TakeLine(2, record, *text);
    } else {
        if (word.Line(1).text != *text)
            TakeLine(1, record, *text);
        if (k == LINES_NONE)
            k = LINES_LINE2_SUNG;
    }
    // A value of 3 goes back to LINES_LINE1_SUNG; any other moves up by one.
    k = k + 1 == 4 ? LINES_LINE1_SUNG : k + 1;
    state.lineState = k;
    word.ResetWipe();
    m_lineReady = true;
}

void CLyricController::OnPrepareLine(const LyricRecord& record) {
    const auto text = NewLineText(record, m_lastPrepareOffset);
    if (!text)
        return;

    LyricState& state = m_frame.State();
    state.currentLine = record.line;
    const int k = state.lineState;
    if (state.singers[0] != state.singers[1]) {
        if (k == LINES_LINE2_SUNG)
            state.singers[1] = state.singers[0];
        else
            state.singers[0] = state.singers[1];
    }
    if (k == LINES_LINE1_SUNG) {
        TakeLine(2, record, *text);
    } else {
        TakeLine(1, record, *text);
        if (k == LINES_NONE)
            state.lineState = LINES_LINE1_SUNG;
    }
    m_lineReady = true;
}

// The singer goes to the line being sung, or to both when there is none yet.
void CLyricController::OnSinger(const LyricRecord& record) {
    LyricState& state = m_frame.State();
    const int singer = int(record.msg);
    if (state.lineState == LINES_LINE1_SUNG)
        state.singers[0] = singer;
    else if (state.lineState == LINES_LINE2_SUNG)
        state.singers[1] = singer;
    else
        state.singers = {singer, singer};
}

void CLyricController::TakeLine(int n, const LyricRecord& record, std::string_view text) {
    CTuno32Word& word = m_frame.Word();
    LyricLine& line = word.Line(n);
    line.SetText(text);
    // OnSyllable compares its offsets with this start, so it must be set together with the text.
    line.startOffset = record.offset;
    line.lineNumber = record.line;
    if (m_frame.State().lyricsShown)
        word.RefitLine(n);
    word.PrepareWipeBitmap(n);
}

void CLyricController::BlankLines() {
    CTuno32Word& word = m_frame.Word();
    for (int n : {1, 2}) {
        word.Line(n).SetText(kBlankLine);
        word.Line(n).lineNumber = -1;
    }
    word.ResetWipe();
    word.ClearWipeBitmap();
}

void CLyricController::StartWipeTimers() {
    m_wipeTimer.start();
    m_wipeAllowed = true;
}

void CLyricController::StopWipeTimers() {
    m_wipeTimer.stop();
    m_wipeAllowed = false;
}

void CLyricController::OnWipeTimer() {
    // The timer keeps running while the wipe is held; its ticks just have no effect.
    if (m_wipeAllowed)
        m_frame.Word().WipeStep();
}

void CLyricController::RemeasureSyllable() {
    LyricState& state = m_frame.State();
    CTuno32Word& word = m_frame.Word();
    // The lyric text may have been replaced by a shorter one since the syllable was set, so the
    // offset is checked again.
    if (state.syllableOffset < 0 || std::size_t(state.syllableOffset) >= m_lyric.size())
        return;
    int width = 0, prefix = 0;
    if (word.MeasureSyllable(m_lyric, state.syllableOffset, word.Syllable(), &width, &prefix)) {
        state.syllablePrefix = prefix;
        state.syllableWidth = width;
        // Only the end moves; start and duration stay, so the wipe keeps its timing in the new
        // layout.
        word.WipeState().end = prefix + width;
    }
}
