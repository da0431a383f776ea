/*
 * Lets the user assign MIDI devices to a song's ports, with one base page for the lists and
 * buttons and a derived page each for output and input. A derived page copies the song's port map
 * into m_ports and then runs the base OnInitDialog, which connects the buttons and fills the
 * lists. Add, Remove, RemoveAll and MakeFirst change only m_ports and call Rebuild, which redraws
 * both lists and ends in UpdateControls. The virtual methods put the questions about devices to
 * the engine's output or input manager. OnOK hands m_ports to the song and then saves the port map
 * in the settings.
 */
#include "settings/MIDIDevicePages.h"

#include "rOstraIds.h"

#include "common/ConfigSettings.h"
#include "common/ProgramHelp.h"
#include "common/WaitCursor.h"
#include "settings/SettingsSupport.h"

#include "platform/ResourceBundle.h"
#include "seqcore/CEngine.h"
#include "seqcore/CMIDIInDeviceManager.h"
#include "seqcore/CMIDIOutDeviceManager.h"
#include "seqcore/CMusic.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>

namespace {

constexpr DWORD RETRIGGER_FLAG = 1;
// Cannot be -1, because that is the mapper's device number on the output page.
constexpr int NO_DEVICE = -2;

CMIDIOutDeviceManager& Modm() {
    return *GetEngine()->GetMODM();
}

CMIDIInDeviceManager& Midm() {
    return *GetEngine()->GetMIDM();
}

} // namespace

// ---- Both pages ----

CMIDIDevicePage::CMIDIDevicePage(const platform::ResourceBundle& bundle, UINT templateId,
                                 CMusic* song, ConfigSettings& settings, const Controls& controls)
    : PropertyPage(bundle, templateId), m_song(song), m_settings(settings), m_bundle(bundle),
      m_controls(controls) {}

bool CMIDIDevicePage::OnInitDialog() {
    connect(GetDlgItemAs<QPushButton>(ctl::device::Add), &QPushButton::clicked, this,
            &CMIDIDevicePage::Add);
    connect(GetDlgItemAs<QPushButton>(ctl::device::Remove), &QPushButton::clicked, this,
            &CMIDIDevicePage::Remove);
    connect(GetDlgItemAs<QPushButton>(ctl::device::RemoveAll), &QPushButton::clicked, this,
            &CMIDIDevicePage::RemoveAll);
    connect(DeviceList(), &QListWidget::itemDoubleClicked, this, &CMIDIDevicePage::Add);
    connect(PortList(), &QListWidget::itemDoubleClicked, this, &CMIDIDevicePage::Remove);
    // UpdateControls is virtual, so these connections reach the output page's override as well.
    // They are made before the first Rebuild, which blocks the lists' signals while it fills them.
    connect(DeviceList(), &QListWidget::currentRowChanged, this, &CMIDIDevicePage::UpdateControls);
    connect(PortList(), &QListWidget::currentRowChanged, this, &CMIDIDevicePage::UpdateControls);
    Rebuild();
    DeviceList()->setCurrentRow(0);
    return true;
}

QString CMIDIDevicePage::Text(UINT id) const {
    return m_bundle.LoadString(id);
}

QListWidget* CMIDIDevicePage::DeviceList() const {
    return GetDlgItemAs<QListWidget>(m_controls.deviceList);
}

QListWidget* CMIDIDevicePage::PortList() const {
    return GetDlgItemAs<QListWidget>(m_controls.portList);
}

// Turns a list row into a device number. The output list starts at -1, so its row 3 is device 2;
// the input list starts at 0, so its row 3 is device 3.
int CMIDIDevicePage::SelectedDevice() const {
    const int row = DeviceList()->currentRow();
    return row < 0 ? NO_DEVICE : m_controls.firstDevice + row;
}

int CMIDIDevicePage::SelectedPort() const {
    return PortList()->currentRow();
}

bool CMIDIDevicePage::InMap(int device) const {
    return std::find(m_ports.begin(), m_ports.end(), device) != m_ports.end();
}

