/*
 * Runs the edit tool bar: it turns button presses into an edit mode and note length, and hands the
 * chosen track, zoom, grid and view options to the panes and the document's views. Create looks up
 * the controls and queues Initialize, which puts the bar in its starting state once the event loop
 * runs. After that a press goes through OnButton to a handler that updates the button faces and
 * the bar's fields together. The controls, panes, song, document and window may each be null and
 * are tested before use. A track combo row becomes a track number through m_trackTable.
 */
#include "CEditToolBar.h"

#include "rOstraIds.h"

#include "common/ControllerNames.h"
#include "document/COstraDoc.h"
#include "document/EditingDialogs.h"

#include "Controls/CZelBtn.h"
#include "platform/SongText.h"
#include "records/EventFields.h"
#include "seqcore/CMusic.h"
#include "seqcore/CTrack.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QMetaObject>
#include <QRadioButton>
#include <QSpinBox>

#include <algorithm>

namespace {

// Note length in ticks used when no song supplies a timebase, and the value ResetToolButtons puts
// back. Dotted it gives 60 + 30 = 90, as a triplet 60 / 3 = 20.
constexpr int kQuarterNote = 60;
// Least width of the dropped-down track and controller lists, in average characters of the bar's
// font.
constexpr int kDroppedChars = 30;

// The face names and kind of one button. The rows with push false are the ones whose check state
// the bar sets itself: the members of kGroup and FillIn.
struct EditButtonFace {
    int id;
    const char* up;
    const char* down;
    bool push;
};

// GridDisplay has the same face up and down because its picture shows the current grid; Initialize
// and OnGrid replace that face from kGridFaces.
constexpr EditButtonFace kEditButtons[] = {
    {ctl::editToolBar::Selection, "ET_SELECTIONU", "ET_SELECTIOND", false},
    {ctl::editToolBar::FreeLine, "ET_SELECTION_FREE_LINEU", "ET_SELECTION_FREE_LINED", false},
    {ctl::editToolBar::Delete, "ET_DELETEU", "ET_DELETED", false},
    {ctl::editToolBar::FillIn, "ET_FILLINU", "ET_FILLIND", false},
    {ctl::editToolBar::Whole, "ET_1U", "ET_1D", false},
    {ctl::editToolBar::Half, "ET_2U", "ET_2D", false},
    {ctl::editToolBar::Quarter, "ET_4U", "ET_4D", false},
    {ctl::editToolBar::Eighth, "ET_8U", "ET_8D", false},
    {ctl::editToolBar::Sixteenth, "ET_16U", "ET_16D", false},
    {ctl::editToolBar::ThirtySecond, "ET_32U", "ET_32D", false},
    {ctl::editToolBar::Triplet, "ET_3U", "ET_3D", false},
    {ctl::editToolBar::Dot, "ET_DOTU", "ET_DOTD", false},
    {ctl::editToolBar::GridDisplay, "ET_16U", "ET_16U", true},
    {ctl::editToolBar::ReduceWidth, "ET_REDUCE_HU", "ET_REDUCE_HD", true},
    {ctl::editToolBar::EnlargeWidth, "ET_ENLARGE_HU", "ET_ENLARGE_HD", true},
    {ctl::editToolBar::ReduceHeight, "ET_REDUCE_VU", "ET_REDUCE_VD", true},
    {ctl::editToolBar::EnlargeHeight, "ET_ENLARGE_VU", "ET_ENLARGE_VD", true},
    {ctl::editToolBar::MaxEventList, "ET_MAX_EVENTU", "ET_MAX_EVENTD", true},
    {ctl::editToolBar::MaxStaff, "ET_MAX_STAFFU", "ET_MAX_STAFFD", true},
    {ctl::editToolBar::MaxPianoRoll, "ET_MAX_ROLLU", "ET_MAX_ROLLD", true},
    {ctl::editToolBar::ViewSettings, "ET_LAYOUTU", "ET_LAYOUTD", true},
};

// The mode-and-length group, in its order.
constexpr int kGroup[] = {
    ctl::editToolBar::Selection, ctl::editToolBar::FreeLine,  ctl::editToolBar::Delete,
    ctl::editToolBar::Whole,     ctl::editToolBar::Half,      ctl::editToolBar::Quarter,
    ctl::editToolBar::Eighth,    ctl::editToolBar::Sixteenth, ctl::editToolBar::ThirtySecond,
    ctl::editToolBar::Dot,       ctl::editToolBar::Triplet,
};

// The part of kGroup that carries a length by itself. Dot and Triplet are left out because they
// only modify the length button that is down, so LengthButtonDown must not find them.
constexpr int kLengthButtons[] = {
    ctl::editToolBar::Whole,  ctl::editToolBar::Half,      ctl::editToolBar::Quarter,
    ctl::editToolBar::Eighth, ctl::editToolBar::Sixteenth, ctl::editToolBar::ThirtySecond,
};

// Indexed by m_gridIndex, so the number of faces must agree with the range 0 to 3 set in
// Initialize and clamped in OnGrid.
constexpr const char* kGridFaces[] = {"ET_4U", "ET_8U", "ET_16U", "ET_32U"};

// The note length of a length button at timebase tb.
int LengthOf(int id, int tb) {
    // At timebase 120 a whole note is 480, an eighth 60 and a thirty-second 15. The divisions drop
    // remainders: at timebase 60 a thirty-second is 7.
    switch (id) {
    case ctl::editToolBar::Whole:
        return tb * 4;
    case ctl::editToolBar::Half:
        return tb * 2;
    case ctl::editToolBar::Quarter:
        return tb;
    case ctl::editToolBar::Eighth:
        return tb / 2;
    case ctl::editToolBar::Sixteenth:
        return tb / 4;
    case ctl::editToolBar::ThirtySecond:
        return tb / 8;
    // Zero means that no length button is meant; OnDot and OnTriplet test for it through
    // BaseLength.
    default:
        return 0;
    }
}

} // namespace

