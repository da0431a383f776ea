// The display inside another program's window (LCD_VIDEO, LCMD_VIDEO_OFF): the frame, and in
// video-embed mode the words, title and song-number panes, become windows of the host at the
// places the record gives, and are given back as they were.

#include "frame/CTuno32Frame.h"

#include "frame/HostWindow.h"
#include "panes/CTuno32Num.h"
#include "panes/CTuno32Title.h"
#include "panes/CTuno32Word.h"

#include "platform/Profile.h"

#include <QtGlobal>

namespace {

// A pane in the host: the words on black, the title and the song numbers on the button face.
void GiveGround(QWidget& pane, const QColor& ground) {
    QPalette palette = pane.palette();
    palette.setColor(QPalette::Window, ground);
    pane.setPalette(palette);
    pane.setAutoFillBackground(true);
}

} // namespace

void CTuno32Frame::EmbedInHost(const VideoEmbed& video) {
    if (m_embedded)
        return;
    m_embedded = true;
    m_videoMode = video.mode == LYRIC_VIDEO_EMBED_MODE ? video.mode : 0;
    m_clickTarget = video.notify;
    m_hostWindow = HostWindow::Find(video.host);
    if (!m_hostWindow) {
        // Today's behaviour: clicks go to the sender and the place is kept; said once.
        static bool told = false;
        if (!told)
            qWarning("Tuno32: %s", HostWindow::PlatformCanEmbed()
                                       ? "the video host's window does not exist; the display "
                                         "stays a window of its own"
                                       : "this window system cannot put the display into "
                                         "another program's window; it stays a window of its own");
        told = true;
        return;
    }
    if (isMinimized())
        showNormal();
    m_placeBeforeHost = geometry();
    if (m_videoMode == LYRIC_VIDEO_EMBED_MODE && m_detached)
        ToggleDetachedPanes(); // their places are kept for later
    m_hostWindow->Adopt(*this, video.frame);
    LayoutPanes(); // without the sizing border
    if (m_videoMode == LYRIC_VIDEO_EMBED_MODE)
        EmbedPanes(video);
}

void CTuno32Frame::EmbedPanes(const VideoEmbed& video) {
    const QColor face = palette().color(QPalette::Button);
    const std::pair<QWidget*, QRect> places[] = {
        {m_word, video.words}, {m_num, video.numbers}, {m_title, video.title}};
    for (const auto& [pane, place] : places) {
        pane->setParent(nullptr, Qt::Window | Qt::FramelessWindowHint);
        GiveGround(*pane, pane == m_word ? QColor(Qt::black) : face);
        m_hostWindow->Adopt(*pane, place);
    }
}

void CTuno32Frame::ReturnPanes() {
    for (const auto& [pane, prefix] : DetachablePanes()) {
        HostWindow::Release(*pane);
        pane->setParent(this, Qt::Widget);
        pane->setAutoFillBackground(false);
        pane->setPalette(QPalette());
    }
    LayoutPanes();
    for (const auto& [pane, prefix] : DetachablePanes())
        pane->show();
}

void CTuno32Frame::LeaveHost(bool show) {
    if (!m_embedded)
        return;
    hide();
    if (m_hostWindow) {
        if (m_videoMode == LYRIC_VIDEO_EMBED_MODE)
            ReturnPanes();
        HostWindow::Release(*this);
        m_hostWindow.reset();
        setGeometry(m_placeBeforeHost);
    }
    m_embedded = false;
    m_videoMode = 0;
    m_clickTarget = nullptr;
    LayoutPanes(); // the sizing border again
    setVisible(show);
    // [Options] ImageMode 1: back from a host, the next picture comes from "Special".
    if (platform::GetPrivateProfileInt("Options", "ImageMode", 0, m_configPath) & 1) {
        m_specialPending = true;
        if (m_imageChange)
            RunMediaCommand("@d\\Special");
    }
}
