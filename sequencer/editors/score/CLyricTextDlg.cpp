/*
 * Shows a text for editing and hands it back with the button that ended the dialog. m_text carries
 * it both ways: it fills the edit control on opening, is replaced by a loaded file, and is read
 * back from the control before the dialog closes.
 */
#include "editors/score/CLyricTextDlg.h"

#include "rOstraIds.h"

#include "common/ProgramHelp.h"
#include "dialogs/DialogConventions.h"

#include "platform/FileDialogs.h"
#include "platform/MessageBox.h"
#include "platform/ResourceBundle.h"
#include "platform/SongText.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>

CLyricTextDlg::CLyricTextDlg(const platform::ResourceBundle& bundle, const QString& text,
                             QWidget* parent)
    : TemplateDialog(bundle, dlg::LyricText, parent), m_bundle(bundle), m_text(text) {
    setSizeGripEnabled(true);
}

bool CLyricTextDlg::OnInitDialog() {
    // Set on each opening, so closing by any way other than EndWith reports a cancel, even after
    // an earlier run ended with a text.
    m_result = RESULT_CANCELLED;
    GetDlgItemAs<QPlainTextEdit>(ctl::lyricText::Text)->setPlainText(m_text);
    const std::pair<int, std::function<void()>> buttons[] = {
        {ctl::lyricText::Load, [this] { OnLoad(); }},
        {ctl::lyricText::Spread, [this] { EndWith(RESULT_SPREAD); }},
        {ctl::lyricText::OneSyllable, [this] { EndWith(RESULT_ONE_SYLLABLE); }},
    };
    SetHelpContext(ProgramHelpFile(), help::LyricText);
    for (const auto& [id, action] : buttons)
        if (auto* button = GetDlgItemAs<QPushButton>(id))
            connect(button, &QPushButton::clicked, this, action);
    return true;
}

void CLyricTextDlg::EndWith(EndResult result) {
    // Text and result are stored before OnOK ends the dialog, since the caller reads both
    // afterwards.
    m_text = GetDlgItemAs<QPlainTextEdit>(ctl::lyricText::Text)->toPlainText();
    m_result = result;
    OnOK();
}

void CLyricTextDlg::OnLoad() {
    platform::FileDialogRequest request;
    request.parent = this;
    request.filter = m_bundle.LoadString(str::TextFilter);
    request.filterId = str::TextFilter;
    const platform::FileDialogResult chosen = platform::ChooseFile(request);
    if (chosen.ok)
        LoadFile(chosen.path);
}

bool CLyricTextDlg::LoadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // One byte more than is taken tells a file that is too long, whatever its reported size.
    QByteArray bytes = file.read(kMaxFileBytes + 1);
    // The size is tested before the cut at a NUL, so 32768 bytes are refused even if a NUL comes
    // early, while 32767 are taken.
    if (bytes.size() > kMaxFileBytes) {
        platform::MessageBox(this, m_bundle, str::TextFileTooLong, 0, MB_OK | MB_ICONWARNING);
        return false;
    }
    if (const qsizetype end = bytes.indexOf('\0'); end >= 0)
        bytes.truncate(end);
    // Stored even if the edit control does not exist yet; OnInitDialog then shows it.
    m_text = platform::SongTextToString(std::string_view(bytes.constData(), size_t(bytes.size())));
    if (auto* edit = GetDlgItemAs<QPlainTextEdit>(ctl::lyricText::Text))
        edit->setPlainText(m_text);
    return true;
}