// Takes the song from the document once, here; without a document there is no song either. No
// control exists until Create.
CEditToolBar::CEditToolBar(COstraDoc* document, EditWindow* window, QWidget* parent)
    : CSkinDialogBar(parent), m_document(document),
      m_song(document != nullptr ? document->GetMusic() : nullptr), m_window(window) {}

CEditToolBar::~CEditToolBar() = default;

// The order matters: the base class makes the controls from the template, then they are looked up
// and connected, and the starting state is set last, from the event loop. If the base class fails,
// nothing is looked up.
BOOL CEditToolBar::Create(QWidget* parent, UINT horizontalTemplate, UINT verticalTemplate, UINT id,
                          const platform::ResourceBundle* module) {
    const BOOL created =
        CSkinDialogBar::Create(parent, horizontalTemplate, verticalTemplate, id, module);
    if (!created)
        return created;
    LoadHorzBackground(QString());
    LoadVertBackground(QString());
    AttachControls();
    // A control that is absent or of another type gives null here, and its connection below is
    // then skipped.
    m_grid = qobject_cast<QSpinBox*>(GetDlgItem(ctl::editToolBar::Grid));
    m_trackCombo = qobject_cast<QComboBox*>(GetDlgItem(ctl::editToolBar::Track));
    m_channelCombo = qobject_cast<QComboBox*>(GetDlgItem(ctl::editToolBar::Channel));
    m_kindCombo = qobject_cast<QComboBox*>(GetDlgItem(ctl::editToolBar::Kind));
    m_controllerCombo = qobject_cast<QComboBox*>(GetDlgItem(ctl::editToolBar::Controller));
    m_rollAll = qobject_cast<QRadioButton*>(GetDlgItem(ctl::editToolBar::RollAll));
    m_rollTrack = qobject_cast<QRadioButton*>(GetDlgItem(ctl::editToolBar::RollTrack));
    // valueChanged is also emitted when code sets the value, so Initialize must block it and
    // OnGrid must stand being called again from its own setValue.
    if (m_grid != nullptr)
        connect(m_grid, &QSpinBox::valueChanged, this, &CEditToolBar::OnGrid);
    // activated is emitted for a user's choice only. Initialize and RefreshTrackList can therefore
    // set the current row without running OnTrackChosen.
    if (m_trackCombo != nullptr)
        connect(m_trackCombo, &QComboBox::activated, this, &CEditToolBar::OnTrackChosen);
    // Connects a combo to one field of the controller pane, storing the row index itself as the
    // value. The pane is read from m_panes at the moment of the choice, so it may be set or
    // replaced after this connection is made. The inner function copies the field pointer because
    // it outlives this call.
    const auto controllerField = [this](QComboBox* combo, int ControllerPane::*field) {
        if (combo == nullptr)
            return;
        connect(combo, &QComboBox::activated, this, [this, field](int index) {
            if (m_panes.controller == nullptr)
                return;
            m_panes.controller->*field = index;
            m_panes.controller->Repaint();
        });
    };
    controllerField(m_channelCombo, &ControllerPane::m_channel);
    controllerField(m_kindCombo, &ControllerPane::m_shownKind);
    controllerField(m_controllerCombo, &ControllerPane::m_controllerNumber);
    // Connects a radio button to the piano roll's display flag. clicked is not emitted by
    // setChecked, so the starting state set in Initialize does not reach the pane through here.
    const auto rollFlag = [this](QRadioButton* radio, int flag) {
        if (radio == nullptr)
            return;
        connect(radio, &QRadioButton::clicked, this, [this, flag] {
            if (m_panes.pianoRoll == nullptr)
                return;
            m_panes.pianoRoll->m_displayFlag = flag;
            m_panes.pianoRoll->Repaint();
        });
    };
    rollFlag(m_rollAll, 1);
    rollFlag(m_rollTrack, 0);
    // Queued, so that it runs after Create has returned to the event loop; panes and window handed
    // over right after Create are then in place. Qt drops the call if the bar is destroyed first.
    QMetaObject::invokeMethod(this, &CEditToolBar::Initialize, Qt::QueuedConnection);
    return created;
}

