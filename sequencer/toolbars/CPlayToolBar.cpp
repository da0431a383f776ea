/*
 * Turns clicks on the play bar's buttons, slider and text displays into calls on the document, the
 * song or the editing dialogs, and shows the song's notices as texts, faces and slider positions.
 * Create sets the slider's scale, binds the controls and then registers the song callback. Notices
 * from another thread are queued to the bar's own thread before a widget is touched. Faces and
 * slider direction depend on the orientation, so SetHorizontal sets them up afresh on each change.
 * The destructor still uses the song, which must therefore outlive the bar.
 */
#include "CPlayToolBar.h"

#include "rOstraIds.h"

#include "PlayBarSignature.h"
#include "common/MusicFont.h"
#include "document/COstraDoc.h"
#include "document/EditingDialogs.h"

#include "Controls/CZelBtn.h"
#include "Controls/CZelSlider.h"
#include "Controls/CZelText.h"
#include "platform/CommandRouter.h"
#include "platform/GuiThread.h"
#include "platform/ResourceBundle.h"
#include "seqcore/CMusic.h"

#include <QColor>
#include <QMetaObject>
#include <QThread>

#include <algorithm>
#include <bit>

namespace {

// Each kind of notice named here has its own case in OnMusicNotice. MusicCallback also tests
// against this mask to answer for a call it has queued, so a new kind needs both the bit and a
// case.
constexpr DWORD kCallbackMask = MCB_POSITION | MCB_STATUS | MCB_FROM_THRU | MCB_LENGTH;
constexpr int kMusicFontPoints = 21;

// A button of the bar: its faces' name, its tip, whether it repeats while held and the command
// whose rule enables it.
struct ButtonFace {
    int id;
    const char* face;
    UINT tip;
    bool autoRepeat;
    UINT command; // the song window's command that does the same, 0 for none
};

// The id, not the row's place, picks the slot in m_buttons, so rows may stand in any order, but
// each id must lie between Play and TempoDown.
constexpr ButtonFace kButtons[] = {
    {ctl::playBar::Play, "PLAY", 20000, false, cmd::PlayPause},
    {ctl::playBar::Stop, "STOP", 20001, false, cmd::Stop},
    {ctl::playBar::Rewind, "REWIND", 20002, true, cmd::PreviousMeasure},
    {ctl::playBar::Forward, "FORWARD", 20003, true, cmd::NextMeasure},
    {ctl::playBar::All, "ALL", 20004, false, cmd::AllSongs},
    {ctl::playBar::Record, "RECORD", 20005, false, cmd::Record},
    {ctl::playBar::RecordMode, "RECORD_MODE", 20006, false, cmd::RecordRegion},
    {ctl::playBar::Panic, "PANIC", 20007, false, cmd::Panic},
    {ctl::playBar::TempoUp, "TEMPO_UP", str::TempoUpTip, true, 0},
    {ctl::playBar::TempoDown, "TEMPO_DOWN", str::TempoDownTip, true, 0},
};

// Texts shown until the song's first notices replace them. Ids must lie between Position and
// Tempo, as they index m_displays.
constexpr struct {
    int id;
    const char* text;
} kDisplays[] = {
    {ctl::playBar::Position, "1:01:000"}, {ctl::playBar::Time, "00:00:00:000"},
    {ctl::playBar::From, "1:01:000"},     {ctl::playBar::Thru, "1:01:000"},
    {ctl::playBar::Tempo, "100.00"},
};

constexpr float kMinTempo = 1.0f;
constexpr float kMaxTempo = 250.0f;

} // namespace

CPlayToolBar::CPlayToolBar(COstraDoc* document, QWidget* parent)
    : CSkinDialogBar(parent), m_document(document),
      m_song(document != nullptr ? document->GetMusic() : nullptr) {
    // Qt signals changes only, so AttachControls applies the orientation the bar starts with.
    connect(this, &QToolBar::orientationChanged, this,
            [this](Qt::Orientation orientation) { SetHorizontal(orientation == Qt::Horizontal); });
}

CPlayToolBar::~CPlayToolBar() {
    // A negative key means that no callback was registered, as when Create failed or never ran.
    if (m_song != nullptr && m_callbackKey >= 0)
        m_song->UnregisterCallback(m_callbackKey);
}