// Asks IsOpen first, so that CanOpen, which opens and closes a device to try it, runs only on
// devices that are not open. An open device counts as usable unless another song has it.
UINT CMIDIDevicePage::StateOf(int device) const {
    if (IsOpen(device))
        return IsOtherUsed(device) ? str::OtherSong : str::Usable;
    return CanOpen(device) ? str::Usable : m_controls.cannotOpen;
}

bool CMIDIDevicePage::MayAdd(int device) const {
    return device != NO_DEVICE && !InMap(device);
}

// Must run after every change to m_ports, since port rows are used as indexes into it. The wait
// cursor covers the time StateOf may spend trying devices.
void CMIDIDevicePage::Rebuild() {
    const WaitCursor wait;
    QListWidget* devices = DeviceList();
    QListWidget* ports = PortList();
    const int keep = devices->currentRow();
    {
        // Clearing and refilling would otherwise emit currentRowChanged and run UpdateControls in
        // the middle. After Remove, the old port row could then lie past the end of the shortened
        // m_ports. One UpdateControls call follows once both lists are complete.
        const QSignalBlocker quietDevices(devices);
        const QSignalBlocker quietPorts(ports);
        ports->clear();
        for (std::size_t i = 0; i < m_ports.size(); ++i) {
            const QString line =
                QStringLiteral("[%1] %2").arg(Text(StateOf(m_ports[i])), Name(m_ports[i]));
            // Ports are numbered from 1 on screen, so m_ports[0] is shown as "Port(1)".
            ports->addItem(m_controls.numberPorts
                               ? QStringLiteral("Port(%1) : %2").arg(i + 1).arg(line)
                               : line);
        }
        devices->clear();
        // With the mapper as first device and two real ones, this runs over -1, 0 and 1 and gives
        // three lines. SelectedDevice relies on there being one line per number, with no gaps.
        for (int device = m_controls.firstDevice; device < DeviceCount(); ++device) {
            const UINT state = InMap(device) ? str::PortOfSong : StateOf(device);
            devices->addItem(QStringLiteral("[%1] %2").arg(Text(state), Name(device)));
        }
        // A row of -1, when nothing was selected, leaves the list without a selection.
        devices->setCurrentRow(keep);
    }
    UpdateControls();
}

void CMIDIDevicePage::UpdateControls() {
    GetDlgItem(ctl::device::Add)->setEnabled(MayAdd(SelectedDevice()));
    GetDlgItem(ctl::device::Remove)->setEnabled(SelectedPort() >= 0);
    GetDlgItem(ctl::device::RemoveAll)->setEnabled(!m_ports.empty());
}

// Checks MayAdd again because a double click on a device line arrives here without passing the Add
// button, which may be disabled.
void CMIDIDevicePage::Add() {
    const int device = SelectedDevice();
    if (!MayAdd(device))
        return;
    m_ports.push_back(device);
    Rebuild();
}

// The device stays open until OK: the song still plays through it, and Cancel keeps it.
void CMIDIDevicePage::Remove() {
    const int port = SelectedPort();
    if (port < 0)
        return;
    // The ports behind the removed one move down by one: taking port 1 out of devices 4, 7, 9
    // leaves 4, 9, and device 9 becomes port 1.
    m_ports.erase(m_ports.begin() + port);
    Rebuild();
}

void CMIDIDevicePage::RemoveAll() {
    m_ports.clear();
    Rebuild();
}

// ---- Output ----

CSelectMIDIOutDevicePage::CSelectMIDIOutDevicePage(const platform::ResourceBundle& bundle,
                                                   CMusic* song, ConfigSettings& settings)
    : CMIDIDevicePage(bundle, dlg::MidiOut, song, settings,
                      {ctl::device::OutDevices, ctl::device::OutPorts,
                       CMIDIOutDeviceManager::MAPPER, str::OutCannotOpen, true}) {
    SetHelpContext(ProgramHelpFile(), help::MidiOut);
}

