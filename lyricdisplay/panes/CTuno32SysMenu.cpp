#include "panes/CTuno32SysMenu.h"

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

constexpr UINT kMenuId = 20000;
constexpr UINT kCursorId = 174;
constexpr UINT kFaceBitmap = 1000;
constexpr UINT kDetachText = 70, kAttachText = 71;
constexpr UINT kMaximizeText = 264, kRestoreText = 265;
constexpr int kItemTextChars = 50;

// The settings library and its entry: the frame as the owner, the page to open first.
constexpr const char* kSettingsLibrary = "libTunoset.so";
using LoadPropSheetFunction = void (*)(QWidget* owner, int startPage);

} // namespace

CTuno32SysMenu::CTuno32SysMenu(CTuno32Frame& frame)
    : QWidget(&frame), m_frame(frame), m_menu(std::make_unique<QMenu>()) {
    const platform::ResourceBundle* bundle = frame.Bundle();
    const std::optional<QCursor> cursor = bundle ? bundle->LoadCursor(kCursorId) : std::nullopt;
    setCursor(cursor ? *cursor : QCursor(Qt::PointingHandCursor));
    m_clickTimer.setSingleShot(true);
    connect(&m_clickTimer, &QTimer::timeout, this, [this] {
        if (m_clickPending)
            ShowMenu(m_clickPoint);
    });
    std::optional<platform::MenuTemplate> menu;
    if (bundle)
        menu = bundle->LoadMenu(kMenuId);
    if (menu && !menu->empty() && menu->front().kind == platform::MenuItem::Kind::Popup) {
        // The first two items and the controller's command are not offered here.
        std::vector<platform::MenuItem> items = menu->front().items;
        items.erase(items.begin(), items.begin() + std::min<std::ptrdiff_t>(2, items.size()));
        std::erase_if(items, [](const platform::MenuItem& item) {
            return item.kind == platform::MenuItem::Kind::Command && item.id == kCmdController;
        });
        platform::FillMenu(m_menu.get(), items, [this](const platform::MenuItem& item) {
            auto* action = new QAction(item.text, m_menu.get());
            action->setCheckable(item.checked || item.id == kCmdAlwaysOnTop ||
                                 (item.id >= kCmdShowPictures && item.id <= kCmdShowAvi) ||
                                 item.id == kCmdLyricPage);
            const WPARAM id = item.id;
            connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
            m_actions[id] = action;
            return action;
        });
    }
    if (const platform::ResourceBundle* bundle = frame.Bundle())
        m_face = bundle->LoadBitmap(kFaceBitmap);
}

CTuno32SysMenu::~CTuno32SysMenu() = default;

QAction* CTuno32SysMenu::Action(WPARAM id) const {
    const auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

void CTuno32SysMenu::PlaceInCorner() {
    const QSize size = m_face.isNull() ? QSize(16, 16) : m_face.size();
    setGeometry(CTuno32Frame::kBorder, CTuno32Frame::kBorder, size.width(), size.height());
    raise();
}

void CTuno32SysMenu::SetItemText(WPARAM id, UINT stringId) {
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
    for (WPARAM id : {kCmdMinimize, kCmdMaximize, kCmdDetachPanes})
        enable(id, !embedded && !m_frame.FixedFrame());
    enable(kCmdCloseDisplay, !embedded);
    if (videoMode)
        enable(kCmdDetachPanes, false);
    enable(kCmdShowPictures, true);
    enable(kCmdShowOverlay, m_frame.Overlay().IsAvailable() != 0);
    enable(kCmdShowMpeg, m_frame.Mpeg().IsAvailable() != 0);
    for (WPARAM id = kCmdShowPictures; id <= kCmdShowAvi; ++id)
        if (QAction* action = Action(id))
            action->setChecked(int(id - kCmdShowPictures) == m_frame.BackgroundKind());
    SetItemText(kCmdDetachPanes, m_frame.PanesDetached() ? kAttachText : kDetachText);
    SetItemText(kCmdMaximize,
                m_frame.isMaximized() || m_frame.isMinimized() ? kRestoreText : kMaximizeText);
    enable(kCmdSettings, true);
    if (QAction* action = Action(kCmdLyricPage)) {
        action->setChecked((m_frame.Info().Mode() & CTuno32Info::kLyricPage) != 0);
        action->setEnabled(!(videoMode && m_frame.BackgroundKind() == CTuno32Frame::BG_AVI));
    }
    if (QAction* action = Action(kCmdAlwaysOnTop))
        action->setChecked(m_frame.windowFlags() & Qt::WindowStaysOnTopHint);
}

void CTuno32SysMenu::ShowMenu(const QPoint& globalPoint) {
    UpdateMenu();
    m_clickPoint = globalPoint;
    m_clickPending = false;
    m_menu->popup(globalPoint);
}

void CTuno32SysMenu::OnCommand(WPARAM id, LPARAM lParam) {
    const HWND frame = m_frame.Handle();
    const bool embedded = m_frame.IsEmbedded();
    switch (id) {
    case kCmdCloseDisplay:
        if (!embedded)
            platform::PostMessage(frame, WMU_CLOSE_DISPLAY, 0, 0);
        break;
    case kCmdAlwaysOnTop:
        m_frame.SetAlwaysOnTop(!(m_frame.windowFlags() & Qt::WindowStaysOnTopHint));
        break;
    case kCmdMinimize:
        if (!embedded)
            m_frame.showMinimized();
        break;
    case kCmdMaximize:
        if (!embedded)
            m_frame.isMaximized() ? m_frame.showNormal() : m_frame.showMaximized();
        break;
    case kCmdSettings:
        OpenSettings();
        break;
    case kCmdShowPictures:
    case kCmdShowOverlay:
    case kCmdShowMpeg:
        platform::PostMessage(frame, WM_USER, LCMD_SHOW_IMAGE + (id - kCmdShowPictures), 0);
        break;
    case kCmdShowAvi:
        if (m_frame.VideoMode() == LYRIC_VIDEO_EMBED_MODE)
            platform::PostMessage(frame, WM_USER, LCMD_SHOW_AVI, 0);
        else if (m_frame.ConfirmVideoMode())
            platform::SendMessage(m_frame.RemoteWindow(), WM_USER, RCMD_VIDEO_REQUEST, 0);
        break;
    case kCmdDetachPanes:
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
    if (!m_frame.IsEmbedded())
        QTimer::singleShot(0, this, [this] { OnCommand(kCmdCloseDisplay); });
}

void CTuno32SysMenu::focusOutEvent(QFocusEvent*) {
    m_clickPending = false;
}
