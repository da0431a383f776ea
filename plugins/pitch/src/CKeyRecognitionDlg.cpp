/*
 * Runs the recognition dialog, turning user input into calls on the recogniser and the engine, and
 * the recogniser's notices into labels, scroll position and keyboard marks. The constructor finds
 * the controls, fills the fixed lists and connects the signals; OnInitDialog then loads the
 * current settings and the song's position. While recognition runs, HRK_NOTICE messages reach
 * WindowProc, which refreshes the display through OnNotice and ShowNotes. The marked notes live in
 * m_shown, which the keyboard's paint event reads through eventFilter. The engine functions must
 * be bound before the dialog is initialised, since they are called without a check.
 */
#include "CKeyRecognitionDlg.h"

#include "CHrkOscillo.h"
#include "CHrkRecognizer.h"
#include "CHrkWave.h"
#include "EngineCallbacks.h"
#include "KeyboardStrip.h"
#include "RecordNotes.h"
#include "TonegrabModule.h"

#include "platform/DialogItems.h"
#include "platform/GuiThread.h"
#include "platform/ResourceBundle.h"
#include "rtonegrabIds.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>

namespace {

constexpr int kTracks = 256;
// Lies below the largest 32-bit int, 2147483647, so scroll ends limited to it survive the cast to
// int that QScrollBar needs.
constexpr long kLargestScrollEnd = 2147413648;
// A further pitch is marked only if it is stronger than a tenth of the strongest one.
constexpr float kHarmonyRatio = 0.1f;
// Outside the MIDI note range 0 to 127, so it cannot be mistaken for a key.
constexpr int kNoNote = 255;

constexpr const char* kKeyNames[12] = {"C",  "Db", "D",  "Eb", "E",  "F",
                                       "F#", "G",  "G#", "A",  "Bb", "B"};

struct Range {
    short fftSize;
    float fmax;
};
// The index is shared with kRangeButtons and with the ids of the range button group, so the tables
// must keep the same order.
constexpr Range kRanges[3] = {{1024, 1378.125f}, {1024, 2756.25f}, {512, 2756.25f}};
constexpr int kRates[3] = {11025, 22050, 44100};
constexpr int kRangeButtons[3] = {ctl::recognition::Range0, ctl::recognition::Range1,
                                  ctl::recognition::Range2};
constexpr int kHarmonyButtons[3] = {ctl::recognition::Harmony1, ctl::recognition::Harmony2,
                                    ctl::recognition::Harmony3};
// The controls that change buffers or the target, locked while recognition runs.
constexpr int kLockedWhileRunning[] = {ctl::recognition::Size,    ctl::recognition::Rate,
                                       ctl::recognition::Track,   ctl::recognition::Range1,
                                       ctl::recognition::Range0,  ctl::recognition::Range2,
                                       ctl::recognition::MidiSync};

} // namespace

CKeyRecognitionDlg::CKeyRecognitionDlg(const platform::ResourceBundle& bundle,
                                       CHrkRecognizer& recognizer, CMusic* music, short track,
                                       QWidget* parent)
    : TemplateDialog(bundle, dlg::KeyRecognition, parent), m_recognizer(recognizer), m_music(music),
      m_track(track) {
    m_oscillo = FindDlgItemAs<CHrkOscillo>(ctl::recognition::Oscillo);
    m_wave = FindDlgItemAs<CHrkWave>(ctl::recognition::Wave);
    m_scroll = FindDlgItemAs<QScrollBar>(ctl::recognition::Scroll);
    m_keyboard = FindDlgItemAs<QWidget>(ctl::recognition::Keyboard);
    m_valid = m_oscillo && m_wave && m_scroll && m_keyboard;
    // Nothing is connected or filled without the four controls; later code uses these pointers
    // unchecked, so the dialog may run only when IsValid is true.
    if (!m_valid)
        return;
    m_keyboard->installEventFilter(this);
    auto* position = GetDlgItemAs<QLabel>(ctl::recognition::Position);
    QPalette yellowOnBlack = position->palette();
    yellowOnBlack.setColor(QPalette::WindowText, QColor(255, 255, 0));
    yellowOnBlack.setColor(QPalette::Window, Qt::black);
    position->setPalette(yellowOnBlack);
    position->setAutoFillBackground(true);
    // Without tracking, the value stays put while the user drags; the new position is taken once,
    // on sliderReleased.
    m_scroll->setTracking(false);
    FillLists();
    Connect();
    SetHelpContext(CTonegrabApp::HelpPath(), help::KeyRecognition, ctl::recognition::Help);
}