bool CSelectMIDIOutDevicePage::OnInitDialog() {
    Modm().CheckDevices(0);
    // m_ports has to be filled before the base OnInitDialog runs, because that builds the lists
    // from it.
    for (WORD port = 0; port < m_song->GetNumOutPorts(); ++port)
        m_ports.push_back(m_song->OutPortToDevice(port));
    // A song without an output plays nothing: the software synthesizer is proposed as port 0,
    // so that OK alone gives sound.
    if (m_ports.empty())
        m_ports.push_back(CMIDIOutDeviceManager::MAPPER);
    connect(GetDlgItemAs<QPushButton>(ctl::device::First), &QPushButton::clicked, this,
            &CSelectMIDIOutDevicePage::MakeFirst);
    // Uses clicked rather than toggled, so the setChecked call in UpdateControls, which only shows
    // the flag, does not come back as a change through SetRetrigger.
    connect(GetDlgItemAs<QCheckBox>(ctl::device::Retrigger), &QCheckBox::clicked, this,
            &CSelectMIDIOutDevicePage::SetRetrigger);
    return CMIDIDevicePage::OnInitDialog();
}

int CSelectMIDIOutDevicePage::DeviceCount() const {
    return Modm().GetNumDevices();
}

bool CSelectMIDIOutDevicePage::IsOpen(int device) const {
    return Modm().IsOpen(short(device));
}

bool CSelectMIDIOutDevicePage::IsOtherUsed(int device) const {
    return Modm().IsDeviceOtherUsed(short(device), m_song->GetNumber());
}

// The device can be opened when the manager answers with the very number asked for; a different
// answer means it cannot.
bool CSelectMIDIOutDevicePage::CanOpen(int device) const {
    return Modm().GetDevice(short(device)) == device;
}

// The mapper goes to the default output; its line names both, so it reads apart from that
// device's own line.
QString CSelectMIDIOutDevicePage::Name(int device) const {
    const QString name = QString::fromLocal8Bit(Modm().GetName(short(device), nullptr));
    return device == CMIDIOutDeviceManager::MAPPER ? QStringLiteral("MIDI mapper (%1)").arg(name)
                                                   : name;
}

void CSelectMIDIOutDevicePage::UpdateControls() {
    CMIDIDevicePage::UpdateControls();
    const int port = SelectedPort();
    auto* retrigger = GetDlgItemAs<QCheckBox>(ctl::device::Retrigger);
    GetDlgItem(ctl::device::First)->setEnabled(port >= 0);
    retrigger->setEnabled(port >= 0);
    // Without a selected port there is no device to ask, so the disabled box keeps the mark it
    // had.
    if (port >= 0)
        retrigger->setChecked(
            (Modm().GetFlags(short(m_ports[std::size_t(port)])) & RETRIGGER_FLAG) != 0);
}

void CSelectMIDIOutDevicePage::MakeFirst() {
    const int port = SelectedPort();
    if (port < 0)
        return;
    // Moves the selected port to the front and keeps the order of the others: with devices 4, 7, 9
    // and port 2 selected, the result is 9, 4, 7. For port 0 nothing moves.
    std::rotate(m_ports.begin(), m_ports.begin() + port, m_ports.begin() + port + 1);
    Rebuild();
    // Rebuild leaves no port selected, so the moved port is selected again at its new place.
    PortList()->setCurrentRow(0);
}

// A device's flag, not the song's: it changes at once.
void CSelectMIDIOutDevicePage::SetRetrigger(bool on) {
    const int port = SelectedPort();
    if (port < 0)
        return;
    const short device = short(m_ports[std::size_t(port)]);
    // Only the retrigger bit changes and the other flags pass through: flags 4 become 5 when
    // switched on, and 5 becomes 4 when switched off.
    const DWORD flags = Modm().GetFlags(device);
    Modm().SetFlags(device, on ? flags | RETRIGGER_FLAG : flags & ~RETRIGGER_FLAG);
}