BOOL CPlayToolBar::Create(QWidget* parent, UINT horizontalTemplate, UINT verticalTemplate, UINT id,
                          const platform::ResourceBundle* module) {
    const BOOL created =
        CSkinDialogBar::Create(parent, horizontalTemplate, verticalTemplate, id, module);
    if (!created)
        return created;
    LoadHorzBackground(QStringLiteral("TB_BK"));
    LoadVertBackground(QStringLiteral("TB_BK_V"));
    // A song loaded before the bar was made has told no one its length yet.
    if (m_song != nullptr)
        SetSliderScale(m_song->GetTotalTS());
    // Comes after the slider's scale is set, because this call ends by placing the slider, and
    // before the callback is registered, so that the first notice finds its controls bound.
    AttachControls();
    if (m_song != nullptr)
        m_callbackKey = m_song->RegisterCallback(kCallbackMask, &CPlayToolBar::MusicCallback, this);
    return created;
}

// Null for an id outside the button range and for a button the template did not supply, so callers
// test the result.
CZelBtn* CPlayToolBar::Button(int id) const {
    return id >= ctl::playBar::Play && id <= ctl::playBar::TempoDown
               ? m_buttons[size_t(id - ctl::playBar::Play)]
               : nullptr;
}

CZelText* CPlayToolBar::Display(int id) const {
    return id >= ctl::playBar::Position && id <= ctl::playBar::Tempo
               ? m_displays[size_t(id - ctl::playBar::Position)]
               : nullptr;
}

// Call it after Create, which fills the button slots read here. The tempo buttons have command 0
// and are passed over.
void CPlayToolBar::WatchButtons(platform::CommandRouter& router) const {
    for (const ButtonFace& face : kButtons) {
        if (face.command != 0)
            router.WatchControl(Button(face.id), face.command);
    }
}

void CPlayToolBar::AttachControls() {
    const platform::ResourceBundle* module = ResourceModule();
    for (const ButtonFace& face : kButtons) {
        CZelBtn* button = QueryControl<CZelBtn>(GetDlgItem(face.id));
        // Stored even when null, so that later look-ups through Button see the control as absent.
        m_buttons[size_t(face.id - ctl::playBar::Play)] = button;
        if (button == nullptr)
            continue;
        AddButtonTip(button, module, face.tip);
        button->m_bAutoRepeat = face.autoRepeat;
        connect(button, &CControlBase::ControlNotification, this, &CPlayToolBar::OnControl);
    }
    m_slider = QueryControl<CZelSlider>(GetDlgItem(ctl::playBar::Slider));
    if (m_slider != nullptr)
        connect(m_slider, &CControlBase::ControlNotification, this, &CPlayToolBar::OnControl);
    for (const auto& display : kDisplays) {
        CZelText* text = QueryControl<CZelText>(GetDlgItem(display.id));
        m_displays[size_t(display.id - ctl::playBar::Position)] = text;
        if (text == nullptr)
            continue;
        text->DrawString(QString::fromLatin1(display.text));
        connect(text, &CControlBase::ControlNotification, this, &CPlayToolBar::OnControl);
    }
    // Without the installed font m_musicFont is left as it was. The point size is turned into
    // pixels with the bar's own vertical resolution.
    if (MusicFont::IsInstalled())
        m_musicFont =
            std::make_unique<MusicFont>(MusicFont::PixelSize(kMusicFontPoints, logicalDpiY()));
    if (GetDlgItem(ctl::playBar::Signature) != nullptr)
        m_signature = new PlayBarSignature(this);
    SetLayoutOnShow(false);
    // Does the first layout and sets up all faces, so the controls must be bound by now.
    SetHorizontal(orientation() == Qt::Horizontal);
}

// May run before the bar has a page. The direction is then just remembered, and AttachControls
// calls again once the controls exist.
void CPlayToolBar::SetHorizontal(bool horizontal) {
    m_horizontal = horizontal;
    if (Page() == nullptr)
        return;
    if (horizontal) {
        LayoutHorz();
        UseHorz();
    } else {
        LayoutVert();
        UseVert();
    }
    // Placed after the layout has moved the controls, since the signature's area is read from the
    // geometry of one of them.
    if (m_signature != nullptr)
        m_signature->Place();
    SetUpFaces();
}

