/*
 * Works on a copy of the settings of 256 tracks, taken from the staff view when the page is made.
 * Two lists show the same tracks: one selects which are shown, the other picks the track whose
 * kind and split key are being edited. Kind and split key go into the copy at once, the shown
 * flags only when OnOK accepts the selection. m_trackTable turns a row of either list into a track
 * number.
 */
#include "CStaffSetDlg.h"

#include "rOstraIds.h"

#include "platform/MessageBox.h"
#include "platform/SongText.h"
#include "seqcore/CMusic.h"
#include "seqcore/CTrack.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QSpinBox>

#include <algorithm>
#include <cstring>

CStaffSetDlg::CStaffSetDlg(const platform::ResourceBundle& bundle, CStaffView* view)
    : PropertyPage(bundle, dlg::StaffSet), m_bundle(bundle), m_song(view->Song()) {
    for (int t = 0; t < 256; ++t)
        m_staffTracks[size_t(t)] = view->TrackSettings(t);
    // -1 marks a row with no track.
    m_trackTable.fill(-1);
}

// The records lie one after another in track order, as raw memory, so a change to tagSTAFFTRACK
// changes these bytes too.
std::vector<BYTE> CStaffSetDlg::TrackSettingBytes() const {
    std::vector<BYTE> bytes(m_staffTracks.size() * sizeof(tagSTAFFTRACK));
    std::memcpy(bytes.data(), m_staffTracks.data(), bytes.size());
    return bytes;
}

bool CStaffSetDlg::OnInitDialog() {
    auto* shown = GetDlgItemAs<QListWidget>(ctl::staffSet::Shown);
    auto* tracks = GetDlgItemAs<QListWidget>(ctl::staffSet::Track);
    auto* kind = GetDlgItemAs<QComboBox>(ctl::staffSet::Kind);
    auto* edit = GetDlgItemAs<QLineEdit>(ctl::staffSet::SplitKey);
    auto* spin = GetDlgItemAs<QSpinBox>(ctl::staffSet::SplitSpin);
    if (!shown || !tracks || !kind || !edit || !spin)
        return false;
    shown->setSelectionMode(QAbstractItemView::MultiSelection);
    tracks->setSelectionMode(QAbstractItemView::SingleSelection);
    spin->setRange(0, 127);
    int slot = 0;
    for (int n = 0; n < 256 && m_song != nullptr; ++n) {
        CTrack* track = m_song->GetTrack(n);
        if (track == nullptr)
            continue;
        // Rows have no gaps but track numbers may: tracks 0, 2 and 5 fill rows 0, 1 and 2 and are
        // labelled 1, 3 and 6. Both lists are filled in the same order, so one table serves both.
        m_trackTable[size_t(slot++)] = n;
        const char* name = track->GetName(nullptr);
        const QString entry = QStringLiteral("%1 %2").arg(n + 1).arg(
            name != nullptr && *name != '\0' ? platform::SongTextToString(name)
                                             : QStringLiteral("untitled Track"));
        shown->addItem(entry);
        tracks->addItem(entry);
        if (m_staffTracks[size_t(n)].shown)
            shown->item(shown->count() - 1)->setSelected(true);
    }
    tracks->setCurrentRow(0);
    ShowChosenTrack();
    connect(tracks, &QListWidget::currentRowChanged, this, [this] { ShowChosenTrack(); });
    // The activated signal comes only from the user, so showing another track's kind does not
    // write it back.
    connect(kind, &QComboBox::activated, this, [this](int item) {
        if (const int track = ChosenTrack(); track >= 0)
            m_staffTracks[size_t(track)].kind = item;
    });
    connect(spin, &QSpinBox::valueChanged, this, [this, edit](int value) {
        edit->setText(QString::number(value));
        // Setting the text from code does not raise textEdited, so the key is stored explicitly
        // here.
        SetSplitKey(edit->text());
    });
    // The edit's text is what counts: a key typed without the arrows is kept too.
    connect(edit, &QLineEdit::textEdited, this, [this](const QString& text) { SetSplitKey(text); });
    return true;
}

// Gives -1 when no row is current, as with a song without tracks; callers then do nothing.
int CStaffSetDlg::ChosenTrack() const {
    const auto* tracks = GetDlgItemAs<QListWidget>(ctl::staffSet::Track);
    const int row = tracks != nullptr ? tracks->currentRow() : -1;
    return row >= 0 && row < int(m_trackTable.size()) ? m_trackTable[size_t(row)] : -1;
}

void CStaffSetDlg::ShowChosenTrack() {
    const int track = ChosenTrack();
    if (track < 0)
        return;
    const tagSTAFFTRACK& settings = m_staffTracks[size_t(track)];
    GetDlgItemAs<QComboBox>(ctl::staffSet::Kind)->setCurrentIndex(settings.kind);
    auto* spin = GetDlgItemAs<QSpinBox>(ctl::staffSet::SplitSpin);
    // Without the blocker, just choosing a track could change it: a stored key of 200 would be cut
    // to 127 by the spin box and written back.
    const QSignalBlocker quiet(spin);
    spin->setValue(settings.splitKey);
    GetDlgItemAs<QLineEdit>(ctl::staffSet::SplitKey)->setText(QString::number(settings.splitKey));
}

void CStaffSetDlg::SetSplitKey(const QString& text) {
    const int track = ChosenTrack();
    if (track < 0)
        return;
    bool valid = false;
    const int key = text.trimmed().toInt(&valid);
    // Text that is not a number, including an empty edit, stores 0; 200 stores 127.
    m_staffTracks[size_t(track)].splitKey = valid ? std::clamp(key, 0, 127) : 0;
}

void CStaffSetDlg::OnOK() {
    const auto* shown = GetDlgItemAs<QListWidget>(ctl::staffSet::Shown);
    std::array<bool, 256> chosen{};
    int count = 0, last = -1;
    for (int row = 0; row < shown->count(); ++row) {
        if (shown->item(row)->isSelected() && m_trackTable[size_t(row)] >= 0) {
            last = m_trackTable[size_t(row)];
            chosen[size_t(last)] = true;
            ++count;
        }
    }
    // Refuses an empty selection, or one holding only the lyric track; the lyric track together
    // with another is accepted. On refusal the shown flags stay as they were and m_refused is 1.
    if (count == 0 || (count == 1 && m_song != nullptr && last == m_song->GetLyricTrack())) {
        platform::MessageBox(this, m_bundle, str::NoTrackShown, 0, MB_ICONERROR);
        m_refused = 1;
        return;
    }
    // Runs over the whole table, so a track number with no row in the list is marked as not shown.
    for (size_t t = 0; t < m_staffTracks.size(); ++t)
        m_staffTracks[t].shown = chosen[t] ? 1 : 0;
    m_refused = 0;
}