// Gives null for an id that AttachControls found no button for, so each caller tests the result.
CZelBtn* CEditToolBar::Button(int id) const {
    return m_buttons.value(id, nullptr);
}

void CEditToolBar::AttachControls() {
    // Skipping an id already in m_buttons also prevents a second connection. With two, one click
    // on Dot would run OnDot twice and switch it on and off again.
    for (const EditButtonFace& face : kEditButtons) {
        // Attached once: a later call keeps the faces and states the bar has set since.
        CZelBtn* button = QueryControl<CZelBtn>(GetDlgItem(face.id));
        if (button == nullptr || m_buttons.contains(face.id))
            continue;
        button->InitButtonValue(ResourceModule(), nullptr, face.push ? TRUE : FALSE, face.up,
                                face.down, nullptr, nullptr, TRUE);
        // The button's tip is the string of its control id.
        AddButtonTip(button, ResourceModule(), UINT(face.id));
        m_buttons.insert(face.id, button);
        // The notification code and parameter are ignored: any notification from the button counts
        // as a press.
        connect(button, &CControlBase::ControlNotification, this,
                [this](int id, int, LPARAM) { OnButton(id); });
    }
}

// Sets the starting state from the fields, the song and the panes. The track list must be filled
// before a row is chosen, and the panes get their track before the notes are brought into view.
void CEditToolBar::Initialize() {
    m_averageCharWidth = std::max(1, fontMetrics().averageCharWidth());
    if (m_grid != nullptr) {
        // Narrowing the range can move the box's value and emit valueChanged, and OnGrid would
        // then overwrite m_gridIndex before it is shown.
        const QSignalBlocker quiet(m_grid);
        m_grid->setRange(0, 3);
        m_grid->setValue(m_gridIndex);
    }
    if (CZelBtn* display = Button(ctl::editToolBar::GridDisplay)) {
        const char* face = kGridFaces[m_gridIndex];
        display->SetButtonFace(face, face, face, face);
    }
    ResetToolButtons(FALSE);
    // The bar starts in note mode with the quarter down, which also enables dot and triplet.
    ChooseLength(ctl::editToolBar::Quarter);
    if (m_rollAll != nullptr)
        m_rollAll->setChecked(false);
    if (m_rollTrack != nullptr)
        m_rollTrack->setChecked(true);

    // The song's active track is preferred; if that number has no track, GetUseTrackNumber
    // supplies one. Without a song it stays -1 and no row is chosen.
    int track = -1;
    if (m_song != nullptr) {
        track = m_song->GetActiveTrack();
        if (m_song->GetTrack(track) == nullptr)
            track = m_song->GetUseTrackNumber(0);
    }
    FillTrackCombo();
    if (m_trackCombo != nullptr) {
        // Cleared first, so that no row stays selected when the track is not in the list.
        m_trackCombo->setCurrentIndex(-1);
        for (int i = 0; i < m_trackCombo->count(); ++i) {
            if (m_trackTable[size_t(i)] == track)
                m_trackCombo->setCurrentIndex(i);
        }
        m_trackCombo->view()->setMinimumWidth(kDroppedChars * m_averageCharWidth);
    }
    if (m_song != nullptr && m_song->GetTrack(track) != nullptr) {
        GivePanesTrack(track);
        if (m_panes.pianoRoll != nullptr)
            m_panes.pianoRoll->ShowNotesInView();
    }

    if (m_channelCombo != nullptr)
        m_channelCombo->setCurrentIndex(0);
    if (m_kindCombo != nullptr)
        m_kindCombo->setCurrentIndex(0);
    if (m_controllerCombo != nullptr) {
        // Filled in number order, so a row's index is its controller number. The connection made
        // in Create stores that index in the pane and relies on this.
        m_controllerCombo->clear();
        for (int number = 0; number < CONTROLLER_COUNT; ++number)
            m_controllerCombo->addItem(ControllerEntry(number));
        m_controllerCombo->setCurrentIndex(0);
        m_controllerCombo->view()->setMinimumWidth(kDroppedChars * m_averageCharWidth);
    }
    RebuildFirstChannels();
    if (m_window != nullptr)
        m_window->UpdateTitle();
}

