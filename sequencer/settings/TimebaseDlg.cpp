/*
 * Lets the user pick a new timebase while only reading the song. OnInitDialog copies the song's
 * timebase into m_timebase, fills the labels and the list, and connects the list; each pick then
 * updates m_timebase and redraws the label through ShowChosen. The caller reads the result with
 * GetTimebase.
 */
#include "settings/TimebaseDlg.h"

#include "common/ProgramHelp.h"
#include "rOstraIds.h"

#include "settings/SettingsSupport.h"

#include "platform/ResourceBundle.h"
#include "seqcore/CMusic.h"

#include <QLabel>
#include <QListWidget>

namespace {} // namespace

CTimebaseDlg::CTimebaseDlg(const platform::ResourceBundle& bundle, CMusic* song, QWidget* parent)
    : TemplateDialog(bundle, dlg::Timebase, parent), m_bundle(bundle), m_song(song) {}

bool CTimebaseDlg::OnInitDialog() {
    m_timebase = m_song->GetTimebase();
    const QString timebase = QString::number(m_timebase);
    GetDlgItemAs<QLabel>(ctl::timebase::SongTimebase)
        ->setText(settings::FormatString(m_bundle.LoadString(str::SongTimebase), {timebase}));
    ShowChosen();
    auto* list = GetDlgItemAs<QListWidget>(ctl::timebase::Timebases);
    for (WORD offered : TIMEBASES) {
        list->addItem(QString::number(offered));
        if (offered == m_timebase)
            list->setCurrentRow(list->count() - 1);
    }
    // Connected after the list is filled, so the initial selection does not run it. A song
    // timebase that is not in TIMEBASES selects no row, and m_timebase keeps the song's value
    // until a pick.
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
    GetDlgItemAs<QLabel>(ctl::timebase::NewTimebase)
        ->setText(settings::FormatString(m_bundle.LoadString(str::NewTimebase),
                                         {QString::number(m_timebase)}));
}
