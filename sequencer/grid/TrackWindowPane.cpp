/*
 * Gives the track window's panes their common link to the document, the song and the command
 * system. Song notices are brought to the widget's thread before OnSongNotice sees them. A context
 * menu asks OnCmdMsg for each item's state while it is built and sends the chosen item back
 * through OnCmdMsg; OnPaneCommand deals with the commands both panes share.
 */
#include "TrackWindowPane.h"

#include "rOstraIds.h"

#include "common/ProgramHelp.h"
#include "document/COstraDoc.h"
#include "settings/SettingsSupport.h"

#include "platform/CommandRouter.h"
#include "platform/GuiThread.h"
#include "platform/MenuTemplate.h"
#include "platform/MessageBox.h"
#include "platform/ResourceBundle.h"
#include "seqcore/CMusic.h"
#include "seqcore/CTrack.h"

#include <QMainWindow>
#include <QMenu>
#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <QWidget>

namespace {

// The track window's own refusal: the shared one names the system-exclusive window.

// The pane's commands that open a window of the song window, and the song window's own.
constexpr std::pair<UINT, UINT> kOpenWindow[] = {
    {cmd::TrackOpenEdit, cmd::OpenEditWindow},       {cmd::TrackOpenEventList, cmd::OpenEventList},
    {cmd::TrackOpenPianoRoll, cmd::OpenPianoRoll},   {cmd::TrackOpenStaff, cmd::OpenScore},
    {cmd::TrackOpenController, cmd::OpenController},
};

} // namespace

COstraDoc* TrackWindowPane::Document() const {
    return dynamic_cast<COstraDoc*>(GetDocument());
}

bool TrackWindowPane::IsPlaying() const {
    return m_song != nullptr && m_song->IsPlay();
}

// Without a song document the hint still reaches this pane, through its own OnUpdate.
void TrackWindowPane::UpdateAllViews(LPARAM hint) {
    if (COstraDoc* doc = Document())
        doc->UpdateAllViews(nullptr, hint);
    else
        OnUpdate(nullptr, hint, nullptr);
}

// Needs a song, as m_song is used unchecked. Empty track numbers are skipped, so a song without
// tracks gives false.
bool TrackWindowPane::SomeTrackUnselected() const {
    for (int j = 0; j < 256; ++j) {
        CTrack* track = m_song->GetTrack(j);
        if (track != nullptr && !track->IsSelected())
            return true;
    }
    return false;
}

void TrackWindowPane::SongNotice(DWORD mask, MCBPARAM p1) {
    QWidget* widget = Widget();
    if (widget == nullptr)
        return;
    if (QThread::currentThread() == widget->thread()) {
        OnSongNotice(mask, p1);
        return;
    }
    // The widget may be destroyed before the queued call runs, so this is tested before the pane
    // is touched. The mask and p1 are captured by value because SongNotice has returned by then.
    QPointer<QWidget> alive(widget);
    QMetaObject::invokeMethod(
        widget,
        [this, alive, mask, p1] {
            platform::AssertGuiThread("TrackWindowPane::SongNotice");
            if (alive)
                OnSongNotice(mask, p1);
        },
        Qt::QueuedConnection);
}

// With ui set, only the command's state is asked for; with ui null, the command runs. True means
// the command belongs here, even if nothing could be done; false leaves it to the caller.
bool TrackWindowPane::OnPaneCommand(UINT id, platform::CommandUI* ui, DWORD helpContext) {
    COstraDoc* doc = Document();
    for (const auto& [paneId, windowId] : kOpenWindow) {
        if (id != paneId)
            continue;
        // The window is opened by the song window under its own command id; with no such window
        // the item is disabled and running it does nothing.
        auto* songWindow =
            doc != nullptr ? dynamic_cast<platform::CommandTarget*>(doc->GetMusicFrame()) : nullptr;
        if (ui != nullptr)
            ui->Enable(songWindow != nullptr);
        else if (songWindow != nullptr)
            songWindow->OnCmdMsg(windowId, nullptr);
        return true;
    }
    switch (id) {
    case cmd::Help:
        if (ui == nullptr)
            ShowProgramHelp(Widget(), helpContext);
        return true;
    case cmd::FilePrint:
    case cmd::FilePrintPreview:
        // The refusal appears only when the command is run, since a state query must not open a
        // message box.
        if (ui == nullptr && doc != nullptr)
            platform::MessageBox(Widget(), doc->Strings(), str::NoPrintingTrack, 0,
                                 MB_OK | MB_ICONERROR);
        return true;
    default:
        return false;
    }
}

std::unique_ptr<QMenu> TrackWindowPane::BuildContextMenu(UINT menuId) {
    COstraDoc* doc = Document();
    const std::optional<platform::MenuTemplate> resource =
        doc != nullptr ? doc->Strings().LoadMenu(menuId) : std::nullopt;
    // Only a resource whose first entry is a popup can be used; its items become the menu's top
    // level.
    if (!resource || resource->empty() || resource->front().kind != platform::MenuItem::Kind::Popup)
        return nullptr;
    auto menu = std::make_unique<QMenu>(Widget());
    QWidget* widget = Widget();
    platform::FillMenu(menu.get(), resource->front().items,
                       [this, &menu, widget](const platform::MenuItem& item) {
                           platform::CommandUI ui;
                           ui.id = item.id;
                           // The state is read once, here, so a menu kept for later would show
                           // outdated checks and enabling.
                           OnCmdMsg(item.id, &ui);
                           auto* action = new QAction(item.text, menu.get());
                           action->setEnabled(ui.enabled);
                           action->setCheckable(ui.checkable);
                           action->setChecked(ui.checked);
                           action->setData(item.id);
                           const UINT id = item.id;
                           // This handler outlives the function, so it captures the id by value,
                           // unlike the outer one, which refers to the local menu. With widget as
                           // context, the connection ends when the widget is destroyed.
                           QObject::connect(action, &QAction::triggered, widget,
                                            [this, id] { OnCmdMsg(id, nullptr); });
                           return action;
                       });
    return menu;
}