// Lists the existing tracks and records each row's track number in m_trackTable, since numbers may
// have gaps. Tracks 0, 2 and 5 become rows 0, 1 and 2, the table starts 0, 2, 5, and the labels
// start with 1, 3 and 6. Entries past the last row are zero and mean nothing. Clearing the combo
// loses its current row, so callers choose one afterwards.
void CEditToolBar::FillTrackCombo() {
    if (m_trackCombo == nullptr || m_song == nullptr)
        return;
    m_trackCombo->clear();
    m_trackTable.fill(0);
    for (int number = 0; number < 256; ++number) {
        CTrack* track = m_song->GetTrack(number);
        if (track == nullptr)
            continue;
        // Must come before addItem: the count is then still the index of the row about to be
        // added.
        m_trackTable[size_t(m_trackCombo->count())] = WORD(number);
        m_trackCombo->addItem(QStringLiteral("%1 %2")
                                  .arg(number + 1)
                                  .arg(platform::SongTextToString(track->GetName(nullptr))));
    }
}

// Fills the list again and keeps the row position, not the track number. If row 4 was current and
// three rows remain, row 2 becomes current; no selection stays no selection, and an empty list
// gives -1. The three arguments are not used, and the panes are not given a track.
void CEditToolBar::RefreshTrackList(int, int, int) {
    const int index = m_trackCombo != nullptr ? m_trackCombo->currentIndex() : -1;
    FillTrackCombo();
    if (m_trackCombo != nullptr)
        m_trackCombo->setCurrentIndex(std::min(index, m_trackCombo->count() - 1));
}

// Returns a track number, not a row, or -1 when no row is chosen.
int CEditToolBar::GetCurrentTrack() const {
    const int index = m_trackCombo != nullptr ? m_trackCombo->currentIndex() : -1;
    return index >= 0 ? m_trackTable[size_t(index)] : -1;
}