// Builds the picture names from the stem, the direction and the state: PLAY gives TB_PLAYU and
// TB_PLAYD when horizontal, TB_PLAY_VU and TB_PLAY_VD when vertical. With swapped set the two
// change places, so a button that is not pressed shows its down picture and reads as switched on.
void CPlayToolBar::SetFaces(CZelBtn* button, const char* name, bool swapped) {
    if (button == nullptr)
        return;
    const QByteArray stem = QByteArray("TB_") + name + (m_horizontal ? "" : "_V");
    const QByteArray up = stem + (swapped ? "D" : "U");
    const QByteArray down = stem + (swapped ? "U" : "D");
    button->SetButtonFace(up.constData(), down.constData(), nullptr, nullptr);
}

void CPlayToolBar::SetUpFaces() {
    for (const ButtonFace& face : kButtons) {
        if (CZelBtn* button = Button(face.id))
            button->InitButtonValue(ResourceModule(), &m_palette, TRUE, nullptr, nullptr, nullptr,
                                    nullptr, FALSE);
    }
    // Gives every button its plain face first. The play and all faces follow because they depend
    // on the current state and would be overwritten by this loop.
    for (const ButtonFace& face : kButtons)
        SetFaces(Button(face.id), face.face, false);
    if (m_song != nullptr)
        SetPlayFaces(!m_song->IsPlay());
    SetAllFace(m_document != nullptr && m_document->IsAllMode());
    if (m_slider == nullptr)
        return;
    // The third argument follows the orientation, so the slider is initialised again whenever the
    // bar turns.
    m_slider->InitSliderValue(0, kSliderRange, m_horizontal ? 0 : 1, 0, 0, 4,
                              controls::ToColorRef(QColor(100, 100, 100)),
                              controls::ToColorRef(QColor(20, 200, 10)), "BUBBLE", 10);
    m_slider->m_hSkinModule = ResourceModule();
    m_slider->m_nDrawMode = 1;
    if (m_song != nullptr) {
        if (m_horizontal)
            m_slider->SetSliderBitmap(&m_palette, "TB_SLIDER", "TB_SLIDER_INV", "TB_SLIDER_BK");
        else
            m_slider->SetSliderBitmap(&m_palette, "TB_SLIDER_V", "TB_SLIDER_INV_V",
                                      "TB_SLIDER_BK_V");
    }
    // The same tick lies at another slider value once the direction has changed, so the position
    // is worked out again.
    PlaceSlider(m_song != nullptr ? m_song->GetPosition() : 0);
}

// The argument names the face to show, not the song's state: true shows PLAY, which is what a
// click would do while the song is not playing.
void CPlayToolBar::SetPlayFaces(bool play) {
    SetFaces(Button(ctl::playBar::Play), play ? "PLAY" : "PAUSE", false);
}

void CPlayToolBar::SetRecordFace(bool recording) {
    SetFaces(Button(ctl::playBar::Record), "RECORD", recording);
}

void CPlayToolBar::SetAllFace(BOOL on) {
    SetFaces(Button(ctl::playBar::All), "ALL", on != 0);
}

// Keeps slider units per tick. An empty song would divide by zero, so it gets the full range for
// one tick; the scale thus stays above zero and OnControl can divide by it.
void CPlayToolBar::SetSliderScale(long endTick) {
    m_sliderScale = endTick != 0 ? double(kSliderRange) / double(endTick) : double(kSliderRange);
}

// A vertical slider is counted from the other end: tick 0 sits at kSliderRange and the song's end
// at 0. In a song of 9600 ticks, tick 2400 lies a quarter of the range along, which is three
// quarters of it as a vertical value.
void CPlayToolBar::PlaceSlider(long tick) {
    if (m_slider == nullptr)
        return;
    const int along = int(double(tick) * m_sliderScale);
    m_slider->SetSliderPos(m_horizontal ? along : kSliderRange - along);
}

