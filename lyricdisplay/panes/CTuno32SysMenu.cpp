/*
 * Gives the frame a corner button whose pop-up menu is built once from the resource bundle and
 * refreshed from the frame's state before it opens. A left press only arms a timer, and the menu
 * opens if neither a double click nor a loss of focus cancels it first. Chosen items arrive in
 * OnCommand, which acts on the frame directly or posts a message to it. Without a usable menu
 * template the menu stays empty, and the lookups through Action return null.
 */
#include "panes/CTuno32SysMenu.h"

#include "rTuno32Ids.h"

#include "frame/CTuno32Frame.h"
#include "frame/FrameCommands.h"
#include "panes/CTuno32Info.h"

#include "seqcore/LyricProtocol.h"

#include "platform/MenuTemplate.h"
#include "platform/ResourceBundle.h"
#include "platform/SharedLibrary.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kItemTextChars = 50;

// The settings library and its entry: the frame as the owner, the page to open first.
constexpr const char* kSettingsLibrary = "libTunoset.so";
using LoadPropSheetFunction = void (*)(QWidget* owner, int startPage);

} // namespace

CTuno32SysMenu::CTuno32SysMenu(CTuno32Frame& frame)
    : QWidget(&frame), m_frame(frame), m_menu(std::make_unique<QMenu>()) {
    const platform::ResourceBundle* bundle = frame.Bundle();
    const std::optional<QCursor> cursor =
        bundle ? bundle->LoadCursor(cursor::SysMenu) : std::nullopt;
    // A missing bundle and a bundle without this cursor both fall back to the pointing hand.
    setCursor(cursor ? *cursor : QCursor(Qt::PointingHandCursor));
    m_clickTimer.setSingleShot(true);
    connect(&m_clickTimer, &QTimer::timeout, this, [this] {
        // The flag is tested again here because focusOutEvent and ShowMenu clear it without
        // stopping the timer.
        if (m_clickPending)
            ShowMenu(m_clickPoint);
    });
    std::optional<platform::MenuTemplate> menu;
    if (bundle)
        menu = bundle->LoadMenu(menu::Display);
    // Only a template whose first entry is a pop-up is used, since its children become the items
    // of this menu.
    if (menu && !menu->empty() && menu->front().kind == platform::MenuItem::Kind::Popup) {
        // The first two items and the controller's command are not offered here.
        std::vector<platform::MenuItem> items = menu->front().items;
        // The minimum keeps the erase inside the vector when the pop-up has fewer than two items.
        items.erase(items.begin(), items.begin() + std::min<std::ptrdiff_t>(2, items.size()));
        std::erase_if(items, [](const platform::MenuItem& item) {
            return item.kind == platform::MenuItem::Kind::Command && item.id == cmd::Controller;
        });
        platform::FillMenu(m_menu.get(), items, [this](const platform::MenuItem& item) {
            auto* action = new QAction(item.text, m_menu.get());
            // Covers the items that UpdateMenu ticks. setChecked has no effect on an action that
            // is not checkable, so a newly ticked command has to be added here as well.
            action->setCheckable(item.checked || item.id == cmd::AlwaysOnTop ||
                                 (item.id >= cmd::ShowPictures && item.id <= cmd::ShowAvi) ||
                                 item.id == cmd::LyricPage);
            // Copied because the item belongs to a vector local to this constructor, while the
            // slot runs much later.
            const WPARAM id = item.id;
            connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
            // The map only refers to the action; the menu is its parent and owns it. If an id
            // occurs twice, the later action is the one found by Action.
            m_actions[id] = action;
            return action;
        });
    }
    if (const platform::ResourceBundle* bundle = frame.Bundle())
        m_face = bundle->LoadBitmap(bitmap::SysMenuFace);
}

CTuno32SysMenu::~CTuno32SysMenu() = default;