CKeyRecognitionDlg::~CKeyRecognitionDlg() {
    DestroyWindow();
    // The listener goes before Stop, so that stopping does not address a dialog that is being
    // destroyed.
    m_recognizer.RemoveListener(Handle());
    m_recognizer.Stop();
    // The engine's function pointers are null until bound, and the destructor also runs for a
    // dialog that was never shown.
    if (Engine().IsBound())
        Engine().WaveDeviceControl(VLX_WAVE_OPEN);
    CTonegrabApp::SetRunning(false);
}

// The template's list data.
void CKeyRecognitionDlg::FillLists() {
    auto* channels = GetDlgItemAs<QComboBox>(ctl::recognition::Channel);
    for (int c = 1; c <= 16; ++c)
        channels->addItem(QString::number(c));
    // The entries must follow the order of kRates, because the handler turns the entry number
    // straight into an index.
    for (int rate : kRates)
        GetDlgItemAs<QComboBox>(ctl::recognition::Rate)->addItem(QString::number(rate));
    GetDlgItemAs<QComboBox>(ctl::recognition::Size)
        ->addItems({QStringLiteral("8"), QStringLiteral("16")});
    // Only the first entry is added here; OnInitDialog appends the 128 numeric velocities behind
    // it.
    GetDlgItemAs<QComboBox>(ctl::recognition::Velocity)->addItem(QStringLiteral("Auto Detect"));
}

void CKeyRecognitionDlg::Connect() {
    auto button = [this](int id) { return GetDlgItemAs<QAbstractButton>(id); };
    connect(button(ctl::recognition::Start), &QAbstractButton::clicked, this,
            &CKeyRecognitionDlg::OnStart);
    connect(button(ctl::recognition::Clear), &QAbstractButton::clicked, this,
            &CKeyRecognitionDlg::OnClear);
    // Unlike idClicked and activated below, toggled also fires for setChecked, so the initial
    // setting in OnInitDialog passes through here with an unchanged value.
    connect(button(ctl::recognition::MidiSync), &QAbstractButton::toggled, this,
            [this](bool on) { m_midiSync = on ? 1 : 0; });
    // Two radio groups side by side in one parent.
    auto* ranges = new QButtonGroup(this);
    auto* harmonies = new QButtonGroup(this);
    // The ids are the table indexes that OnRange and OnHarmony receive. Separate groups keep a
    // click on a range from clearing the harmony choice.
    for (int i = 0; i < 3; ++i) {
        ranges->addButton(button(kRangeButtons[i]), i);
        harmonies->addButton(button(kHarmonyButtons[i]), i);
    }
    connect(ranges, &QButtonGroup::idClicked, this, &CKeyRecognitionDlg::OnRange);
    connect(harmonies, &QButtonGroup::idClicked, this, &CKeyRecognitionDlg::OnHarmony);
    connect(GetDlgItemAs<QComboBox>(ctl::recognition::Rate), &QComboBox::activated, this,
            [this](int entry) { m_recognizer.SetSampleRate(kRates[std::clamp(entry, 0, 2)]); });
    connect(GetDlgItemAs<QComboBox>(ctl::recognition::Size), &QComboBox::activated, this,
            [this](int entry) { m_recognizer.SetSampleBits(entry == 0 ? 8 : 16); });
    connect(GetDlgItemAs<QComboBox>(ctl::recognition::Track), &QComboBox::activated, this,
            [this](int entry) { m_track = short(std::max(entry, 0)); });
    connect(GetDlgItemAs<QComboBox>(ctl::recognition::Channel), &QComboBox::activated, this,
            [this](int entry) { m_channel = short(std::max(entry, 0)); });
    connect(m_scroll, &QAbstractSlider::actionTriggered, this, &CKeyRecognitionDlg::OnScroll);
    connect(m_scroll, &QAbstractSlider::sliderReleased, this,
            [this] { SetPosition(m_scroll->sliderPosition()); });
}

