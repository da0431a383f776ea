#include "editors/score/CLyricTextDlg.h"

#include "common/ProgramHelp.h"
#include "dialogs/DialogConventions.h"

#include "platform/FileDialogs.h"
#include "platform/MessageBox.h"
#include "platform/ResourceBundle.h"
#include "platform/SongText.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

constexpr UINT IDT_LYRIC_TEXT = 161;
constexpr UINT IDS_TEXT_FILTER = 9;
constexpr UINT IDS_TEXT_FILE_TOO_LONG = 61340;

} // namespace

CLyricTextDlg::CLyricTextDlg(const platform::ResourceBundle& bundle, const QString& text,
                             QWidget* parent)
    : TemplateDialog(bundle, IDT_LYRIC_TEXT, parent), m_bundle(bundle), m_text(text) {
    setSizeGripEnabled(true);
}

bool CLyricTextDlg::OnInitDialog() {
    m_result = RESULT_CANCELLED;
    GetDlgItemAs<QPlainTextEdit>(IDC_TEXT)->setPlainText(m_text);
    const std::pair<int, std::function<void()>> buttons[] = {
        {IDC_LOAD, [this] { OnLoad(); }},
        {IDC_SPREAD, [this] { EndWith(RESULT_SPREAD); }},
        {IDC_ONE_SYLLABLE, [this] { EndWith(RESULT_ONE_SYLLABLE); }},
    };
    SetHelpContext(ProgramHelpFile(), help::LyricText);
    for (const auto& [id, action] : buttons)
        if (auto* button = GetDlgItemAs<QPushButton>(id))
            connect(button, &QPushButton::clicked, this, action);
    return true;
}

void CLyricTextDlg::EndWith(EndResult result) {
    m_text = GetDlgItemAs<QPlainTextEdit>(IDC_TEXT)->toPlainText();
    m_result = result;
    OnOK();
}

void CLyricTextDlg::OnLoad() {
    platform::FileDialogRequest request;
    request.parent = this;
    request.filter = m_bundle.LoadString(IDS_TEXT_FILTER);
    request.filterId = IDS_TEXT_FILTER;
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
    if (bytes.size() > kMaxFileBytes) {
        platform::MessageBox(this, m_bundle, IDS_TEXT_FILE_TOO_LONG, 0, MB_OK | MB_ICONWARNING);
        return false;
    }
    if (const qsizetype end = bytes.indexOf('\0'); end >= 0)
        bytes.truncate(end);
    m_text = platform::SongTextToString(std::string_view(bytes.constData(), size_t(bytes.size())));
    if (auto* edit = GetDlgItemAs<QPlainTextEdit>(IDC_TEXT))
        edit->setPlainText(m_text);
    return true;
}