// One slot serves the buttons, the slider and the displays, told apart by id. The code matters to
// the tempo buttons alone.
void CPlayToolBar::OnControl(int id, int code, LPARAM lParam) {
    if (m_song == nullptr || m_document == nullptr)
        return;
    EditingDialogs* dialogs = GetEditingDialogs();
    switch (id) {
    case ctl::playBar::Play:
        m_document->TogglePlay();
        break;
    case ctl::playBar::Stop:
        m_document->Stop();
        break;
    case ctl::playBar::Rewind:
        m_document->PrevMeasure();
        break;
    case ctl::playBar::Forward:
        m_document->NextMeasure();
        break;
    case ctl::playBar::All:
        m_document->ToggleAll();
        break;
    case ctl::playBar::Record:
        m_document->Record();
        break;
    case ctl::playBar::RecordMode:
        m_document->SetRecordRegion();
        break;
    case ctl::playBar::Panic:
        m_song->Panic(-1);
        break;
    case ctl::playBar::Slider: {
        // Undoes the reversal made in PlaceSlider, so that along counts from the song's start in
        // both directions.
        const long along = m_horizontal ? long(lParam) : kSliderRange - long(lParam);
        // The inverse of PlaceSlider's scaling: half the range in a song of 9600 ticks gives 4800.
        // The cap keeps the result within the song, also for an empty one, where the scale could
        // yield tick 1.
        const long tick = std::min(long(double(along) / m_sliderScale), m_song->GetTotalTS());
        m_song->SetPosition(tick, -1, 1);
        break;
    }
    case ctl::playBar::TempoUp:
    case ctl::playBar::TempoDown:
        // StepTempo stands first so that it runs for every notification, including the repeats
        // while the button is held. The song's other listeners are told only on ZN_PUSHED, not at
        // each repeat.
        if (StepTempo(id == ctl::playBar::TempoUp ? 1 : -1) && code == ZN_PUSHED)
            m_song->CallDataUpdateProcedures(MDH_TEMPO);
        break;
    case ctl::playBar::Position:
    case ctl::playBar::Time:
        if (dialogs != nullptr)
            dialogs->GotoPosition(this, m_song);
        break;
    case ctl::playBar::From:
    case ctl::playBar::Thru:
        // The range can't be edited while the song plays; the click is then ignored.
        if (dialogs != nullptr && !m_song->IsPlay())
            dialogs->FromThru(this, m_song);
        break;
    case ctl::playBar::Tempo:
        // The play test must come first, as it keeps StepTempo from running during playback.
        if (!m_song->IsPlay() && StepTempo(0))
            m_song->CallDataUpdateProcedures(MDH_TEMPO);
        break;
    default:
        break;
    }
}

// Rounds to a whole tempo before stepping: 120.4 goes up to 121 or down to 119, while 120.5 counts
// as 121 and goes to 122 or 120. Only the sign of step matters, and any value not above zero steps
// down. The result stops at 250 going up and at 1 going down.
float CPlayToolBar::SteppedTempo(float bpm, int step) {
    const float whole = float(int(bpm + 0.5f));
    if (step > 0)
        return std::min(whole + 1.0f, kMaxTempo);
    return std::max(whole - 1.0f, kMinTempo);
}

QString CPlayToolBar::FormatTempo(float bpm) {
    // Rounded once, to hundredths: 120.999 shows as 121.00.
    const qint64 hundredths = std::max<qint64>(0, qRound64(double(bpm) * 100.0));
    // The remainder is padded to two digits, so 100.05, held as 10005, shows as 100.05 and not as
    // 100.5. Negative tempos show as 0.00.
    return QStringLiteral("%1.%2").arg(hundredths / 100).arg(hundredths % 100, 2, 10, QChar('0'));
}

// Measures and beats are counted from 0 in the song and from 1 on the display, ticks from 0 in
// both: measure 4, beat 0, tick 12 shows as 5:01:012.
QString CPlayToolBar::FormatPosition(const CMusic& song, long tick) {
    short measure = 0, beat = 0, inBeat = 0;
    song.TickToMeasBeatTick(tick, &measure, &beat, &inBeat);
    return QString::asprintf("%d:%02d:%03d", measure + 1, beat + 1, inBeat);
}

QString CPlayToolBar::FormatTime(const CMusic& song, long msec) {
    short hours = 0, minutes = 0, seconds = 0, frames = 0;
    song.GetHrMmScFm(msec, &hours, &minutes, &seconds, &frames);
    return QString::asprintf("%02d:%02d:%02d:%03d", hours, minutes, seconds, frames);
}

