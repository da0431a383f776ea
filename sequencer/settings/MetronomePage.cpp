/*
 * Edits the metronome's beat and accent clicks, when they sound, and the count-in before
 * recording. OnInitDialog copies the song's metronome into m_metronome and spreads it over the
 * controls, with InitClick serving both clicks through a table of control numbers. ReadControls
 * gathers the controls back into m_metronome, both for Test and when the page is left through
 * OnKillActive. The song itself changes only in OnOK, which passes on the gathered copy.
 */
#include "settings/MetronomePage.h"

#include "rOstraIds.h"

#include "common/NoteNames.h"
#include "common/ProgramHelp.h"
#include "common/WaitCursor.h"
#include "settings/SettingsSupport.h"

#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/ResourceBundle.h"
#include "records/EventFields.h"
#include "seqcore/CEngine.h"
#include "seqcore/CMIDIOutDeviceManager.h"
#include "seqcore/CMusic.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

#include <algorithm>

// The controls of one click.
struct CMetronomePage::Click {
    // The fields hold control numbers, not values. They are all int and Beat and Accent fill them
    // by position, so a change of order here must be made there too or controls get swapped
    // without a compile error.
    int group;
    int port;
    int keyName;
    int key;
    int channel;
    int velocity;
    int duration;
};

namespace {

// The flags are bits that combine: an accented click that always sounds is 1 + 4 = 5.
constexpr std::uint32_t FLAG_ACCENT = 1;
constexpr std::uint32_t FLAG_WHILE_RECORDING = 2;
constexpr std::uint32_t FLAG_ALWAYS = 4;
constexpr int MAX_COUNT_IN = 16;
constexpr int MAX_DURATION = 999;
// Each test click is held this long, whatever duration is set for it. With the first click and
// three beats, the test takes about 2.4 seconds.
constexpr std::int64_t TEST_CLICK_MS = 600;
constexpr int TEST_BEATS = 3;

// A result above 127 means that the text is not a key; both callers test for that.
BYTE KeyOf(const QLineEdit* edit) {
    return NoteNameToNumber(edit->text().toLatin1().constData());
}

QString NameOf(int key) {
    char name[8] = {};
    NoteNumberToName(BYTE(key), name);
    return QString::fromLatin1(name);
}

} // namespace

const CMetronomePage::Click& CMetronomePage::Beat() {
    static const Click click{ctl::metronome::BeatGroup,   ctl::metronome::BeatPort,
                             ctl::metronome::BeatKeyName, ctl::metronome::BeatKey,
                             ctl::metronome::BeatChannel, ctl::metronome::BeatVelocity,
                             ctl::metronome::BeatDuration};
    return click;
}

const CMetronomePage::Click& CMetronomePage::Accent() {
    static const Click click{ctl::metronome::AccentGroup,   ctl::metronome::AccentPort,
                             ctl::metronome::AccentKeyName, ctl::metronome::AccentKey,
                             ctl::metronome::AccentChannel, ctl::metronome::AccentVelocity,
                             ctl::metronome::AccentDuration};
    return click;
}

CMetronomePage::CMetronomePage(const platform::ResourceBundle& bundle, CMusic* song)
    : PropertyPage(bundle, dlg::Metronome), m_bundle(bundle), m_song(song) {
    SetHelpContext(ProgramHelpFile(), help::Metronome);
}

bool CMetronomePage::OnInitDialog() {
    m_song->GetMetronome(&m_metronome);
    GetDlgItemAs<QCheckBox>(ctl::metronome::Accent)->setChecked(m_metronome.flags & FLAG_ACCENT);
    GetDlgItemAs<QCheckBox>(ctl::metronome::Always)->setChecked(m_metronome.flags & FLAG_ALWAYS);
    GetDlgItemAs<QCheckBox>(ctl::metronome::WhileRecording)
        ->setChecked(m_metronome.flags & FLAG_WHILE_RECORDING);
    InitClick(Beat(), m_metronome.beatClick, m_metronome.beatPort);
    InitClick(Accent(), m_metronome.accentClick, m_metronome.accentPort);
    platform::SetDlgItemNumber(this, ctl::metronome::CountIn, 0, MAX_COUNT_IN,
                               m_song->GetRecordCountIn());
    for (int id : {ctl::metronome::Accent, ctl::metronome::Always, ctl::metronome::WhileRecording})
        connect(GetDlgItemAs<QCheckBox>(id), &QCheckBox::toggled, this,
                &CMetronomePage::EnableGroups);
    connect(GetDlgItemAs<QAbstractButton>(ctl::metronome::Test), &QAbstractButton::clicked, this,
            &CMetronomePage::Test);
    EnableGroups();
    return true;
}

// The key edit shows a note name and its spin the number; each follows the other while the
// name reads as a key.
void CMetronomePage::InitClick(const Click& controls, const tagEVENT& click, int port) {
    // The message keeps channels as 0 to 15, and the page shows 1 to 16. Velocity starts at 1
    // because a MIDI note-on with velocity 0 counts as a note-off.
    platform::SetDlgItemNumber(this, controls.channel, 1, 16, MsgChannel(click.msg) + 1);
    platform::SetDlgItemNumber(this, controls.duration, 0, MAX_DURATION, click.duration);
    platform::SetDlgItemNumber(this, controls.velocity, 1, 127, int(MsgData2(click.msg)));
    platform::SetDlgItemNumber(this, controls.key, 0, 127, int(MsgData1(click.msg)));
    auto* name = GetDlgItemAs<QLineEdit>(controls.keyName);
    auto* key = GetDlgItemAs<QSpinBox>(controls.key);
    name->setText(NameOf(key->value()));
    connect(name, &QLineEdit::textEdited, key, [name, key] {
        const BYTE number = KeyOf(name);
        if (number <= 127) {
            // Without the blocker, the spin's valueChanged would rewrite the name while the user
            // is still typing it. The other direction needs none, since setText does not emit
            // textEdited.
            const QSignalBlocker quiet(key);
            key->setValue(number);
        }
    });
    connect(key, &QSpinBox::valueChanged, name,
            [name](int value) { name->setText(NameOf(value)); });
    auto* ports = GetDlgItemAs<QComboBox>(controls.port);
    settings::AddPortEntries(ports, m_song);
    // A port beyond the list selects nothing, and ReadClick then keeps the stored port.
    ports->setCurrentIndex(port < ports->count() ? port : -1);
}