bool CKeyRecognitionDlg::OnInitDialog() {
    const EngineCallbacks& engine = Engine();
    m_recognizer.AddListener(Handle());
    GetDlgItemAs<QAbstractButton>(ctl::recognition::Start)
        ->setIcon(CTonegrabApp::Icon(icon::Start));
    auto* sync = GetDlgItemAs<QAbstractButton>(ctl::recognition::MidiSync);
    sync->setIcon(CTonegrabApp::Icon(icon::MidiSync));
    sync->setChecked(m_midiSync != 0);

    // Harmony counts voices from 1 to 3, while the buttons are indexed from 0.
    GetDlgItemAs<QAbstractButton>(kHarmonyButtons[m_recognizer.GetHarmony() - 1])->setChecked(true);
    const CHrkAnalyzer& analysis = m_recognizer.Analyzer();
    auto* size = GetDlgItemAs<QComboBox>(ctl::recognition::Size);
    // findText gives -1 for a value that is not in the list, which leaves the box without a
    // selection.
    size->setCurrentIndex(size->findText(QString::number(analysis.GetSampleSize())));
    auto* rate = GetDlgItemAs<QComboBox>(ctl::recognition::Rate);
    rate->setCurrentIndex(rate->findText(QString::number(analysis.GetSampleRate())));
    for (int i = 0; i < 3; ++i) {
        // Both values must match, because neither identifies a range alone: two entries share size
        // 1024 and two share 2756.25. The exact float comparison works because these values are
        // represented exactly.
        if (kRanges[i].fftSize == analysis.GetFFTSize() &&
            kRanges[i].fmax == analysis.GetMaxFrequency())
            GetDlgItemAs<QAbstractButton>(kRangeButtons[i])->setChecked(true);
    }

    auto* tracks = GetDlgItemAs<QComboBox>(ctl::recognition::Track);
    const QString noTitle = TonegrabBundle()->LoadString(str::NoTitle);
    for (int t = 0; t < kTracks; ++t) {
        // The buffer starts zeroed, so a track the engine does not have shows just its number,
        // whereas an existing track without a name gets the "no title" text.
        char name[256] = {};
        const bool exists = engine.GetTrackName(m_music, t, name) != 0;
        const QString text = exists && name[0] == '\0' ? noTitle : QString::fromLocal8Bit(name);
        tracks->addItem(QString::asprintf("%03i: ", t + 1) + text);
    }
    tracks->setCurrentIndex(m_track);
    // The channel is preset from the track, wrapping after 16: track index 17 gives channel index
    // 1, shown as 2.
    m_channel = short(m_track % 16);
    GetDlgItemAs<QComboBox>(ctl::recognition::Channel)->setCurrentIndex(m_channel);

    const long tick = engine.GetCurTick(m_music);
    m_recognizer.SetStartTick(tick);
    m_recognizer.Rewind();
    // The range has to be set before SetPosition, which compares against the maximum and extends
    // it if needed.
    m_scroll->setRange(0, int(std::min<long>(engine.GetTotalTS(m_music), kLargestScrollEnd)));
    SetPosition(engine.GetCurTick(m_music));

    auto* velocity = GetDlgItemAs<QComboBox>(ctl::recognition::Velocity);
    velocity->setCurrentIndex(0);
    // The values run downwards after "Auto Detect", so entry 1 is 127 and entry 128 is 0: the
    // velocity is 128 minus the entry.
    for (int v = 127; v >= 0; --v)
        velocity->addItem(QString::asprintf("%03i", v));
    return true;
}

