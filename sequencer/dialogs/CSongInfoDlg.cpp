/*
 * Copies the song's texts into edits and back through two helpers, Shown and Stored, which convert
 * between song bytes and Qt strings. The song is touched only in OnOK, so cancelling leaves it
 * alone.
 */
#include "CSongInfoDlg.h"

#include "rOstraIds.h"

#include "common/ProgramHelp.h"
#include "settings/SettingsSupport.h"

#include "platform/SongText.h"
#include "seqcore/CMusic.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// The index 0 to 6 is both the song's text number and the offset from Text0, so those control ids
// must be consecutive.
constexpr int SONG_TEXTS = 7;
constexpr int TEXT_EDIT_LIMIT = 256;
constexpr int LONG_EDIT_LIMIT = 65535;
// What the song keeps of each: the edits' limits less one.
constexpr std::size_t TEXT_BYTES = 255;
constexpr std::size_t LONG_BYTES = 65534;

// A null text from the song is shown as empty.
QString Shown(const char* bytes) {
    return platform::SongTextToString(bytes ? bytes : "");
}

// The edit's text as song bytes, cut to whole characters within limit bytes.
std::string Stored(const QString& text, std::size_t limit) {
    // The edits limit characters while the song counts bytes, and one character may need several,
    // so the cut is made after conversion. The comments edit has no limit of its own and relies on
    // this.
    std::string bytes = platform::StringToSongText(text);
    bytes.resize(platform::CutToWidth(bytes, limit));
    return bytes;
}

} // namespace

CSongInfoDlg::CSongInfoDlg(const platform::ResourceBundle& bundle, CMusic* song, QWidget* parent)
    : TemplateDialog(bundle, dlg::SongInfo, parent), m_song(song) {}

bool CSongInfoDlg::OnInitDialog() {
    for (int i = 0; i < SONG_TEXTS; ++i) {
        auto* edit = GetDlgItemAs<QLineEdit>(ctl::songInfo::Text0 + i);
        edit->setMaxLength(TEXT_EDIT_LIMIT);
        edit->setText(Shown(m_song->GetText(BYTE(i), nullptr)));
    }
    auto* keyWords = GetDlgItemAs<QLineEdit>(ctl::songInfo::KeyWords);
    keyWords->setMaxLength(LONG_EDIT_LIMIT);
    keyWords->setText(Shown(m_song->GetKeyWords(nullptr)));
    GetDlgItemAs<QPlainTextEdit>(ctl::songInfo::Comments)
        ->setPlainText(Shown(m_song->GetComments(nullptr)));
    SetHelpContext(ProgramHelpFile(), help::SongInfo);
    return true;
}

void CSongInfoDlg::OnOK() {
    // The pointer from c_str is valid only until the call ends, since Stored returns a temporary.
    for (int i = 0; i < SONG_TEXTS; ++i)
        m_song->SetText(
            BYTE(i),
            Stored(GetDlgItemAs<QLineEdit>(ctl::songInfo::Text0 + i)->text(), TEXT_BYTES).c_str());
    m_song->SetKeyWords(
        Stored(GetDlgItemAs<QLineEdit>(ctl::songInfo::KeyWords)->text(), LONG_BYTES).c_str());
    m_song->SetComments(
        Stored(GetDlgItemAs<QPlainTextEdit>(ctl::songInfo::Comments)->toPlainText(), LONG_BYTES)
            .c_str());
    TemplateDialog::OnOK();
}