// With both "always" and "while recording" unchecked no click would sound, so the test button, the
// accent box and both groups are disabled. The accent group also needs its own box checked.
void CMetronomePage::EnableGroups() {
    const bool clicks = GetDlgItemAs<QCheckBox>(ctl::metronome::Always)->isChecked() ||
                        GetDlgItemAs<QCheckBox>(ctl::metronome::WhileRecording)->isChecked();
    const bool accent = clicks && GetDlgItemAs<QCheckBox>(ctl::metronome::Accent)->isChecked();
    for (int id : {ctl::metronome::Test, ctl::metronome::Accent, Beat().group})
        GetDlgItem(id)->setEnabled(clicks);
    GetDlgItem(Accent().group)->setEnabled(accent);
}

bool CMetronomePage::ReadClick(const Click& controls, tagEVENT& click, std::int16_t& port,
                               std::int16_t& device) {
    auto* name = GetDlgItemAs<QLineEdit>(controls.keyName);
    const BYTE key = KeyOf(name);
    // The first unreadable name is reported and selected for correction, and false stops the
    // caller.
    if (key > 127) {
        platform::MessageBox(this, m_bundle, str::NotAKey, 0, MB_ICONWARNING);
        name->setFocus();
        name->selectAll();
        return false;
    }
    // Builds the message from the low byte up: status, key, velocity. Kind 0x90 on channel 10
    // gives 0x99; with key 37 (0x25) and velocity 100 (0x64) the message is 0x642599.
    const DWORD status =
        DWORD(MsgKind(click.msg)) | DWORD(platform::GetDlgItemNumber(this, controls.channel) - 1);
    click.msg =
        status | DWORD(key) << 8 | DWORD(platform::GetDlgItemNumber(this, controls.velocity)) << 16;
    click.duration = platform::GetDlgItemNumber(this, controls.duration);
    // The click goes where its port's device is; a port chosen here becomes the click's port.
    if (const int chosen = GetDlgItemAs<QComboBox>(controls.port)->currentIndex(); chosen >= 0)
        port = std::int16_t(chosen);
    device = GetEngine()->GetMODM()->GetDevice(m_song->OutPortToDevice(WORD(port)));
    return true;
}

bool CMetronomePage::ReadControls() {
    // Works on a copy, so a bad accent key does not leave m_metronome with only the beat updated.
    // Starting from m_metronome also keeps whatever the controls do not cover.
    tagMETRONOME read = m_metronome;
    read.flags =
        (GetDlgItemAs<QCheckBox>(ctl::metronome::Accent)->isChecked() ? FLAG_ACCENT : 0) |
        (GetDlgItemAs<QCheckBox>(ctl::metronome::WhileRecording)->isChecked() ? FLAG_WHILE_RECORDING
                                                                              : 0) |
        (GetDlgItemAs<QCheckBox>(ctl::metronome::Always)->isChecked() ? FLAG_ALWAYS : 0);
    if (!ReadClick(Beat(), read.beatClick, read.beatPort, read.beatDevice) ||
        !ReadClick(Accent(), read.accentClick, read.accentPort, read.accentDevice))
        return false;
    m_metronome = read;
    return true;
}

void CMetronomePage::Sound(std::int16_t device, const tagEVENT& click) {
    CMIDIOutDeviceManager* devices = GetEngine()->GetMODM();
    platform::Clock& clock = GetEngine()->GetClock();
    devices->SendShortMsg(device, click.msg);
    clock.SleepMs(TEST_CLICK_MS);
    // Turns the click into the note-off for the same channel and key by replacing the upper half
    // of the status byte: 0x642599 becomes 0x642589.
    devices->SendShortMsg(device, (click.msg & 0xFFFF0F) | 0x80);
}

// Plays the values now in the controls, even though the song does not have them yet. The first
// click is the accent if it is on, otherwise a plain beat, and three beats follow.
void CMetronomePage::Test() {
    const WaitCursor wait;
    if (!ReadControls())
        return;
    if (m_metronome.flags & FLAG_ACCENT)
        Sound(m_metronome.accentDevice, m_metronome.accentClick);
    else
        Sound(m_metronome.beatDevice, m_metronome.beatClick);
    for (int i = 0; i < TEST_BEATS; ++i)
        Sound(m_metronome.beatDevice, m_metronome.beatClick);
}

// Returns false while a key name cannot be read. OnOK depends on this call for current values,
// since it does not read the click controls itself.
bool CMetronomePage::OnKillActive() {
    return ReadControls();
}

void CMetronomePage::OnOK() {
    m_song->SetMetronome(&m_metronome);
    // The count-in is not part of m_metronome, so it is read straight from its control and capped
    // at 16.
    m_song->SetRecordCountIn(
        WORD(std::min(platform::GetDlgItemNumber(this, ctl::metronome::CountIn), MAX_COUNT_IN)));
}