// Stores for each track the channel of its first channel event, so that choosing a track needs no
// search. Tracks without such an event, and unused numbers, read as 0. The table is a snapshot and
// changes only when this runs again.
void CEditToolBar::RebuildFirstChannels() {
    m_firstChannel.fill(0);
    if (m_song == nullptr)
        return;
    for (int number = 0; number < 256; ++number) {
        CTrack* track = m_song->GetTrack(number);
        if (track == nullptr)
            continue;
        const tagEVENT* events = track->GetEvents(0);
        const long count = track->GetNumEvents();
        for (long i = 0; i < count; ++i) {
            if (events[i].type == EVT_CHANNEL) {
                m_firstChannel[size_t(number)] = BYTE(MsgChannel(events[i].msg));
                break;
            }
        }
    }
}

// Numbers outside 0 to 255, such as the -1 for no track, give channel 0.
int CEditToolBar::FirstChannel(int track) const {
    return track >= 0 && track < 256 ? m_firstChannel[size_t(track)] : 0;
}

// The staff pane keeps the result of FindStaffTrack as its current track, where the other panes
// keep the song's track number. That is why it is not part of the loop in GivePanesTrack. The row
// is reset and synchronised before the scroll bar is set.
void CEditToolBar::GiveStaffTrack(int track) {
    StaffPane* staff = m_panes.staff;
    if (staff == nullptr)
        return;
    const int shown = staff->FindStaffTrack(track);
    staff->m_currentTrack = shown;
    staff->m_scrollRow = 1;
    staff->SyncTrackAndRow(0, shown);
    staff->SetVerticalScroll();
}

// Only sets the track; repainting is left to the caller. The list names its element type because
// the panes are different classes and need their common base.
void CEditToolBar::GivePanesTrack(int track) {
    for (EditPane* pane : std::initializer_list<EditPane*>{m_panes.pianoRoll, m_panes.controller,
                                                           m_panes.eventList}) {
        if (pane != nullptr)
            pane->m_currentTrack = track;
    }
    GiveStaffTrack(track);
}

void CEditToolBar::OnTrackChosen(int index) {
    if (m_song == nullptr || index < 0 || index >= m_trackCombo->count())
        return;
    const int track = m_trackTable[size_t(index)];
    GivePanesTrack(track);
    if (m_panes.pianoRoll != nullptr)
        m_panes.pianoRoll->Repaint();
    // Needs GivePanesTrack to have run, since the lyric tracks are built from the staff's new
    // current track.
    if (StaffPane* staff = m_panes.staff) {
        if (staff->HasLyricStrip())
            staff->SetLyricTracks(staff->m_lyricTrack, short(staff->m_currentTrack),
                                  staff->GetStartTick());
        staff->Repaint();
    }
    if (EventListPane* list = m_panes.eventList) {
        list->ResetVerticalScroll();
        list->Repaint();
    }
    // The controller pane follows the track's own channel. The combo's row equals the channel and
    // is set here as well, because setting it does not write to the pane.
    if (ControllerPane* controller = m_panes.controller) {
        controller->m_channel = FirstChannel(track);
        if (m_channelCombo != nullptr)
            m_channelCombo->setCurrentIndex(controller->m_channel);
        controller->Repaint();
    }
    if (m_window != nullptr)
        m_window->UpdateTitle();
}

// Puts the same check state on the whole group. It also returns the note length to 60, so a caller
// that wants another length must set it after this call.
void CEditToolBar::ResetToolButtons(BOOL state) {
    for (int id : kGroup) {
        if (CZelBtn* button = Button(id))
            button->SetCheckBox(state);
    }
    m_triplet = state;
    m_noteLength = kQuarterNote;
}

// Makes the mode and length buttons exclusive: the whole group goes up, then one button goes down.
// The mode is set even if the bar has no such button.
void CEditToolBar::SetModeButton(int id, int mode) {
    ResetToolButtons(FALSE);
    if (CZelBtn* button = Button(id))
        button->SetCheckBox(TRUE);
    m_editMode = mode;
}

// Gives the id of the first length button that is down, or 0 when none is, as in the selection,
// free line and delete modes.
int CEditToolBar::LengthButtonDown() const {
    for (int id : kLengthButtons) {
        if (CZelBtn* button = Button(id); button != nullptr && button->GetCheckBox())
            return id;
    }
    return 0;
}