void CPlayToolBar::ShowText(int id, const QString& text) {
    // Painted with the bar's other changes in one pass, and only when the text changed.
    CZelText* display = Display(id);
    if (display == nullptr || display->GetText() == text)
        return;
    display->SetText(text);
    display->update();
}

void CPlayToolBar::ShowTempo(float bpm) {
    // Compares the unrounded tempo, which spares the formatting on the position notices between
    // two tempo changes.
    if (bpm == m_lastTempo)
        return;
    ShowText(ctl::playBar::Tempo, FormatTempo(bpm));
    m_lastTempo = bpm;
}

void CPlayToolBar::ShowSignatures(long tick) {
    if (m_song == nullptr)
        return;
    // The start of the song takes the first entry of each list directly; other ticks look up the
    // entry in force there.
    const tagTEMPO* tempo = tick == 0 ? m_song->GetTempo(0) : m_song->TickToTempo(tick);
    const tagKEYSIGNATURE* key = tick == 0 ? m_song->GetKey(0) : m_song->TickToKey(tick);
    const tagMETERSIGNATURE* meter = tick == 0 ? m_song->GetMeter(0) : m_song->TickToMeter(tick);
    // All three or nothing: if one entry is missing, the tempo, key and meter already shown stay.
    if (tempo == nullptr || key == nullptr || meter == nullptr)
        return;
    ShowTempo(tempo->bpm);
    ShowKeyAndMeter(key->sharpsFlats, meter->denominator, meter->numerator);
}

void CPlayToolBar::ShowKeyAndMeter(int key, int denominator, int numerator) {
    // A key from a file may be anything a byte holds; the glyph steps know -7..7.
    key = std::clamp(key, -7, 7);
    if (key == m_key && denominator == m_denominator && numerator == m_numerator)
        return;
    m_key = key;
    m_denominator = denominator;
    m_numerator = numerator;
    if (m_signature != nullptr)
        m_signature->update();
}

// In the coordinates of the control's parent, and empty when the template has no signature area.
QRect CPlayToolBar::SignatureRect() const {
    const QWidget* area = GetDlgItem(ctl::playBar::Signature);
    return area != nullptr ? area->geometry() : QRect();
}

void CPlayToolBar::OnSignatureDoubleClick() {
    EditingDialogs* dialogs = GetEditingDialogs();
    if (m_song == nullptr || m_song->IsPlay())
        return;
    // Read once, so that the entries offered, changed and shown again all belong to the same place
    // even if the position moves while the dialog is open.
    const long position = m_song->GetPosition();
    const DWORD meterIndex = m_song->TickToMeterIndex(position);
    const tagMETERSIGNATURE* meter = m_song->GetMeter(meterIndex);
    if (meter == nullptr)
        return;
    const DWORD keyIndex = m_song->TickToKeyIndex(position);
    const tagKEYSIGNATURE* key = m_song->GetKey(keyIndex);
    MeterKeyChoices now;
    now.meterMeasure = int(meter->measure) + 1;
    now.numerator = meter->numerator;
    // The dialog works with the power of two: a denominator of 4 gives index 2, and 8 gives 3. A
    // stored 0 has no such power and is offered as 2, a quarter.
    now.denominatorIndex =
        BYTE(meter->denominator != 0 ? std::countr_zero(unsigned(meter->denominator)) : 2);
    now.keyMeasure = key != nullptr ? int(key->measure) + 1 : 1;
    now.key =
        key != nullptr ? static_cast<signed char>(std::clamp<int>(key->sharpsFlats, -7, 7)) : 0;
    now.exclusive = false;
    now.movable = false;
    now.meterOn = now.keyOn = true;
    // Holds no value when there are no dialogs or the dialog returns no choice; both edits below
    // are then skipped.
    const std::optional<MeterKeyChoices> chosen =
        dialogs != nullptr ? dialogs->MeterKeyEntry(this, now) : std::nullopt;
    if (chosen && chosen->meterOn) {
        // The index is capped at 7 because 1 shifted by 7 is 128, the largest power of two a byte
        // holds; a shift by 8 would be cut to 0.
        m_song->SetMeter(meterIndex, BYTE(1u << std::min<BYTE>(chosen->denominatorIndex, 7)),
                         chosen->numerator, 32, 8);
        // A changed meter alters where measures begin, so they are recomputed before the key is
        // set and the signatures are read again.
        m_song->UpdateMeasure();
    }
    if (chosen && chosen->keyOn && key != nullptr)
        m_song->SetKey(keyIndex, chosen->key);
    // Looked up afresh, since the edits may have changed the entries the earlier pointers led to.
    const tagMETERSIGNATURE* shownMeter = m_song->TickToMeter(position);
    const tagKEYSIGNATURE* shownKey = m_song->TickToKey(position);
    if (shownMeter != nullptr && shownKey != nullptr)
        ShowKeyAndMeter(shownKey->sharpsFlats, shownMeter->denominator, shownMeter->numerator);
    m_song->CallDataUpdateProcedures(MDH_ALL);
}