void CSelectMIDIOutDevicePage::OnOK() {
    // The old devices are noted first, because the calls below replace the map they are read from.
    std::vector<int> before;
    for (WORD port = 0; port < m_song->GetNumOutPorts(); ++port)
        before.push_back(m_song->OutPortToDevice(port));
    // If the song refuses the port count, a device or the final step, the method returns before
    // any device is closed or the map is saved.
    if (!m_song->SetNumOutPorts(WORD(m_ports.size())))
        return;
    for (std::size_t port = 0; port < m_ports.size(); ++port) {
        if (!m_song->SetOutPortDevice(WORD(port), short(m_ports[port])))
            return;
    }
    if (!m_song->SetAllOutDevice())
        return;
    // Devices the song gave up close now, unless a song still uses them.
    const BYTE song = m_song->GetNumber();
    // If the song had devices 2 and 5 and now has 5 and 7, only 2 can be closed here. It is closed
    // if it is open and the manager reports no use by this song or another.
    for (int device : before) {
        const short d = short(device);
        if (!InMap(device) && Modm().IsOpen(d) && !Modm().IsDeviceUsed(d, song) &&
            !Modm().IsDeviceOtherUsed(d, song))
            Modm().Close(d);
    }
    m_settings.WriteOutPortMap(m_song);
}

// ---- Input ----

CSelectMIDIInDevicePage::CSelectMIDIInDevicePage(const platform::ResourceBundle& bundle,
                                                 CMusic* song, ConfigSettings& settings)
    : CMIDIDevicePage(bundle, dlg::MidiIn, song, settings,
                      {ctl::device::InDevices, ctl::device::InPorts, 0, str::InCannotOpen, false}) {
    SetHelpContext(ProgramHelpFile(), help::MidiIn);
}

bool CSelectMIDIInDevicePage::OnInitDialog() {
    Midm().CheckDevices(0);
    for (WORD port = 0; port < m_song->GetNumInPorts(); ++port)
        m_ports.push_back(m_song->InPortToDevice(port));
    return CMIDIDevicePage::OnInitDialog();
}

int CSelectMIDIInDevicePage::DeviceCount() const {
    return Midm().GetNumDevices();
}

bool CSelectMIDIInDevicePage::IsOpen(int device) const {
    return Midm().IsOpen(WORD(device));
}

bool CSelectMIDIInDevicePage::IsOtherUsed(int device) const {
    return Midm().IsDeviceOtherUsed(WORD(device), m_song->GetNumber());
}

bool CSelectMIDIInDevicePage::CanOpen(int device) const {
    return Midm().GetDevice(WORD(device)) == device;
}

QString CSelectMIDIInDevicePage::Name(int device) const {
    return QString::fromLocal8Bit(Midm().GetName(WORD(device), nullptr));
}

// StateOf comes last because it may have to open the device to try it, and this runs on each
// change of the device selection. With two input devices, a map of two ports is full.
bool CSelectMIDIInDevicePage::MayAdd(int device) const {
    return CMIDIDevicePage::MayAdd(device) && int(m_ports.size()) < DeviceCount() &&
           StateOf(device) == str::Usable;
}

// Giving the song its new ports closes the input devices it no longer uses.
void CSelectMIDIInDevicePage::OnOK() {
    // If the song refuses the new port count, neither its port devices nor the saved map is
    // written here.
    if (!m_song->SetNumInPorts(WORD(m_ports.size())))
        return;
    for (std::size_t port = 0; port < m_ports.size(); ++port)
        m_song->SetInPortDevice(WORD(port), WORD(m_ports[port]));
    m_settings.WriteInPortMap(m_song);
}

CSelectMIDIDevicesSheet::CSelectMIDIDevicesSheet(const platform::ResourceBundle& bundle,
                                                 CMusic* song, ConfigSettings& settings,
                                                 UINT captionId, QWidget* parent, int firstPage)
    : PropertySheet(bundle.LoadString(captionId), parent, firstPage) {
    // The output page is added first and the input page second, which is the order firstPage
    // counts in, starting from 0.
    SetHelpButton(true);
    AddPage(new CSelectMIDIOutDevicePage(bundle, song, settings));
    AddPage(new CSelectMIDIInDevicePage(bundle, song, settings));
}