// The plain length without dot or triplet. It is 0 both without a song and when no length button
// is down.
int CEditToolBar::BaseLength() const {
    return m_song != nullptr ? LengthOf(LengthButtonDown(), m_song->GetTimebase()) : 0;
}

bool CEditToolBar::IsDotEnabled() const {
    CZelBtn* dot = Button(ctl::editToolBar::Dot);
    return dot != nullptr && dot->isEnabled();
}

bool CEditToolBar::IsTripletEnabled() const {
    CZelBtn* triplet = Button(ctl::editToolBar::Triplet);
    return triplet != nullptr && triplet->isEnabled();
}

// Changes faces and enabled state together, so that the grey face, used for both up and down,
// matches a button that takes no press.
void CEditToolBar::EnableDot(bool on) {
    if (CZelBtn* dot = Button(ctl::editToolBar::Dot)) {
        dot->SetButtonFace(on ? "ET_DOTU" : "ET_DOTG", on ? "ET_DOTD" : "ET_DOTG", nullptr,
                           nullptr);
        dot->setEnabled(on);
    }
}

void CEditToolBar::EnableTriplet(bool on) {
    if (CZelBtn* triplet = Button(ctl::editToolBar::Triplet)) {
        triplet->SetButtonFace(on ? "ET_3U" : "ET_3G", on ? "ET_3D" : "ET_3G", nullptr, nullptr);
        triplet->setEnabled(on);
    }
}

// The length is set after SetModeButton, which resets it to 60. At timebase 480 an eighth gives
// 240; without a song any length button gives 60.
void CEditToolBar::ChooseLength(int id) {
    SetModeButton(id, MODE_NOTE);
    m_noteLength = m_song != nullptr ? LengthOf(id, m_song->GetTimebase()) : kQuarterNote;
    switch (id) {
    case ctl::editToolBar::Whole:
        EnableTriplet(false);
        break;
    case ctl::editToolBar::Half:
        EnableTriplet(false);
        EnableDot(true);
        break;
    case ctl::editToolBar::ThirtySecond:
        EnableDot(false);
        EnableTriplet(false);
        break;
    // Quarter, eighth and sixteenth: the lengths for which OnTriplet has a span of its own.
    default:
        EnableDot(true);
        EnableTriplet(true);
        break;
    }
}

// Toggles the dot, which excludes the triplet. With the quarter down at timebase 120, switching on
// gives 120 + 60 = 180 and switching off gives 120 again.
void CEditToolBar::OnDot() {
    CZelBtn* dot = Button(ctl::editToolBar::Dot);
    if (m_dot) {
        m_dot = 0;
        if (dot != nullptr)
            dot->SetCheckBox(FALSE);
        // With no base length to return to, the present length is kept.
        if (const int base = BaseLength())
            m_noteLength = base;
        return;
    }
    m_dot = 1;
    if (dot != nullptr)
        dot->SetCheckBox(TRUE);
    if (CZelBtn* triplet = Button(ctl::editToolBar::Triplet))
        triplet->SetCheckBox(FALSE);
    m_triplet = 0;
    const int base = BaseLength();
    m_noteLength = base != 0 ? base + base / 2 : kQuarterNote + kQuarterNote / 2;
}

// Toggles the triplet, which excludes the dot. Three triplet notes fill the time of two plain
// ones, so the span is twice the plain length and is divided by three. At timebase 120 an eighth
// has the span 120 and becomes 40; a quarter has 240 and becomes 80.
void CEditToolBar::OnTriplet() {
    CZelBtn* triplet = Button(ctl::editToolBar::Triplet);
    if (m_triplet) {
        m_triplet = 0;
        if (triplet != nullptr)
            triplet->SetCheckBox(FALSE);
        if (const int base = BaseLength())
            m_noteLength = base;
        return;
    }
    if (CZelBtn* dot = Button(ctl::editToolBar::Dot))
        dot->SetCheckBox(FALSE);
    m_dot = 0;
    if (triplet != nullptr)
        triplet->SetCheckBox(TRUE);
    m_triplet = 1;
    const int tb = m_song != nullptr ? m_song->GetTimebase() : 0;
    // Stays in use when no button, or one without a triplet, is down, and gives a length of 20.
    int span = kQuarterNote;
    switch (LengthButtonDown()) {
    case ctl::editToolBar::Quarter:
        span = 2 * tb;
        break;
    case ctl::editToolBar::Eighth:
        span = tb;
        break;
    case ctl::editToolBar::Sixteenth:
        span = tb / 2;
        break;
    default:
        break;
    }
    m_noteLength = span / 3;
}