BOOL CPlayToolBar::MusicCallback(int key, DWORD mask, void* user, MCBPARAM p1, MCBPARAM p2,
                                 MCBPARAM) {
    auto* bar = static_cast<CPlayToolBar*>(user);
    // The key is stored only when RegisterCallback returns, so a notice that arrives before then
    // does not match and is dropped.
    if (bar == nullptr || bar->m_callbackKey != key)
        return 0;
    if (QThread::currentThread() != bar->thread()) {
        // Widgets are the GUI thread's; the bar may be gone by then, which drops the call.
        QMetaObject::invokeMethod(
            bar, [bar, mask, p1, p2] { bar->OnMusicNotice(mask, p1, p2); }, Qt::QueuedConnection);
        // The queued call's result can't be waited for, so the answer tells only whether the bar
        // handles this kind of notice.
        return (mask & kCallbackMask) != 0;
    }
    return bar->OnMusicNotice(mask, p1, p2);
}

BOOL CPlayToolBar::OnMusicNotice(DWORD mask, MCBPARAM p1, MCBPARAM p2) {
    platform::AssertGuiThread();
    // Compares the whole mask, so a notice must carry exactly one kind; a combination of bits
    // falls through to 0.
    switch (mask) {
    case MCB_POSITION: {
        const long tick = long(p1);
        // A position past the song's end leaves the display and slider as they are, but still
        // counts as handled.
        if (tick <= m_song->GetTotalTS()) {
            PlaceSlider(tick);
            ShowText(ctl::playBar::Position, FormatPosition(*m_song, tick));
            ShowText(ctl::playBar::Time, FormatTime(*m_song, long(p2)));
            ShowSignatures(tick);
        }
        return 1;
    }
    case MCB_STATUS: {
        const DWORD status = DWORD(p1);
        // Pause is tested before play, so a status with both bits shows the PLAY face. A status
        // that fits neither branch leaves the face alone.
        if ((status & 0xFF) == 8 || (status & MS_PAUSE) != 0)
            SetPlayFaces(true);
        else if (status & MS_PLAY)
            SetPlayFaces(false);
        SetRecordFace((status & MS_RECORD) != 0);
        return 1;
    }
    case MCB_FROM_THRU:
        ShowText(ctl::playBar::From, FormatPosition(*m_song, long(p1)));
        ShowText(ctl::playBar::Thru, FormatPosition(*m_song, long(p2)));
        return 1;
    case MCB_LENGTH:
        // Changes the scale alone; the slider itself moves with the next position notice.
        SetSliderScale(long(p1));
        return 1;
    default:
        return 0;
    }
}

QPoint CPlayToolBar::ClientPosition(const QWidget* frame) const {
    // Through the screen, so that a floating bar and a docked one answer alike.
    return frame->mapFromGlobal(mapToGlobal(QPoint(0, 0)));
}

// The reverse of ClientPosition, so a position taken from one can be given back to the other. A
// floating bar is moved in screen coordinates, a docked one in those of its parent, hence the
// second conversion.
void CPlayToolBar::MoveToClientPosition(const QWidget* frame, QPoint position) {
    const QPoint global = frame->mapToGlobal(position);
    move(isWindow() || parentWidget() == nullptr ? global : parentWidget()->mapFromGlobal(global));
}
