#include "settings/TimebaseDlg.h"
#include "common/ProgramHelp.h"

#include "settings/ControlIds.h"
#include "settings/SettingsSupport.h"

#include "platform/ResourceBundle.h"
#include "seqcore/CMusic.h"

#include <QLabel>
#include <QListWidget>

namespace {

using namespace timebase_ids;

constexpr UINT IDS_SONG_TIMEBASE = 61277;
constexpr UINT IDS_NEW_TIMEBASE = 61278;

} // namespace

CTimebaseDlg::CTimebaseDlg(const platform::ResourceBundle& bundle, CMusic* song, QWidget* parent)
    : TemplateDialog(bundle, IDT_TIMEBASE, parent), m_bundle(bundle), m_song(song) {}

bool CTimebaseDlg::OnInitDialog() {
    m_timebase = m_song->GetTimebase();
    const QString timebase = QString::number(m_timebase);
    GetDlgItemAs<QLabel>(IDC_SONG_TIMEBASE)
        ->setText(settings::FormatString(m_bundle.LoadString(IDS_SONG_TIMEBASE), {timebase}));
    ShowChosen();
    auto* list = GetDlgItemAs<QListWidget>(IDC_TIMEBASES);
    for (WORD offered : TIMEBASES) {
        list->addItem(QString::number(offered));
        if (offered == m_timebase)
            list->setCurrentRow(list->count() - 1);
    }
    connect(list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row < int(TIMEBASES.size())) {
            m_timebase = TIMEBASES[std::size_t(row)];
            ShowChosen();
        }
    });
    SetHelpContext(ProgramHelpFile(), help::Timebase);
    return true;
}

void CTimebaseDlg::ShowChosen() {
    GetDlgItemAs<QLabel>(IDC_NEW_TIMEBASE)
        ->setText(settings::FormatString(m_bundle.LoadString(IDS_NEW_TIMEBASE),
                                         {QString::number(m_timebase)}));
}