// Fill-in is not in kGroup, so choosing a mode or length leaves it as it is. The views are updated
// because they may draw differently with it.
void CEditToolBar::OnFillIn() {
    m_fillIn = !m_fillIn;
    if (CZelBtn* button = Button(ctl::editToolBar::FillIn))
        button->SetCheckBox(m_fillIn);
    if (m_document != nullptr)
        m_document->UpdateAllViews(nullptr, HINT_ALL);
}

void CEditToolBar::OnGrid(int value) {
    // Also ends the nested call: for a value of 5 the index becomes 3, setValue(3) emits
    // valueChanged, and this test returns at once. The index must therefore be stored before
    // setValue.
    if (value == m_gridIndex)
        return;
    m_gridIndex = std::clamp(value, 0, 3);
    if (m_grid != nullptr && m_grid->value() != m_gridIndex)
        m_grid->setValue(m_gridIndex);
    if (CZelBtn* display = Button(ctl::editToolBar::GridDisplay)) {
        const char* face = kGridFaces[m_gridIndex];
        display->SetButtonFace(face, face, face, face);
    }
    if (m_document != nullptr)
        m_document->UpdateAllViews(nullptr, HINT_ALL);
}

// Takes the present scale from the controller pane, or from the staff if there is none; a piano
// roll alone is not enough. The new scale then goes to the window and to all three panes, so they
// share one time scale even if they differed before. At the limit in the pressed direction nothing
// happens.
void CEditToolBar::ZoomWidth(bool enlarge) {
    const EditPane* reference = m_panes.controller != nullptr
                                    ? static_cast<const EditPane*>(m_panes.controller)
                                    : m_panes.staff;
    if (reference == nullptr)
        return;
    int scale = reference->GetZoom();
    if (enlarge ? scale >= kMaxZoom : scale <= kMinZoom)
        return;
    scale += enlarge ? kZoomStep : -kZoomStep;
    if (m_window != nullptr)
        m_window->SetTimeZoom(short(scale));
    for (EditPane* pane :
         std::initializer_list<EditPane*>{m_panes.staff, m_panes.pianoRoll, m_panes.controller}) {
        if (pane != nullptr)
            pane->SetZoom(scale);
    }
}

// Each pane changes height in its own way: the staff moves through a table of point sizes, the
// piano roll's keys grow or shrink by 2, and the controller pane only takes over the staff's
// margin.
void CEditToolBar::ZoomHeight(bool enlarge) {
    const int step = enlarge ? 1 : -1;
    if (StaffPane* staff = m_panes.staff) {
        m_scoreSizeIndex =
            std::clamp(m_scoreSizeIndex + step, 0, int(StaffPane::kPointSizes.size()) - 1);
        staff->m_pointSize = StaffPane::kPointSizes[size_t(m_scoreSizeIndex)];
        // The font depends on the point size, so it is made again before the repaint.
        staff->CreateMusicFont();
        staff->Repaint();
    }
    if (PianoRollPane* roll = m_panes.pianoRoll) {
        roll->m_keyHeight =
            short(std::clamp(roll->m_keyHeight + 2 * step, int(PianoRollPane::kMinKeyHeight),
                             int(PianoRollPane::kMaxKeyHeight)));
        // Key height, visible rows, top key and scroll bar each build on the one before, so the
        // order must stay. A client height of 300 with keys of 10 shows 30 rows, and a top key of
        // 25 is then raised to 30, so that top key minus rows is not negative. The least key
        // height must stay above zero because it divides here.
        roll->m_visibleRows = std::max(0, roll->ClientHeight() / roll->m_keyHeight);
        roll->m_topKey = std::max(roll->m_topKey, roll->m_visibleRows);
        roll->SetKeyScroll();
        roll->Repaint();
    }
    if (ControllerPane* controller = m_panes.controller) {
        if (m_panes.staff != nullptr)
            controller->m_leftMargin = m_panes.staff->m_controllerMargin;
        controller->Repaint();
    }
}

