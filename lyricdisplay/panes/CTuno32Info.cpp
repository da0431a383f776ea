/*
 * Shows a markup page or a playing clip in the space between the frame's title and words panes, or
 * over the whole frame when the panes are apart. The mode bits steer it: paintEvent draws only
 * when a page bit is set, and UpdateLayout picks a layout from the video and lyric bits. The
 * window handle is registered for the object's lifetime, so the player's end-of-clip message
 * reaches WindowProc, which posts a command to the frame instead of starting a clip itself.
 */
#include "panes/CTuno32Info.h"

#include "rTuno32Ids.h"

#include "frame/CTuno32Frame.h"
#include "frame/FrameCommands.h"
#include "panes/CTuno32SysMenu.h"
#include "panes/CTuno32Title.h"
#include "panes/CTuno32Word.h"
#include "panes/LyricPage.h"

#include "media/RegularFile.h"
#include "video/VideoCommands.h"

#include "platform/GuiThread.h"
#include "platform/Profile.h"

#include <Markread/Markread.h>

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kMaxPageLines = 100; // lines of one paragraph of the lyric page
// 1 << 20 is 1,048,576 bytes, the size limit handed to ReadRegularFile for the page template.
constexpr std::uint64_t kMaxTemplateBytes = 1 << 20;

} // namespace

CTuno32Info::CTuno32Info(CTuno32Frame& frame) : QWidget(&frame), m_frame(frame) {
    setAttribute(Qt::WA_TranslucentBackground);
    RegisterVideoWindow(Handle(), this);
    const auto& config = frame.ConfigPath();
    m_avi.SetFullScreen(platform::GetPrivateProfileInt("Avi/Flc", "FullScreen", 0, config) != 0);
    m_avi.SetPlayOnce(platform::GetPrivateProfileInt("Avi/Flc", "AutoChange", 1, config) != 0);
    // Stays empty and hidden until one of the layout methods gives it a place and shows it.
    setGeometry(0, 0, 0, 0);
    hide();
}

CTuno32Info::~CTuno32Info() {
    // The clip was opened on this pane's handle, so the player closes before the handle is
    // unregistered and destroyed.
    if (m_avi.IsOpen())
        m_avi.Close();
    UnregisterVideoWindow(Handle());
    DestroyWindow();
}

LRESULT CTuno32Info::WindowProc(UINT message, WPARAM wParam, LPARAM) {
    platform::AssertGuiThread();
    // A clip that plays once has ended: the frame plays the next one.
    if (message == platform::MM_MCINOTIFY && wParam == platform::MCI_NOTIFY_SUCCESSFUL)
        platform::PostMessage(m_frame.Handle(), WM_COMMAND, cmd::PlayAvi, 0);
    return 0;
}

void CTuno32Info::ParseMarkup(const QByteArray& text) {
    // The copy shares its bytes with the caller until data() detaches it, so the caller's text
    // stays as it was even if the library writes through the pointer.
    QByteArray copy = text;
    HTMLParsing(copy.data());
}

int CTuno32Info::LoadLyricPage(std::string_view lyric) {
    const auto& config = m_frame.ConfigPath();
    const std::string fallback = (config.parent_path() / "Lyric.htm").string();
    char path[260];
    platform::GetPrivateProfileString("Words", "File", fallback.c_str(), path, sizeof path, config);
    const int lineNum =
        platform::GetPrivateProfileIntInRange("Words", "LineNum", 2, 2, kMaxPageLines, config);
    std::string pageTemplate, error;
    if (!ReadRegularFile(path, kMaxTemplateBytes, pageTemplate, error))
        return 1;
    const std::string page = BuildLyricPage(pageTemplate, lyric, lineNum);
    ParseMarkup(QByteArray(page.data(), qsizetype(page.size())));
    return 1;
}

void CTuno32Info::Refresh() {
    // The frame is the parent, so geometry() is already in its coordinates. The pane is
    // translucent, and what lies beneath it has to be repainted too.
    m_frame.update(geometry());
    update();
}

void CTuno32Info::BringToTop() {
    raise();
    show();
}

// When this returns true the geometry is already set, so callers place the pane themselves only on
// false.
bool CTuno32Info::CoverWhenApart() {
    if (!m_frame.IsEmbedded() && !m_frame.PanesDetached())
        return false;
    setGeometry(m_frame.rect());
    return true;
}