void CKeyRecognitionDlg::ShowPosition(long tick) {
    short measure = 0;
    short beat = 0;
    short inBeat = 0;
    Engine().TickToMBT(m_music, tick, &measure, &beat, &inBeat);
    // Measure and beat arrive counted from 0 and are shown from 1, the ticks within the beat as
    // they are; the start of the song reads 1 : 1 : 000.
    GetDlgItemAs<QLabel>(ctl::recognition::Position)
        ->setText(QString::asprintf("   %li : %li : %03li ", long(measure) + 1, long(beat) + 1,
                                    long(inBeat)));
}

void CKeyRecognitionDlg::SetPosition(long tick) {
    tick = std::max(0L, tick);
    m_recognizer.SetPosition(tick);
    // The slider clamps to its range, so the maximum grows before the value is set. With a maximum
    // of 10000, tick 12000 raises it to 77535, which lets the user scroll on past the end of the
    // song.
    if (tick >= m_scroll->maximum())
        m_scroll->setMaximum(int(std::min(tick + 65535, kLargestScrollEnd)));
    ShowPosition(tick);
    m_scroll->setValue(int(tick));
    // Qt applies the slider position once the actionTriggered handlers return, so its own step
    // must be replaced by this tick.
    m_scroll->setSliderPosition(int(tick));
}

void CKeyRecognitionDlg::OnScroll(int action) {
    const EngineCallbacks& engine = Engine();
    // During actionTriggered the value still holds the position before the step; only the slider
    // position has moved.
    const long at = m_scroll->value();
    // Steps are one beat and pages one measure, with lengths asked for at the current tick, so
    // they can follow a change of metre. Dragging falls to the default and is handled by
    // sliderReleased.
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        SetPosition(at - engine.GetTickPerBeat(m_music, at));
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        SetPosition(at + engine.GetTickPerBeat(m_music, at));
        break;
    case QAbstractSlider::SliderPageStepSub:
        SetPosition(at - engine.GetTickPerMeasure(m_music, at));
        break;
    case QAbstractSlider::SliderPageStepAdd:
        SetPosition(at + engine.GetTickPerMeasure(m_music, at));
        break;
    default:
        break;
    }
}

void CKeyRecognitionDlg::EnableSettings(bool enable) {
    for (int id : kLockedWhileRunning)
        platform::GetDlgItem(this, id)->setEnabled(enable);
}

void CKeyRecognitionDlg::ShowStopped() {
    GetDlgItemAs<QAbstractButton>(ctl::recognition::Start)
        ->setIcon(CTonegrabApp::Icon(icon::Start));
    EnableSettings(true);
    // Pauses the song only if it is still playing. MidiSync is locked during a run, so the setting
    // is the one the run started with.
    if (m_midiSync && Engine().IsMIDIPlay(m_music))
        Engine().PauseMIDI(m_music);
}

void CKeyRecognitionDlg::OnStart() {
    if (m_recognizer.GetStatus() == 0) {
        // Earlier frames are dropped even if Start then fails; in that case the icon and the
        // settings stay as they were.
        m_recognizer.Frames().Clear();
        if (m_recognizer.Start() != 1)
            return;
        GetDlgItemAs<QAbstractButton>(ctl::recognition::Start)
            ->setIcon(CTonegrabApp::Icon(icon::Stop));
        EnableSettings(false);
        if (m_midiSync && !Engine().IsMIDIPlay(m_music))
            Engine().PlayMIDI(m_music);
    } else if (m_recognizer.Stop() == 1) {
        ShowStopped();
    }
}

void CKeyRecognitionDlg::OnClear() {
    // A running recogniser is stopped before its position and the displays are reset, so the
    // clearing does not compete with new results.
    if (m_recognizer.GetStatus() != 0 && m_recognizer.Stop() == 1)
        ShowStopped();
    m_recognizer.Rewind();
    m_oscillo->Reset();
    m_wave->Reset();
    ShowPosition(m_recognizer.GetTick());
    m_scroll->setValue(int(m_recognizer.GetTick()));
    ClearMarks();
}