// Needs both a dialog provider and a staff pane, since the settings are stored in the staff. If
// the dialog returns no value, nothing changes.
void CEditToolBar::OnViewSettings() {
    EditingDialogs* dialogs = GetEditingDialogs();
    StaffPane* staff = m_panes.staff;
    if (dialogs == nullptr || staff == nullptr)
        return;
    const std::optional<std::vector<BYTE>> settings = dialogs->ViewSettings(this, m_panes);
    if (!settings)
        return;
    // Copies no more than both sides hold; a shorter result leaves the remaining settings as they
    // were.
    std::copy_n(settings->begin(), std::min(settings->size(), staff->m_trackSettings.size()),
                staff->m_trackSettings.begin());
    // The staff's own track index is looked up again once the new settings are in place.
    if (const int track = GetCurrentTrack(); track >= 0)
        GiveStaffTrack(track);
    staff->Repaint();
    if (m_document != nullptr)
        m_document->UpdateAllViews(nullptr, HINT_ALL);
}

// Receives presses from both the buttons and PressButton. GridDisplay has no case and does
// nothing, since it only shows the grid chosen in the spin box.
void CEditToolBar::OnButton(int id) {
    switch (id) {
    case ctl::editToolBar::Selection:
        SetModeButton(id, MODE_SELECTION);
        break;
    case ctl::editToolBar::FreeLine:
        SetModeButton(id, MODE_FREE_LINE);
        break;
    case ctl::editToolBar::Delete:
        SetModeButton(id, MODE_DELETE);
        break;
    case ctl::editToolBar::Whole:
    case ctl::editToolBar::Half:
    case ctl::editToolBar::Quarter:
    case ctl::editToolBar::Eighth:
    case ctl::editToolBar::Sixteenth:
    case ctl::editToolBar::ThirtySecond:
        ChooseLength(id);
        break;
    case ctl::editToolBar::Dot:
        OnDot();
        break;
    case ctl::editToolBar::Triplet:
        OnTriplet();
        break;
    case ctl::editToolBar::FillIn:
        OnFillIn();
        break;
    case ctl::editToolBar::EnlargeWidth:
    case ctl::editToolBar::ReduceWidth:
        ZoomWidth(id == ctl::editToolBar::EnlargeWidth);
        break;
    case ctl::editToolBar::EnlargeHeight:
    case ctl::editToolBar::ReduceHeight:
        ZoomHeight(id == ctl::editToolBar::EnlargeHeight);
        break;
    case ctl::editToolBar::MaxEventList:
        if (m_window != nullptr)
            m_window->MaximizeEventList();
        break;
    case ctl::editToolBar::MaxStaff:
        if (m_window != nullptr)
            m_window->MaximizeStaff();
        break;
    case ctl::editToolBar::MaxPianoRoll:
        if (m_window != nullptr)
            m_window->MaximizePianoRoll();
        break;
    case ctl::editToolBar::ViewSettings:
        OnViewSettings();
        break;
    default:
        break;
    }
}

// Presses a button from code with the same effect as a click. A disabled or absent button is
// ignored, so a triplet cannot be switched on this way while a whole note has it disabled.
void CEditToolBar::PressButton(int id) {
    CZelBtn* button = Button(id);
    if (button != nullptr && button->isEnabled())
        OnButton(id);
}

// The label is looked up on each call rather than kept; a bar without one ignores the text, and
// GetPositionText then returns an empty string.
void CEditToolBar::SetPositionText(const QString& text) {
    if (auto* label = qobject_cast<QLabel*>(GetDlgItem(ctl::editToolBar::PositionText)))
        label->setText(text);
}

QString CEditToolBar::GetPositionText() const {
    const auto* label = qobject_cast<const QLabel*>(GetDlgItem(ctl::editToolBar::PositionText));
    return label != nullptr ? label->text() : QString();
}
