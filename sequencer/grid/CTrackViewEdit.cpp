// The track list's editing: in-place editors of the set-up values, typed values, value steps,
// the mark columns, and adding, deleting, muting and soloing tracks. Track additions, deletions
// and set-up changes are undo steps.
#include "CMeasureView.h"
#include "CTrackView.h"

#include "document/COstraDoc.h"
#include "edits/TrackEdits.h"

#include "platform/MessageBox.h"
#include "platform/SongText.h"
#include "seqcore/CMusic.h"
#include "seqcore/CTrack.h"
#include "seqcore/GeneralMidiNames.h"

#include <algorithm>

namespace {

// Turns typed texts, list choices and key steps into settings of the focus row's track, and adds,
// deletes, mutes and solos tracks. StartEdit and StartTypedEdit open an editor over the cell, and
// its result arrives in CommitText or CommitChoice; these and StepValue change the track through
// ChangeTrackSet, which makes one undo step. Mutes and the melody and lyric marks are set
// directly, without that step. The order of the lists in CellChoices, the index StartEdit
// preselects and the decoding in CommitChoice form one contract and have to change together.
constexpr int kNameLength = 255;

// A text of digits only (at least one).
bool IsNumberText(const QString& text) {
    // all_of is true for an empty range, so an empty text has to be refused separately.
    if (text.isEmpty())
        return false;
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

// A number of 0 or more, values above 127 counting as 127; anything else is "not set".
BYTE ValueOrNotSet(const QString& text) {
    // "64" gives 64 and "200" gives 127, while an empty text, "-5" and "..." all give kNotSet.
    if (!IsNumberText(text))
        return CTrackView::kNotSet;
    return BYTE(std::min(text.toLongLong(), 127LL));
}

// A signed value limited to -127..127; a text that is no number gives 0.
char SignedValue(const QString& text) {
    bool ok = false;
    const long long value = text.toLongLong(&ok);
    return char(ok ? std::clamp(value, -127LL, 127LL) : 0);
}

// The name as song bytes, at most 255 of them and never a split character.
std::string NameBytes(QString text) {
    std::string bytes = platform::StringToSongText(text);
    // A character can take more than one byte, so the text is shortened and converted again until
    // it fits. Cutting the bytes themselves could leave half a character at the end.
    while (int(bytes.size()) > kNameLength) {
        text.chop(1);
        bytes = platform::StringToSongText(text);
    }
    return bytes;
}

// Runs downwards, so value v stands at index 127 - v: 127 at 0, 0 at 127 and -127 at 254.
// StartEdit and CommitChoice both count on this.
QStringList SignedList() {
    QStringList list;
    for (int v = 127; v >= -127; --v)
        list << QString::number(v);
    return list;
}

// Puts "not set" at index 0, which moves each value up by one: in a list from 0, value v is at v +
// 1.
QStringList ValueList(const QStringList& values) {
    return QStringList{QStringLiteral("...")} + values;
}

QStringList NumberList(int first, int last) {
    QStringList list;
    for (int v = first; v <= last; ++v)
        list << QString::number(v);
    return list;
}

QStringList ProgramList() {
    QStringList list;
    for (int p = 0; p < seqcore::GM_PROGRAMS; ++p)
        list << QString::fromLatin1(seqcore::GeneralMidiProgramName(p));
    return ValueList(list);
}

// Index of a value in a list of "..." and then 0..127 (or channels 1..16).
int ValueIndex(BYTE value, int count) {
    // Stored channel 9 with count 16 gives index 10, the entry "10". kNotSet is above either count
    // and gives 0, the "..." entry.
    return value < count ? value + 1 : 0;
}

} // namespace

// Returns 1 as well when there is nothing to do: no song, a slot already in use, or playback.
// Callers can therefore go on to edit the row, and only a failed insertion gives 0. During
// playback an empty slot stays empty, so the editing that follows must test for a track itself.
BOOL CTrackView::AddTrack(int row) {
    if (m_song == nullptr || m_song->GetTrack(row) != nullptr || IsPlaying())
        return 1;
    return InsertTrack(row);
}

// Does not test for playback or for a track already in the slot; AddTrack does that before calling
// it.
BOOL CTrackView::InsertTrack(int row) {
    if (!InsertTrackEdit(m_song, row))
        return 0;
    Invalidate();
    UpdateAllViews(-4);
    return 1;
}

// Returns 0 only if the deletion itself failed. An empty slot, playback or a cancelled question
// count as 1.
BOOL CTrackView::DeleteTrack(int row) {
    CTrack* track = m_song != nullptr ? m_song->GetTrack(row) : nullptr;
    if (track == nullptr || IsPlaying())
        return 1;
    BOOL result = 1;
    COstraDoc* doc = Document();
    // The question needs the document's strings; without a document the deletion goes ahead as if
    // it had been confirmed.
    const int answer = doc != nullptr ? platform::MessageBox(this, doc->Strings(), 20, 0,
                                                             MB_OKCANCEL | MB_ICONQUESTION)
                                      : IDOK;
    if (answer == IDOK) {
        if (!DeleteTrackEdit(m_song, row))
            result = 0;
        else
            UpdateAllViews(-4);
    }
    Invalidate();
    if (m_measureView != nullptr)
        m_measureView->Invalidate();
    return result;
}

void CTrackView::ToggleMute(int row) {
    CTrack* track = m_song != nullptr ? m_song->GetTrack(row) : nullptr;
    if (track == nullptr)
        return;
    track->SetMute(!track->IsMute());
    // Drawing with full set keeps the stored level, so the level has to be set to 0 here as well;
    // otherwise the next repaint would show the old one again.
    m_levels[std::size_t(row)] = 0;
    DrawMeter(nullptr, row, 0, 1);
}

// Gives every track a new mute state and remembers none of the old ones, so UnmuteAll afterwards
// also unmutes tracks that were muted before the solo. The caller must have checked m_song.
void CTrackView::SoloTrack(int row) {
    for (int j = 0; j < kTrackSlots; ++j) {
        if (CTrack* track = m_song->GetTrack(j))
            track->SetMute(j != row);
    }
    Invalidate();
}

void CTrackView::UnmuteAll() {
    for (int j = 0; j < kTrackSlots; ++j) {
        if (CTrack* track = m_song->GetTrack(j))
            track->SetMute(0);
    }
    Invalidate();
}

QString CTrackView::PortText(short port) const {
    char device[256] = {};
    // A negative port number asks for the name of port 0, since the call takes an unsigned number.
    m_song->GetOutPortDeviceName(WORD(std::max<short>(port, 0)), device);
    // The number is filled in before the name, so a "%1" or "%2" inside a device name is left as
    // it is. Port 0 reads "1: " and then the name.
    return QStringLiteral("%1: %2").arg(port + 1).arg(QString::fromLocal8Bit(device).left(24));
}

QStringList CTrackView::PortNames() const {
    QStringList names;
    // A name's place in the list is its port number, which CommitChoice stores unchanged. The cut
    // at 29 leaves room for three digits, ": " and the 24 characters of the name.
    for (WORD port = 0; port < m_song->GetNumOutPorts(); ++port)
        names << PortText(short(port)).left(29);
    return names;
}

// Serves two callers: StartEdit fills its lists from it and ApplySettings widens the columns to
// fit its texts. Names have no fixed choices, so that column returns nothing.
QStringList CTrackView::CellChoices(int column) const {
    switch (column) {
    case COL_PORT:
        if (m_song == nullptr)
            return {};
        // A song without ports shows the default port's device.
        return m_song->GetNumOutPorts() > 0 ? PortNames() : QStringList{PortText(0)};
    case COL_CHANNEL:
        return ValueList(NumberList(1, 16));
    case COL_PROGRAM:
        return ProgramList();
    case COL_KEY:
    case COL_VELOCITY:
        return SignedList();
    case COL_VOLUME:
    case COL_PAN:
        return ValueList(NumberList(0, 127));
    case COL_MELODY:
        return {QStringLiteral("M")};
    case COL_LYRIC:
        return {QStringLiteral("L+"), QStringLiteral("L-")};
    default:
        return {};
    }
}

// Opens an editor only if the focus row has a track. The name gets a text box, the other settings
// a list with the present value preselected.
void CTrackView::StartEdit() {
    const int row = GetFocusRow(), column = GetFocusColumn();
    CTrack* track = m_song != nullptr ? m_song->GetTrack(row) : nullptr;
    if (track == nullptr)
        return;
    switch (column) {
    case COL_NAME:
        ShowEditBox(row, column, CellText(row, column), 1, 0);
        break;
    case COL_PORT:
        // The port list has no "..." entry, so the port number is the index without the shift the
        // other lists need.
        ShowComboBox(row, column, track->GetPort(), CellChoices(column), 200, 200, 500);
        break;
    case COL_CHANNEL:
        ShowComboBox(row, column, ValueIndex(track->GetChannel(), 16), CellChoices(column), 80, 80,
                     500);
        break;
    case COL_PROGRAM:
        ShowComboBox(row, column, ValueIndex(track->GetInstrument(), 128), CellChoices(column), 170,
                     170, 500);
        break;
    case COL_KEY:
    case COL_VELOCITY: {
        const int value = column == COL_KEY ? track->GetKey() : track->GetVelocity();
        // The list runs downwards, so a key of -12 preselects index 127 + 12 = 139, and
        // CommitChoice turns 139 back into -12.
        ShowComboBox(row, column, 127 - value, CellChoices(column), 50, 50, 500);
        break;
    }
    case COL_VOLUME:
    case COL_PAN: {
        const BYTE value = column == COL_VOLUME ? track->GetVolume() : track->GetPan();
        ShowComboBox(row, column, ValueIndex(value, 128), CellChoices(column), 50, 50, 500);
        break;
    }
    // The meter, melody and lyric cells have nothing to type or choose; editing them switches
    // them.
    default:
        ToggleMark(row, column);
        break;
    }
}

// c is -1 to edit the present value, otherwise the key that was pressed. Qt's codes for letters,
// digits and the period equal their ASCII codes, so c can be used as a character directly.
void CTrackView::StartTypedEdit(int c) {
    const int row = GetFocusRow(), column = GetFocusColumn();
    CTrack* track = m_song != nullptr ? m_song->GetTrack(row) : nullptr;
    if (track == nullptr)
        return;
    if (column == COL_METER || column == COL_MELODY || column == COL_LYRIC) {
        ToggleMark(row, column);
        return;
    }
    const Qt::Alignment align = column == COL_NAME ? Qt::AlignLeft : Qt::AlignHCenter;
    if (c == -1) {
        QString text = CellText(row, column);
        // These two cells show names, but CommitText reads numbers, so the editor starts with the
        // number. Ports are typed from 1 and programs from 0, as stored. An unset program keeps
        // "...", which commits as not set again.
        if (column == COL_PORT)
            text = QString::number(track->GetPort() + 1);
        else if (column == COL_PROGRAM && track->GetInstrument() != kNotSet)
            text = QString::number(track->GetInstrument());
        ShowEditBox(row, column, text, 1, 0, align);
        return;
    }
    const QChar ch(c);
    bool accepted = false;
    // Decides by the first character whether an editor opens at all. The period is allowed where a
    // value can be unset, because a text that is no number commits as "not set" in those columns.
    switch (column) {
    case COL_NAME:
        accepted = true;
        break;
    case COL_PORT:
        accepted = ch.isDigit();
        break;
    case COL_CHANNEL:
    case COL_PROGRAM:
    case COL_VOLUME:
    case COL_PAN:
        accepted = ch.isDigit() || ch == QLatin1Char('.');
        break;
    default:
        accepted = ch.isDigit() || ch == QLatin1Char('-');
        break;
    }
    if (accepted)
        ShowEditBox(row, column, QString(ch), 0, 0, align);
}

// A setting edited in place or stepped goes through here, so that it can be undone. If the edit
// fails, nothing is repainted.
void CTrackView::ChangeTrackSet(int row, const std::function<void(CTrack*)>& change) {
    if (m_song == nullptr || !ChangeTrackSetEdit(m_song, row, change))
        return;
    Invalidate();
}

int CTrackView::CommitText(const QString& typed) {
    const int row = GetFocusRow(), column = GetFocusColumn();
    // Spaces around a number would fail the digits-only test, so they are removed; in a name they
    // are kept as typed.
    const QString text = column == COL_NAME ? typed : typed.trimmed();
    ChangeTrackSet(row, [&](CTrack* track) {
        switch (column) {
        case COL_NAME:
            track->SetName(NameBytes(text).c_str());
            break;
        case COL_PORT:
            if (IsNumberText(text)) {
                // Ports are typed from 1 and limited to the number the song has: with 4 ports, "9"
                // stores port 3. "0", or a song without ports, leaves the track's port as it was.
                const long long n =
                    std::min<long long>(text.toLongLong(), m_song->GetNumOutPorts());
                if (n > 0)
                    track->SetPort(WORD(n - 1));
            }
            break;
        case COL_CHANNEL:
            // "10" stores 9 and "99" is limited to 16 and stores 15. "0", an empty text or
            // anything that is no number removes the channel.
            if (IsNumberText(text) && text.toLongLong() >= 1)
                track->SetChannel(BYTE(std::min(text.toLongLong(), 16LL) - 1));
            else
                track->SetChannel(kNotSet);
            break;
        case COL_PROGRAM:
            track->SetInstrument(ValueOrNotSet(text));
            break;
        case COL_VOLUME:
            track->SetVolume(ValueOrNotSet(text));
            break;
        case COL_PAN:
            track->SetPan(ValueOrNotSet(text));
            break;
        case COL_KEY:
            track->SetKey(SignedValue(text));
            break;
        case COL_VELOCITY:
            track->SetVelocity(SignedValue(text));
            break;
        default:
            break;
        }
    });
    // Only a new name is announced to the other views; for the other settings the repaint in
    // ChangeTrackSet is enough here.
    if (column == COL_NAME) {
        UpdateAllViews(-3);
        UpdateAllViews(-4);
    }
    return 1;
}

// Index 0, or a negative index, means "not set" in the lists headed by "...", and index 10 means
// 9. The port, key and velocity lists have no such entry and decode the index themselves.
int CTrackView::CommitChoice(int index) {
    const int column = GetFocusColumn();
    const BYTE value = index <= 0 ? kNotSet : BYTE(index - 1);
    ChangeTrackSet(GetFocusRow(), [&](CTrack* track) {
        switch (column) {
        case COL_PORT:
            track->SetPort(WORD(std::max(index, 0)));
            break;
        case COL_CHANNEL:
            track->SetChannel(value);
            break;
        case COL_PROGRAM:
            track->SetInstrument(value);
            break;
        case COL_VOLUME:
            track->SetVolume(value);
            break;
        case COL_PAN:
            track->SetPan(value);
            break;
        case COL_KEY:
            // Reverses the index StartEdit computed: 0 gives 127, 127 gives 0 and 254 gives -127.
            track->SetKey(char(127 - index));
            break;
        case COL_VELOCITY:
            track->SetVelocity(char(127 - index));
            break;
        default:
            break;
        }
    });
    return 1;
}

namespace {

// A value of 0..127 or "not set" one step up or down.
BYTE StepSetting(BYTE value, bool up, int step) {
    // "Not set" lies one step below 0. Going up from it gives 0 whatever the step, and 120 plus 10
    // stops at 127. Going down, 5 minus 10 stops at 0, and only a further step from 0 gives "not
    // set".
    if (up)
        return value == CTrackView::kNotSet ? 0 : BYTE(std::min(value + step, 127));
    if (value == CTrackView::kNotSet || value == 0)
        return CTrackView::kNotSet;
    return BYTE(std::max(value - step, 0));
}

} // namespace

void CTrackView::StepValue(BOOL up, int step) {
    const int row = GetFocusRow(), column = GetFocusColumn();
    CTrack* track = m_song != nullptr ? m_song->GetTrack(row) : nullptr;
    if (track == nullptr)
        return;
    switch (column) {
    // The switch cells act at once and return, with no undo step: up sets the mute or the mark,
    // down clears it.
    case COL_METER:
        track->SetMute(up ? 1 : 0);
        Invalidate();
        return;
    case COL_MELODY:
    case COL_LYRIC: {
        const bool melody = column == COL_MELODY;
        // -2 stands for no track, the same number ToggleMark uses to clear a mark.
        const short number = up ? short(row) : short(-2);
        if (melody)
            m_song->SetMelodyTrack(number);
        else
            m_song->SetLyricTrack(number);
        Invalidate();
        return;
    }
    default:
        break;
    }
    ChangeTrackSet(row, [&](CTrack* t) {
        switch (column) {
        case COL_PORT: {
            const int port = t->GetPort();
            // A step up past the last port is refused, not shortened: with 4 ports, port 2 plus 10
            // stays 2. Going down stops at port 0.
            if (up && port + step < m_song->GetNumOutPorts())
                t->SetPort(WORD(port + step));
            else if (!up)
                t->SetPort(WORD(std::max(port - step, 0)));
            break;
        }
        // "Not set" lies below channel 0, as in StepSetting, but a step up past 15 is refused:
        // stored 9 plus 10 stays 9, while 9 minus 10 gives 0 and the next step down removes the
        // channel.
        case COL_CHANNEL: {
            const int channel = t->GetChannel();
            if (up && channel > 15)
                t->SetChannel(0);
            else if (up && channel + step <= 15)
                t->SetChannel(BYTE(channel + step));
            else if (!up && channel == 0)
                t->SetChannel(kNotSet);
            else if (!up && channel <= 15)
                t->SetChannel(BYTE(std::max(channel - step, 0)));
            break;
        }
        case COL_PROGRAM:
            t->SetInstrument(StepSetting(t->GetInstrument(), up, step));
            break;
        case COL_VOLUME:
            t->SetVolume(StepSetting(t->GetVolume(), up, step));
            break;
        case COL_PAN:
            t->SetPan(StepSetting(t->GetPan(), up, step));
            break;
        case COL_KEY:
            // The sum is made and limited as an int before it becomes a char, so 120 plus 10 gives
            // 127 and does not wrap to a negative value.
            t->SetKey(char(std::clamp(t->GetKey() + (up ? step : -step), -127, 127)));
            break;
        case COL_VELOCITY:
            t->SetVelocity(char(std::clamp(t->GetVelocity() + (up ? step : -step), -127, 127)));
            break;
        default:
            break;
        }
    });
}

// The song holds a single track number for each mark, so marking a row takes the mark from the row
// that had it, and switching it on the marked row clears it.
void CTrackView::ToggleMark(int row, int column) {
    if (m_song == nullptr || m_song->GetTrack(row) == nullptr)
        return;
    switch (column) {
    case COL_METER:
        ToggleMute(row);
        return;
    case COL_MELODY:
        m_song->SetMelodyTrack(m_song->GetMelodyTrack() == row ? short(-2) : short(row));
        Invalidate();
        return;
    case COL_LYRIC:
        m_song->SetLyricTrack(m_song->GetLyricTrack() == row ? short(-2) : short(row));
        // OnUpdate does not act on hint -5, so the pane repaints itself here, and the hint is for
        // the other views.
        Invalidate();
        UpdateAllViews(-5);
        return;
    default:
        return;
    }
}