void CKeyRecognitionDlg::OnRange(int index) {
    m_recognizer.SetRange(kRanges[index].fftSize, kRanges[index].fmax);
}

void CKeyRecognitionDlg::OnHarmony(int index) {
    m_recognizer.SetHarmony(short(index + 1));
    // All marks go, because ShowNotes writes only as many slots as there are voices; going from 3
    // voices to 1 would otherwise leave two old marks standing.
    ClearMarks();
}

void CKeyRecognitionDlg::ClearMarks() {
    m_shown.fill(kNoNote);
    m_keyboard->update();
}

void CKeyRecognitionDlg::OnNotice() {
    const CHrkAnalyzer& analysis = m_recognizer.Analyzer();
    GetDlgItemAs<QLabel>(ctl::recognition::RateText)
        ->setText(QString::number(m_recognizer.GetRecognitionRate()));
    GetDlgItemAs<QLabel>(ctl::recognition::Frequency)
        ->setText(QString::number(int(analysis.GetPeakFrequency(0))));
    // Rounds to the nearest semitone and keeps the index from going negative: 61.7 becomes 62,
    // whose remainder 2 and quotient 5 give "D5". In this numbering note 60 is C5.
    const int n = std::max(0, int(analysis.GetNote(0) + 0.5f));
    GetDlgItemAs<QLabel>(ctl::recognition::Key)
        ->setText(QString::asprintf("%s%i", kKeyNames[n % 12], n / 12));
    ShowPosition(m_recognizer.GetTick());
    m_scroll->setValue(int(Engine().GetCurTick(m_music)));
    ShowNotes();
}

void CKeyRecognitionDlg::ShowNotes() {
    const CHrkAnalyzer& analysis = m_recognizer.Analyzer();
    const int harmony = m_recognizer.GetHarmony();
    if (!analysis.IsSounding()) {
        std::fill(m_shown.begin(), m_shown.begin() + harmony, kNoNote);
    } else {
        // Strengths are judged relative to the first pitch: with 50, 8 and 4 the ratios are 1,
        // 0.16 and 0.08, so the third slot gets no note. The voice count must not exceed the three
        // slots of m_shown.
        const float first = analysis.GetStrength(0);
        for (int i = 0; i < harmony; ++i) {
            m_shown[size_t(i)] = analysis.GetStrength(i) / first > kHarmonyRatio
                                     ? int(analysis.GetNote(i) + 0.5f)
                                     : kNoNote;
        }
    }
    m_keyboard->update();
}

bool CKeyRecognitionDlg::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_keyboard && e->type() == QEvent::Paint) {
        // Painting on another widget is allowed here because the filter runs inside that widget's
        // own paint event. Returning true keeps the widget from painting over the keys.
        QPainter dc(m_keyboard);
        const KeyboardStrip strip(m_keyboard->rect().adjusted(1, 1, -1, -1));
        strip.DrawKeys(dc);
        for (int note : m_shown) {
            if (note != kNoNote)
                strip.MarkKey(dc, note);
        }
        return true;
    }
    return TemplateDialog::eventFilter(watched, e);
}

LRESULT CKeyRecognitionDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    platform::AssertGuiThread();
    // Only notices carrying this dialog's own handle refresh the display.
    if (message == WM_COMMAND && wParam == HRK_NOTICE && lParam == LPARAM(Handle()))
        OnNotice();
    return 0;
}

// OK: records the recognised notes into the track.
void CKeyRecognitionDlg::OnOK() {
    TemplateDialog::OnOK();
    CTonegrabApp::SetRunning(false);
    auto velocity = GetDlgItemAs<QComboBox>(ctl::recognition::Velocity)->currentIndex();
    std::vector<tagEVENT>& events = CTonegrabApp::Events();
    // The list is a reference to the one held by CTonegrabApp, so the events and the track stay
    // available there if RecordEvents fails; they are cleared only after it succeeds.
    events = RecognizedEvents(m_recognizer, m_music, m_channel, velocity);
    CTonegrabApp::Track() = m_track;
    if (RecordEvents(m_music, m_track, events))
        events.clear();
}
