/*
 * Carries out the edits of an event list on one track: typed text, a picked choice, a step up or
 * down, an inserted copy and a deletion. Each public edit opens the shared edit scope through
 * OpenEdit, checks the row and the value, makes an undo record and then changes the song. Edits
 * that succeed return the row where the event now is, which differs from the old one when a change
 * of time reorders the events. An empty optional means the edit was refused. The private helpers
 * expect the scope to be open and the row to exist.
 */
#include "edits/EventListEdit.h"

#include "common/NoteNames.h"
#include "edits/SongEditScope.h"

#include "records/EventFields.h"
#include "seqcore/BusyByte.h"
#include "seqcore/CMusic.h"
#include "seqcore/CMusicBackupData.h"
#include "seqcore/CTrack.h"

#include <charconv>
#include <memory>
#include <string>

namespace event_list {

namespace {

constexpr long WHEEL_CENTRE = 8192;
constexpr long WHEEL_MAX = 8191;
constexpr BYTE TEXT_INSTRUMENT = 68;
constexpr BYTE TEXT_CUE_POINT = 71;

bool IsSeparator(char c) {
    return c == ':' || c == ',' || c == ' ';
}

// The status without its channel, so it can be compared with 0x90, 0xB0 and the like.
BYTE Status(const tagEVENT& e) {
    return MsgKind(e.msg);
}

// The upper bound leaves out system messages, which have no channel in their low bits.
bool IsChannelMessage(const tagEVENT& e) {
    return e.type == EVT_CHANNEL && Status(e) >= 0x80 && Status(e) < 0xF0;
}

bool IsTextType(BYTE type) {
    return type == EVT_MCI || type == EVT_DISPLAY || type == EVT_SMF_TEXT ||
           type == TEXT_INSTRUMENT || type == EVT_SMF_LYRIC || type == TEXT_CUE_POINT;
}

// The wheel also has two data bytes, but they are edited as one number in the first value column.
bool TakesData2(const tagEVENT& e) {
    return e.type == EVT_CHANNEL && (Status(e) == 0x90 || Status(e) == 0xA0 || Status(e) == 0xB0);
}

bool TakesLength(const tagEVENT& e) {
    return CTrack::IsNote(e) || e.type == EVT_LYRIC;
}

bool InRange(long value, long low, long high) {
    return value >= low && value <= high;
}

// Field i of fields, or fallback when the text has fewer fields.
long Field(const std::vector<long>& fields, std::size_t i, long fallback) {
    return i < fields.size() ? fields[i] : fallback;
}

bool AllAtLeast(const std::vector<long>& fields, std::size_t from, long low) {
    for (std::size_t i = from; i < fields.size(); ++i) {
        if (fields[i] < low)
            return false;
    }
    return true;
}

} // namespace

// Runs of separators count as one, so "1::2" gives the same two fields as "1:2". Empty text gives
// an empty list, not a failure, which is why callers test for both.
std::optional<std::vector<long>> ParseFields(std::string_view text) {
    std::vector<long> fields;
    std::size_t i = 0;
    while (i < text.size()) {
        if (IsSeparator(text[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && !IsSeparator(text[end]))
            ++end;
        long value = 0;
        const auto [stop, error] = std::from_chars(text.data() + i, text.data() + end, value);
        // The number must fill the whole field: "12a" is refused, and so is a value too large for
        // a long.
        if (error != std::errc() || stop != text.data() + end)
            return std::nullopt;
        fields.push_back(value);
        i = end;
    }
    return fields;
}

EventListEditor::EventListEditor(CMusic& song, BYTE track)
    : m_song(song), m_track(track), m_trackObject(song.GetTrack(short(track))) {}

// Opens m_edit for the length of a call and closes it on every way out. When a scope is already
// open, this one neither opens nor closes anything, so nested edits stay in the outer scope.
class EventListEditor::OpenEdit {
public:
    explicit OpenEdit(EventListEditor& editor) : m_editor(editor), m_opened(!editor.m_edit) {
        if (m_opened)
            editor.m_edit.emplace(&editor.m_song);
    }
    ~OpenEdit() {
        if (m_opened)
            m_editor.m_edit.reset();
    }
    OpenEdit(const OpenEdit&) = delete;
    OpenEdit& operator=(const OpenEdit&) = delete;

private:
    EventListEditor& m_editor;
    bool m_opened;
};

const tagEVENT* EventListEditor::Event(DWORD row) const {
    return m_trackObject != nullptr ? m_trackObject->GetEvent(row, 1) : nullptr;
}

void EventListEditor::Keep(CMusicBackupData* record) {
    m_edit->Keep(record);
}

// Records one event before it is changed, so it must run ahead of the change and after every check
// on the input; otherwise a refused value would leave an undo record behind. Needs m_edit open.
bool EventListEditor::BackupChange(DWORD row) {
    auto record = std::make_unique<CMusicBackupData>(&m_song, LABEL_CHANGE);
    if (!record->PackChangeEvent(m_trackObject, row))
        return false;
    Keep(record.release());
    return true;
}

// Decides by event type which cells take input; CommitText relies on it to turn away columns that
// mean nothing for the event.
bool EventListEditor::IsEditable(DWORD row, int column) const {
    const tagEVENT* e = Event(row);
    if (e == nullptr)
        return false;
    switch (column) {
    case COL_TIME:
    case COL_POSITION:
    case COL_KIND:
        return true;
    case COL_CHANNEL:
        return IsChannelMessage(*e);
    case COL_VALUE1:
        return IsChannelMessage(*e) || IsTextType(e->type) || e->type == EVT_WAVE ||
               e->type == EVT_SYSEX || e->type == EVT_LYRIC || e->type == EVT_SINGER;
    case COL_VALUE2:
        return TakesData2(*e);
    case COL_VALUE3:
        return TakesLength(*e);
    default:
        return false;
    }
}

// The row must exist, as it is read without a check. Negative ticks become 0. Callers must go on
// with the returned row, because the event may have passed others on the way.
std::optional<DWORD> EventListEditor::MoveTo(DWORD row, long tick) {
    // Copied before the move, since afterwards the row may hold a different event while the record
    // still needs the old contents.
    tagEVENT old = *Event(row);
    auto record = std::make_unique<CMusicBackupData>(&m_song, LABEL_CHANGE);
    DWORD moved = row;
    if (!m_song.ChangeEventPosition(m_track, row, std::max(0L, tick), &moved))
        return std::nullopt;
    // Packed after the move, unlike the other changes, because the record needs the new index and
    // that is known only now.
    if (!record->PackChangeEvent(m_trackObject, row, &old, moved)) {
        // Without its undo record the move is taken back.
        m_song.ChangeEventPosition(m_track, moved, old.tick, &moved);
        return std::nullopt;
    }
    Keep(record.release());
    return moved;
}

std::optional<DWORD> EventListEditor::CommitText(DWORD row, int column, std::string_view text) {
    const OpenEdit open(*this);
    if (Event(row) == nullptr || !IsEditable(row, column) || column == COL_KIND)
        return std::nullopt;
    // Handled before the number parsing, as this column may hold free text, a syllable or a note
    // name.
    if (column == COL_VALUE1)
        return CommitValue1(row, text);
    const auto parsed = ParseFields(text);
    if (!parsed || parsed->empty())
        return std::nullopt;
    const std::vector<long>& fields = *parsed;
    switch (column) {
    case COL_TIME: {
        if (!AllAtLeast(fields, 0, 0))
            return std::nullopt;
        // Missing fields count as 0, so "1:30" fills the first two and leaves the rest at zero.
        const long msec = m_song.HrMmScFmToMSec(int(fields[0]), int(Field(fields, 1, 0)),
                                                int(Field(fields, 2, 0)), int(Field(fields, 3, 0)));
        return MoveTo(row, m_song.MSecToTick(msec));
    }
    // Measure and beat are typed from 1 and ticks from 0: "3:2:10" is passed on as 2, 1, 10, and
    // "3" alone as 2, 0, 0. The limit of 32767 is what a short holds.
    case COL_POSITION: {
        const long measure = fields[0];
        const long beat = Field(fields, 1, 1);
        const long tick = Field(fields, 2, 0);
        if (!InRange(measure, 1, 32767) || !InRange(beat, 1, 32767) || !InRange(tick, 0, 32767))
            return std::nullopt;
        return MoveTo(row,
                      m_song.MeasBeatTickToTick(short(measure - 1), short(beat - 1), short(tick)));
    }
    case COL_CHANNEL:
        // Typed as 1 to 16, stored as 0 to 15. The range test comes first so that a wrong number
        // makes no undo record.
        if (!InRange(fields[0], 1, 16) || !BackupChange(row))
            return std::nullopt;
        m_song.ChangeEventChannel(m_track, row, BYTE(fields[0] - 1));
        return row;
    case COL_VALUE2:
        if (!InRange(fields[0], 0, 127) || !BackupChange(row))
            return std::nullopt;
        m_song.ChangeEventData2(m_track, row, BYTE(fields[0]));
        return row;
    case COL_VALUE3:
        return CommitLength(row, fields);
    default:
        return std::nullopt;
    }
}

// Takes the signed value and stores it as two 7-bit halves: -8192 gives 0 and 0, 0 gives 0 and 64,
// 8191 gives 127 and 127. Callers keep it in that range.
void EventListEditor::SetPitchWheel(DWORD row, long value) {
    const long raw = value + WHEEL_CENTRE;
    m_song.ChangeEventData(m_track, row, BYTE(raw & 0x7F), BYTE(raw >> 7));
}

// The event's type decides how the text is read: stored whole, as a syllable, as a note name or as
// a number. Types that take none of these are refused.
std::optional<DWORD> EventListEditor::CommitValue1(DWORD row, std::string_view text) {
    const tagEVENT e = *Event(row);
    const std::string whole(text);
    if (IsTextType(e.type)) {
        // The text goes in whole, however long; an image's length field follows it.
        if (!BackupChange(row) || !m_trackObject->SetTextBuffer(e.msg, whole.c_str()))
            return std::nullopt;
        // The length field is 16 bits wide, so the stored length stops at 65535 even when the text
        // is longer.
        if (e.type == EVT_DISPLAY)
            m_song.ChangeEventMessage0(m_track, row,
                                       WORD(std::min<std::size_t>(whole.size(), 0xFFFF)));
        // The text was written through the track, so the song is marked as changed here.
        m_song.SetDataChange(1);
        return row;
    }
    if (e.type == EVT_LYRIC) {
        if (!BackupChange(row))
            return std::nullopt;
        // The call wants a writable buffer, hence a string of its own.
        std::string syllable = whole;
        m_trackObject->ChangeEventLyricText(row, syllable.data());
        return row;
    }
    if (CTrack::IsNote(e) || (e.type == EVT_CHANNEL && Status(e) == 0xA0)) {
        // 0xFF is the answer for a name that is no key; it must not reach the event.
        const BYTE key = NoteNameToNumber(whole.c_str());
        if (key == 0xFF || !BackupChange(row))
            return std::nullopt;
        m_song.ChangeEventData1(m_track, row, key);
        return row;
    }
    const auto fields = ParseFields(text);
    if (!fields || fields->empty())
        return std::nullopt;
    const long value = fields->front();
    if (e.type == EVT_CHANNEL && Status(e) == 0xE0) {
        if (!InRange(value, -WHEEL_CENTRE, WHEEL_MAX) || !BackupChange(row))
            return std::nullopt;
        SetPitchWheel(row, value);
        return row;
    }
    // The limit for the remaining channel messages, whose first data byte has 7 bits.
    long high = 127;
    if (e.type == EVT_WAVE || e.type == EVT_SYSEX)
        high = 255;
    else if (e.type == EVT_SINGER)
        high = 3;
    else if (!(e.type == EVT_CHANNEL &&
               (Status(e) == 0xB0 || Status(e) == 0xC0 || Status(e) == 0xD0)))
        return std::nullopt;
    if (!InRange(value, 0, high) || !BackupChange(row))
        return std::nullopt;
    // The value sits in a different field for each type: the message for a wave, message 0 for a
    // system exclusive and the first data byte for a channel message.
    if (e.type == EVT_WAVE)
        m_song.ChangeEventMessage(m_track, row, 0, DWORD(value));
    else if (e.type == EVT_SYSEX)
        m_song.ChangeEventMessage(m_track, row, WORD(value), 0);
    else if (e.type == EVT_SINGER)
        m_song.ChangeEventMessage1(m_track, row, DWORD(value));
    else
        m_song.ChangeEventData1(m_track, row, BYTE(value));
    return row;
}

// Reads the length as measures, beats and ticks added to the event's own position, then takes the
// distance in ticks. "0:1:0" therefore means one beat as it is at that place in the song. Missing
// fields count as 0.
std::optional<DWORD> EventListEditor::CommitLength(DWORD row, const std::vector<long>& fields) {
    const tagEVENT e = *Event(row);
    if (!AllAtLeast(fields, 0, 0))
        return std::nullopt;
    short measure = 0, beat = 0, tick = 0;
    m_song.TickToMeasBeatTick(e.tick, &measure, &beat, &tick);
    const long m = measure + fields[0];
    const long b = beat + Field(fields, 1, 0);
    const long t = tick + Field(fields, 2, 0);
    // The sums are made in long and tested before they are cut down to short, which would
    // otherwise wrap.
    if (m > 32767 || b > 32767 || t > 32767)
        return std::nullopt;
    const long end = m_song.MeasBeatTickToTick(short(m), short(b), short(t));
    // An end before the start would give a negative length.
    if (end < e.tick || !BackupChange(row))
        return std::nullopt;
    m_song.ChangeEventDuration(m_track, row, end - e.tick);
    return row;
}

// Here the index is zero-based, so channel 0 is what CommitText takes as 1. Columns and types
// without a choice return the row unchanged instead of failing.
std::optional<DWORD> EventListEditor::CommitChoice(DWORD row, int column, int index) {
    const OpenEdit open(*this);
    const tagEVENT* e = Event(row);
    if (e == nullptr)
        return std::nullopt;
    switch (column) {
    case COL_CHANNEL:
        if (!IsChannelMessage(*e) || !InRange(index, 0, 15) || !BackupChange(row))
            return std::nullopt;
        m_song.ChangeEventChannel(m_track, row, BYTE(index));
        return row;
    case COL_KIND:
        // The range of the index is checked in ChangeKind itself.
        return ChangeKind(row, index);
    case COL_VALUE1: {
        const bool program = e->type == EVT_CHANNEL && Status(*e) == 0xC0;
        if (!(program || e->type == EVT_WAVE || e->type == EVT_SYSEX))
            return row;
        // A program has 7 bits; the other two types take a full byte.
        if (!InRange(index, 0, program ? 127 : 255) || !BackupChange(row))
            return std::nullopt;
        if (program)
            m_song.ChangeEventData1(m_track, row, BYTE(index));
        else if (e->type == EVT_WAVE)
            m_song.ChangeEventMessage(m_track, row, 0, DWORD(index));
        else
            m_song.ChangeEventMessage(m_track, row, WORD(index), 0);
        return row;
    }
    default:
        return row;
    }
}

// Adds delta to the current value. Results that leave the range are held at its edge, where
// CommitText would refuse them: channel 14 stepped by 4 stops at 15.
std::optional<DWORD> EventListEditor::StepValue(DWORD row, int column, long delta) {
    const OpenEdit open(*this);
    const tagEVENT* found = Event(row);
    // A step of zero succeeds on an existing row without making an undo record.
    if (found == nullptr || delta == 0)
        return found != nullptr ? std::optional<DWORD>(row) : std::nullopt;
    const tagEVENT e = *found;
    switch (column) {
    case COL_TIME: {
        // The step counts frames: at 30 frames a second, 3 frames are 3 * 1000 / 30 = 100 ms. The
        // division drops any remainder.
        const long msec = std::max(0L, long(e.msec) + delta * 1000 / m_song.GetSyncFPS());
        return MoveTo(row, m_song.MSecToTick(msec));
    }
    case COL_POSITION:
        return MoveTo(row, std::max(0L, long(e.tick) + delta));
    case COL_CHANNEL:
        if (!IsChannelMessage(e) || !BackupChange(row))
            return std::nullopt;
        m_song.ChangeEventChannel(m_track, row,
                                  BYTE(std::clamp(long(MsgChannel(e.msg)) + delta, 0L, 15L)));
        return row;
    case COL_VALUE1: {
        const BYTE d1 = MsgData1(e.msg);
        const BYTE d2 = MsgData2(e.msg);
        if (IsChannelMessage(e)) {
            if (!BackupChange(row))
                return std::nullopt;
            // Joins the two halves into the signed value before stepping: 64 and 0 give 64 * 128 -
            // 8192 = 0. The sum is clamped to the range SetPitchWheel needs.
            if (Status(e) == 0xE0)
                SetPitchWheel(row, std::clamp(d2 * 128L + d1 - WHEEL_CENTRE + delta, -WHEEL_CENTRE,
                                              WHEEL_MAX));
            else
                m_song.ChangeEventData1(m_track, row, BYTE(std::clamp(d1 + delta, 0L, 127L)));
            return row;
        }
        if (e.type != EVT_WAVE && e.type != EVT_SYSEX && e.type != EVT_SINGER)
            return std::nullopt;
        if (!BackupChange(row))
            return std::nullopt;
        if (e.type == EVT_WAVE)
            m_song.ChangeEventMessage(m_track, row, 0,
                                      DWORD(std::clamp(long(e.msg & 0xFF) + delta, 0L, 255L)));
        else if (e.type == EVT_SYSEX)
            m_song.ChangeEventMessage(m_track, row, WORD(std::clamp(e.msg0 + delta, 0L, 255L)), 0);
        else
            m_song.ChangeEventMessage1(m_track, row,
                                       DWORD(std::clamp(long(e.msg & 0xFF) + delta, 0L, 2L)));
        return row;
    }
    case COL_VALUE2:
        if (!TakesData2(e) || !BackupChange(row))
            return std::nullopt;
        m_song.ChangeEventData2(m_track, row,
                                BYTE(std::clamp(long(MsgVelocity(e.msg)) + delta, 0L, 127L)));
        return row;
    case COL_VALUE3:
        if (!TakesLength(e) || !BackupChange(row))
            return std::nullopt;
        // A length can shrink to 0 but not below.
        m_song.ChangeEventDuration(m_track, row, std::max(0L, long(e.duration) + delta));
        return row;
    default:
        return std::nullopt;
    }
}

// Gives the size of a step and no sign. Only a held ctrl makes it larger than 1, and `up` matters
// for the position column alone.
long EventListEditor::StepSize(DWORD row, int column, bool ctrl, bool up) const {
    const tagEVENT* e = Event(row);
    if (e == nullptr || !ctrl)
        return 1;
    switch (column) {
    case COL_TIME:
        // One second, since the time column steps in frames.
        return m_song.GetSyncFPS();
    case COL_POSITION: {
        short measure = 0, beat = 0, tick = 0;
        m_song.TickToMeasBeatTick(e->tick, &measure, &beat, &tick);
        // Steps go from beat to beat. With 480 ticks to the beat and the event 120 ticks into it,
        // up gives 360 and down gives 120, so both land on a beat. An event already on a beat
        // moves a full 480 either way.
        const long beatStart = e->tick - tick;
        const long perBeat = m_song.MeasBeatTickToTick(measure, short(beat + 1), 0) - beatStart;
        if (up)
            return beatStart + perBeat - e->tick;
        return tick != 0 ? tick : perBeat;
    }
    case COL_CHANNEL:
        return IsChannelMessage(*e) ? 4 : 1;
    case COL_VALUE1:
        // Twelve semitones, so a note moves by an octave.
        if (CTrack::IsNote(*e))
            return 12;
        if (e->type == EVT_CHANNEL && Status(*e) == 0xE0)
            return 100;
        return IsChannelMessage(*e) || e->type == EVT_WAVE || e->type == EVT_SYSEX ? 10 : 1;
    case COL_VALUE2:
        return TakesData2(*e) ? 10 : 1;
    case COL_VALUE3:
        if (!TakesLength(*e))
            return 1;
        else {
            short measure = 0, beat = 0, tick = 0;
            m_song.TickToMeasBeatTick(e->tick, &measure, &beat, &tick);
            // The length of the beat the event starts in, measured there because it depends on the
            // position in the song.
            return m_song.MeasBeatTickToTick(measure, short(beat + 1), 0) -
                   m_song.MeasBeatTickToTick(measure, beat, 0);
        }
    default:
        return 1;
    }
}

// The row may equal the number of events, which is the place after the last one. Returns the index
// InsertEventSmart reports for the new event.
std::optional<DWORD> EventListEditor::InsertCopy(DWORD row) {
    const OpenEdit open(*this);
    // An empty track takes a note of its own.
    if (m_trackObject == nullptr || long(row) > m_trackObject->GetNumEvents())
        return std::nullopt;
    auto record = std::make_unique<CMusicBackupData>(&m_song, LABEL_INSERT);
    DWORD index = row;
    // The insertion comes first because the record needs the new event's index.
    if (!m_trackObject->InsertEventSmart(row, &index) ||
        !record->PackAddEvent(m_trackObject, index))
        return std::nullopt;
    Keep(record.release());
    return index;
}

// The record is packed and kept while the event still exists, as undo needs its contents. If
// packing fails, nothing is deleted.
bool EventListEditor::Delete(DWORD row) {
    const OpenEdit open(*this);
    if (Event(row) == nullptr)
        return false;
    auto record = std::make_unique<CMusicBackupData>(&m_song, LABEL_DELETE);
    if (!record->PackDeleteEvent(m_trackObject, row))
        return false;
    Keep(record.release());
    return m_trackObject->DeleteEvent(row, 1) != 0;
}

} // namespace event_list