// Returns null for an id the menu does not hold, so callers test the result before using it.
QAction* CTuno32SysMenu::Action(WPARAM id) const {
    const auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

void CTuno32SysMenu::PlaceInCorner() {
    // Without a bitmap the button is 16 by 16 pixels and paints nothing, but it still takes
    // clicks.
    const QSize size = m_face.isNull() ? QSize(16, 16) : m_face.size();
    setGeometry(CTuno32Frame::kBorder, CTuno32Frame::kBorder, size.width(), size.height());
    raise();
}

void CTuno32SysMenu::SetItemText(WPARAM id, UINT stringId) {
    // Without a bundle the item keeps the text it has.
    if (QAction* action = Action(id); action && m_frame.Bundle())
        action->setText(m_frame.String(stringId, kItemTextChars));
}

void CTuno32SysMenu::UpdateMenu() {
    const bool embedded = m_frame.IsEmbedded();
    const bool videoMode = m_frame.VideoMode() == LYRIC_VIDEO_EMBED_MODE;
    const auto enable = [this](WPARAM id, bool on) {
        if (QAction* action = Action(id))
            action->setEnabled(on);
    };
    for (WPARAM id : {cmd::Minimize, cmd::Maximize, cmd::DetachPanes})
        enable(id, !embedded && !m_frame.FixedFrame());
    enable(cmd::CloseDisplay, !embedded);
    // Has to follow the loop above, which may just have enabled this item.
    if (videoMode)
        enable(cmd::DetachPanes, false);
    enable(cmd::ShowPictures, true);
    enable(cmd::ShowOverlay, m_frame.Overlay().IsAvailable() != 0);
    enable(cmd::ShowMpeg, m_frame.Mpeg().IsAvailable() != 0);
    // Relies on the ids from ShowPictures to ShowAvi being consecutive and in the order of the
    // background kinds: ShowPictures has offset 0 and is ticked for kind 0.
    for (WPARAM id = cmd::ShowPictures; id <= cmd::ShowAvi; ++id)
        if (QAction* action = Action(id))
            action->setChecked(int(id - cmd::ShowPictures) == m_frame.BackgroundKind());
    SetItemText(cmd::DetachPanes, m_frame.PanesDetached() ? str::AttachPanes : str::DetachPanes);
    // A minimized frame counts as changed too, so the item reads as restore in both states.
    SetItemText(cmd::Maximize,
                m_frame.isMaximized() || m_frame.isMinimized() ? str::Restore : str::Maximize);
    enable(cmd::Settings, true);
    if (QAction* action = Action(cmd::LyricPage)) {
        action->setChecked((m_frame.Info().Mode() & CTuno32Info::kLyricPage) != 0);
        action->setEnabled(!(videoMode && m_frame.BackgroundKind() == CTuno32Frame::BG_AVI));
    }
    if (QAction* action = Action(cmd::AlwaysOnTop))
        action->setChecked(m_frame.windowFlags() & Qt::WindowStaysOnTopHint);
}

void CTuno32SysMenu::ShowMenu(const QPoint& globalPoint) {
    UpdateMenu();
    m_clickPoint = globalPoint;
    // Cancels a left click still waiting on the timer, which would otherwise open the menu a
    // second time.
    m_clickPending = false;
    // popup returns at once without waiting for a choice; the choice comes later through the
    // action's triggered signal.
    m_menu->popup(globalPoint);
}

// Tests the embedded mode again instead of relying on disabled items, because this method is
// public and a double click reaches it without the menu.
void CTuno32SysMenu::OnCommand(WPARAM id, LPARAM lParam) {
    const HWND frame = m_frame.Handle();
    const bool embedded = m_frame.IsEmbedded();
    switch (id) {
    case cmd::CloseDisplay:
        if (!embedded)
            platform::PostMessage(frame, WMU_CLOSE_DISPLAY, 0, 0);
        break;
    case cmd::AlwaysOnTop:
        m_frame.SetAlwaysOnTop(!(m_frame.windowFlags() & Qt::WindowStaysOnTopHint));
        break;
    case cmd::Minimize:
        if (!embedded)
            m_frame.showMinimized();
        break;
    case cmd::Maximize:
        if (!embedded)
            m_frame.isMaximized() ? m_frame.showNormal() : m_frame.showMaximized();
        break;
    case cmd::Settings:
        OpenSettings();
        break;
    case cmd::ShowPictures:
    case cmd::ShowOverlay:
    case cmd::ShowMpeg:
        // The message code follows the id's offset: ShowPictures posts LCMD_SHOW_IMAGE itself, and
        // an id one higher posts the next code.
        platform::PostMessage(frame, WM_USER, LCMD_SHOW_IMAGE + (id - cmd::ShowPictures), 0);
        break;
    case cmd::ShowAvi:
        // In the embedded video mode the frame is told to switch by itself. Otherwise the request
        // goes to the remote window, and only after the frame has confirmed it.
        if (m_frame.VideoMode() == LYRIC_VIDEO_EMBED_MODE)
            platform::PostMessage(frame, WM_USER, LCMD_SHOW_AVI, 0);
        else if (m_frame.ConfirmVideoMode())
            platform::SendMessage(m_frame.RemoteWindow(), WM_USER, RCMD_VIDEO_REQUEST, 0);
        break;
    case cmd::DetachPanes:
        if (!embedded)
            platform::PostMessage(frame, WM_COMMAND, id, 0);
        break;
    default: // the controller window among them
        platform::PostMessage(frame, WM_COMMAND, id, lParam);
        break;
    }
    m_clickPending = false;
}

void CTuno32SysMenu::OpenSettings() {
    // Loaded on first use and kept in the member, so the library stays loaded after the call
    // returns. A failed load leaves the pointer empty and is tried again next time.
    if (!m_settings)
        m_settings = platform::SharedLibrary::Open(m_frame.ProgramFolder() / kSettingsLibrary);
    if (!m_settings)
        return; // no settings library: nothing to open
    if (auto load = m_settings->SymbolAs<LoadPropSheetFunction>("LoadPropSheet"))
        load(&m_frame, 0);
}

void CTuno32SysMenu::paintEvent(QPaintEvent*) {
    if (m_face.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(0, 0, m_face);
}

void CTuno32SysMenu::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    UpdateMenu();
    m_clickPoint = event->globalPosition().toPoint();
    m_clickPending = true;
    // Qt reports the second press of a double click as mouseDoubleClickEvent, so waiting this
    // interval tells the two gestures apart.
    m_clickTimer.start(QApplication::doubleClickInterval());
}

void CTuno32SysMenu::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton)
        ShowMenu(event->globalPosition().toPoint());
}

void CTuno32SysMenu::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    m_clickPending = false;
    m_clickTimer.stop();
    // Runs from the event loop, after this handler has returned.
    if (!m_frame.IsEmbedded())
        QTimer::singleShot(0, this, [this] { OnCommand(cmd::CloseDisplay); });
}

void CTuno32SysMenu::focusOutEvent(QFocusEvent*) {
    // The timer keeps running but finds the flag cleared and opens nothing.
    m_clickPending = false;
}