void CTuno32Info::PlaceBetween() {
    const QWidget& title = m_frame.Title();
    const QWidget& word = m_frame.Word();
    // Height left between the title's bottom and the words' top. With the title at y 2 and 60
    // high, and the words at y 300 and 200 high, the gap is 238; that exceeds 100, so the pane
    // gets y 64 and height 234, two pixels clear of each neighbour.
    const int gap = word.y() - title.height() - title.y();
    if (word.height() / 2 < gap)
        setGeometry(0, title.y() + title.height() + 2, m_frame.width(), gap - 4);
    else
        setGeometry(0, 0, 0, 0);
    raise();
}

void CTuno32Info::LayoutBelowTitle() {
    if (m_frame.IsEmbedded() && m_frame.BackgroundKind() == CTuno32Frame::BG_AVI)
        return;
    if (!CoverWhenApart()) {
        const int b = CTuno32Frame::kBorder;
        const QWidget& title = m_frame.Title();
        const int y = title.y() + title.height() + 2;
        // The right edge lands on the inner side of the border, at the frame's width minus b; the
        // bottom stops 2 * b + 2 above the frame's lower edge.
        setGeometry(b + 2, y, m_frame.width() - 2 * b - 2, m_frame.height() - 2 * b - 2 - y);
        raise();
    }
    show();
}

void CTuno32Info::LayoutBetween() {
    if (m_frame.IsEmbedded() && m_frame.BackgroundKind() == CTuno32Frame::BG_AVI)
        return;
    if (!CoverWhenApart())
        PlaceBetween();
    show();
}

void CTuno32Info::LayoutVideo() {
    if (m_frame.IsEmbedded()) {
        setGeometry(m_frame.rect());
        show();
        return;
    }
    if (!CoverWhenApart())
        PlaceBetween();
    show();
    PlaceAvi();
}

void CTuno32Info::UpdateLayout() {
    // Video wins when both bits are set. The score page bit alone changes no geometry here.
    if (m_mode & kVideo)
        LayoutVideo();
    else if (m_mode & kLyricPage)
        LayoutBetween();
    if (m_mode & kVideo) {
        PlaceAvi();
        // Kept so that ToggleAvi can repaint the area of the frame the clip last covered.
        m_previousVideoRect = m_avi.VideoRect();
    } else {
        m_avi.Place(nullptr);
    }
}

int CTuno32Info::PlayAvi(const std::string& path) {
    // The player's 0 becomes 1 for the caller, and every other result becomes 0.
    return m_avi.Open(Handle(), path) == 0 ? 1 : 0;
}

void CTuno32Info::ToggleAvi(int allow) {
    // This has to precede the toggle, because the remembered rectangle is overwritten afterwards.
    // It is relative to the pane, and adding pos() turns it into frame coordinates.
    if (!m_avi.FullScreen())
        m_frame.update(m_previousVideoRect.translated(pos()));
    m_avi.TogglePlay(Handle(), allow);
    if (!m_avi.FullScreen())
        m_previousVideoRect = m_avi.VideoRect();
}

void CTuno32Info::ReadFullScreen() {
    // Reduced to 0 or 1 first, so a setting of 2 counts as on and does not look like a change from
    // an enabled flag.
    const int fullScreen =
        platform::GetPrivateProfileInt("Avi/Flc", "FullScreen", 0, m_frame.ConfigPath()) != 0;
    if (fullScreen == m_avi.FullScreen())
        return;
    m_avi.SetFullScreen(fullScreen);
    PlaceAvi();
    Refresh();
}

void CTuno32Info::paintEvent(QPaintEvent*) {
    // The page bits only permit drawing; which page appears depends on the text last handed to the
    // markup library.
    if (!(m_mode & (kScorePage | kLyricPage)))
        return;
    QPainter painter(this);
    painter.setPen(Qt::white);
    DrawHTML(&painter, width(), height());
}

void CTuno32Info::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        m_frame.SysMenu().ShowMenu(event->globalPosition().toPoint());
        return;
    }
    event->ignore(); // the frame takes the click as its own
}

void CTuno32Info::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    if (m_frame.isMaximized())
        m_frame.showNormal();
    else
        m_frame.showMaximized();
}
