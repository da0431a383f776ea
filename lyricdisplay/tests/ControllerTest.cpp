// The controller window and the system-menu pane: their buttons and items post to the frame,
// which switches the background kind and drives the MPEG device; the lyric-page item reaches the
// engine.

#include "DisplayFixture.h"

#include "VideoClip.h"
#include "rTuno32Ids.h"

#include "frame/CControllerButton.h"
#include "frame/CMenuBarWnd.h"
#include "frame/FrameCommands.h"
#include "panes/CTuno32Info.h"
#include "panes/CTuno32SysMenu.h"
#include "video/VideoPicture.h"

#include "platform/testing/EventLoop.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QTest>

#include <set>

namespace {

class ControllerTest : public DisplayFixture {
protected:
    void SetUp() override {
        DisplayFixture::SetUp();
        clip = scratch.File("Clip.avi");
        ASSERT_TRUE(MakeVideoClip(clip, 300)) << "gst-launch-1.0 could not make a clip";
    }

    CMenuBarWnd* OpenController() {
        platform::SendMessage(frame->Handle(), WM_COMMAND, cmd::Controller, 0);
        return frame->MenuBar().Controller();
    }
    // Clicks a controller button and lets the frame take what it posted.
    void Click(CMenuBarWnd& controller, WPARAM id) {
        CControllerButton* button = controller.Button(id);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    std::vector<bool> PlaybackEnabled(CMenuBarWnd& controller) {
        std::vector<bool> enabled;
        for (WPARAM id : {cmd::MpegStartStop, cmd::MpegSlow, cmd::MpegBackward, cmd::MpegForward,
                          cmd::MpegPause, cmd::MpegToStart, cmd::MpegToEnd})
            enabled.push_back(controller.Button(id)->isEnabled());
        return enabled;
    }
    VideoPicture* Picture() { return frame->findChild<VideoPicture*>(); }

    std::string clip;
};

const std::vector<bool> kAllOn(7, true), kAllOff(7, false);

} // namespace

TEST_F(ControllerTest, ButtonsSwitchTheKindAndDriveTheMpegDevice) {
    WriteConfig("[Mpeg]\nCheck=1\nFile=" + clip + "\n");
    MakeFrame();
    ASSERT_EQ(frame->Mpeg().IsAvailable(), 1);
    CMenuBarWnd* controller = OpenController();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->windowTitle(), "Lyric Window Controller");
    EXPECT_EQ(controller->size(), QSize(88, 164));
    // No overlay card; AVI/FLC needs the host's video mode; pictures: no playback, no settings.
    EXPECT_FALSE(controller->Button(cmd::ControllerOverlay)->isEnabled());
    EXPECT_TRUE(controller->Button(cmd::ControllerMpeg)->isEnabled());
    EXPECT_FALSE(controller->Button(cmd::ControllerAvi)->isEnabled());
    EXPECT_FALSE(controller->Button(cmd::KindSettings)->isEnabled());
    EXPECT_EQ(PlaybackEnabled(*controller), kAllOff);
    ASSERT_NE(Picture(), nullptr);
    EXPECT_FALSE(Picture()->isVisible());

    Click(*controller, cmd::ControllerMpeg);
    EXPECT_EQ(frame->BackgroundKind(), CTuno32Frame::BG_MPEG);
    EXPECT_EQ(controller->ShownKind(), CTuno32Frame::BG_MPEG);
    EXPECT_EQ(PlaybackEnabled(*controller), kAllOn);
    EXPECT_TRUE(Picture()->isVisible());
    // The video fills the frame inside its border.
    const int b = CTuno32Frame::kBorder;
    EXPECT_EQ(Picture()->geometry(), frame->rect().adjusted(b, b, -b, -b));

    // Play takes [Mpeg] File, and the button becomes Stop.
    Click(*controller, cmd::MpegStartStop);
    EXPECT_EQ(frame->Mpeg().IsPlaying(), 1);
    EXPECT_EQ(controller->Button(cmd::MpegStartStop)->text(), "Stop");
    ASSERT_TRUE(ProcessEventsUntil([&] { return Picture()->FramesShown() >= 3; }));

    Click(*controller, cmd::MpegPause);
    EXPECT_EQ(frame->Mpeg().IsPaused(), 1);
    EXPECT_EQ(controller->Button(cmd::MpegStartStop)->text(), "Play");
    Click(*controller, cmd::MpegPause);
    EXPECT_EQ(frame->Mpeg().IsPlaying(), 1);
    Click(*controller, cmd::MpegToStart);
    EXPECT_EQ(frame->Mpeg().IsPlaying(), 1);
    Click(*controller, cmd::MpegStartStop);
    EXPECT_EQ(frame->Mpeg().IsStopped(), 1);
    EXPECT_EQ(controller->Button(cmd::MpegStartStop)->text(), "Play");
    // Pause on a stopped device leaves it stopped.
    Click(*controller, cmd::MpegPause);
    EXPECT_EQ(frame->Mpeg().IsStopped(), 1);

    Click(*controller, cmd::ControllerPictures);
    EXPECT_EQ(frame->BackgroundKind(), CTuno32Frame::BG_PICTURES);
    EXPECT_EQ(PlaybackEnabled(*controller), kAllOff);
    EXPECT_FALSE(controller->Button(cmd::KindSettings)->isEnabled());
    EXPECT_FALSE(Picture()->isVisible());

    // Escape on a button closes the controller, and the holder forgets it.
    controller->Button(cmd::MpegPause)->setFocus();
    QTest::keyClick(controller->Button(cmd::MpegPause), Qt::Key_Escape);
    ASSERT_TRUE(ProcessEventsUntil([&] { return frame->MenuBar().Controller() == nullptr; }));
    frame->MenuBar().RefreshPlayButton();
}

TEST_F(ControllerTest, ButtonsShowTheirWholePicturesAndTips) {
    WriteConfig("[Mpeg]\nCheck=1\nFile=" + clip + "\n[Config]\nFixedFrame=1\n");
    MakeFrame();
    CMenuBarWnd* controller = OpenController();
    ASSERT_NE(controller, nullptr);
    const WPARAM ids[] = {cmd::ControllerOff,     cmd::ControllerPictures, cmd::KindSettings,
                          cmd::ControllerOverlay, cmd::ControllerMpeg,     cmd::ControllerAvi,
                          cmd::MpegStartStop,     cmd::MpegSlow,           cmd::MpegBackward,
                          cmd::MpegForward,       cmd::MpegPause,          cmd::MpegToStart,
                          cmd::MpegToEnd};
    Click(*controller, cmd::ControllerMpeg); // the playback buttons enabled
    std::set<QRgb> firstPixels;
    for (WPARAM id : ids) {
        CControllerButton* button = controller->Button(id);
        SCOPED_TRACE(button->text().toStdString());
        EXPECT_FALSE(button->toolTip().isEmpty());
        const CControllerButton::Face shown = button->ShownFace();
        const QImage& face = button->FaceImage(shown);
        // The picture is as large as the button: nothing of it is cut.
        ASSERT_FALSE(face.isNull());
        EXPECT_EQ(face.size(), button->size());
        const QImage drawn = button->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(drawn, face.convertToFormat(QImage::Format_ARGB32)) << "drawn as it is";
        // No picture of the bundle's grey: the desktop's button colours instead.
        const QRgb corner = face.pixel(face.width() / 2, 1);
        EXPECT_NE(corner, qRgb(192, 192, 192));
        firstPixels.insert(face.pixel(face.width() / 2, face.height() / 2));
    }
    EXPECT_GT(firstPixels.size(), 1u) << "the buttons show glyphs, not plain faces";
    // Pressed and disabled faces differ from the face at rest; Play turns into Stop.
    CControllerButton* play = controller->Button(cmd::MpegStartStop);
    EXPECT_NE(play->FaceImage(CControllerButton::kDown), play->FaceImage(CControllerButton::kUp));
    EXPECT_NE(play->FaceImage(CControllerButton::kDisabled),
              play->FaceImage(CControllerButton::kUp));
    const QImage playFace = play->FaceImage(CControllerButton::kUp);
    controller->ShowPlaying(true);
    EXPECT_NE(play->FaceImage(CControllerButton::kUp), playFace);
    EXPECT_EQ(play->toolTip(), frame->String(str::StopTip));
    // The kind indicator and the fixed-frame label are the bundle's pictures.
    const QImage window = controller->grab().toImage();
    EXPECT_EQ(window.pixel(29, 27), bundle->LoadBitmap(bitmap::IndicatorModes + 2).pixel(0, 0))
        << "MPEG indicator";
    const QImage label = bundle->LoadBitmap(bitmap::FixedFrame);
    int same = 0;
    for (int y = 0; y < label.height(); ++y)
        for (int x = 0; x < label.width(); ++x)
            same += window.pixel(11 + x, 139 + y) == label.pixel(x, y);
    EXPECT_GT(same, 20) << "the fixed-frame label's letters";
}

TEST_F(ControllerTest, TheEnginesPlayAndStopDriveTheMpegBackground) {
    WriteConfig("[Mpeg]\nCheck=1\nFile=" + clip + "\n[Words]\nDisplay=2\n");
    MakeFrame();
    ASSERT_EQ(frame->BackgroundKind(), CTuno32Frame::BG_MPEG);
    StartSong("Clip", "la la\r\n");
    EXPECT_EQ(frame->Mpeg().IsPlaying(), 1);
    ASSERT_TRUE(ProcessEventsUntil([&] { return Picture()->FramesShown() >= 3; }));
    // The picture lies under the panes.
    EXPECT_EQ(frame->children().indexOf(Picture()), 0);
    Notice(LCMD_STOPPED);
    EXPECT_EQ(frame->Mpeg().IsStopped(), 1);
    frame.reset();
    EXPECT_NE(ReadConfig().find("Display=2"), std::string::npos);
}

TEST_F(ControllerTest, WithoutDevicesEveryKindStartsAsPictures) {
    for (const char* display : {"1", "2", "3", "7"}) {
        WriteConfig(std::string("[Words]\nDisplay=") + display + "\n");
        MakeFrame();
        EXPECT_EQ(frame->BackgroundKind(), CTuno32Frame::BG_PICTURES) << display;
        EXPECT_EQ(frame->findChild<VideoPicture*>(), nullptr);
        frame.reset();
    }
}

TEST_F(ControllerTest, SystemMenuItemsFollowTheFrame) {
    WriteConfig("[Mpeg]\nCheck=0\n");
    MakeFrame();
    CTuno32SysMenu& menu = frame->SysMenu();
    EXPECT_EQ(menu.geometry(), QRect(CTuno32Frame::kBorder, CTuno32Frame::kBorder, 16, 14));
    // The controller's item and the first two are not offered.
    EXPECT_EQ(menu.Action(cmd::Controller), nullptr);
    EXPECT_EQ(menu.Action(cmd::LyricDisplay), nullptr);
    menu.UpdateMenu();
    EXPECT_FALSE(menu.Action(cmd::ShowMpeg)->isEnabled());
    EXPECT_FALSE(menu.Action(cmd::ShowOverlay)->isEnabled());
    EXPECT_TRUE(menu.Action(cmd::ShowPictures)->isChecked());
    EXPECT_FALSE(menu.Action(cmd::ShowAvi)->isChecked());
    EXPECT_EQ(menu.Action(cmd::DetachPanes)->text(), frame->String(str::DetachPanes));

    // Always on top twice leaves the frame as it was.
    menu.Action(cmd::AlwaysOnTop)->trigger();
    EXPECT_TRUE(frame->windowFlags() & Qt::WindowStaysOnTopHint);
    menu.Action(cmd::AlwaysOnTop)->trigger();
    EXPECT_FALSE(frame->windowFlags() & Qt::WindowStaysOnTopHint);
    // No settings library beside the program: nothing happens.
    menu.Action(cmd::Settings)->trigger();

    // The lyric page is asked of the engine.
    menu.Action(cmd::LyricPage)->trigger();
    ASSERT_TRUE(ProcessEventsUntil([&] { return !engine.requests.empty(); }));
    EXPECT_EQ(engine.requests.back(),
              (EngineStandIn::Request{RCMD_LYRIC_PAGE, LPARAM(frame->Handle())}));

    // A right click on the words pane opens the same menu there.
    QTest::mouseClick(&Word(), Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_TRUE(menu.Menu()->isVisible());
    menu.Menu()->hide();
}

TEST_F(ControllerTest, ADoubleClickOnTheMenuButtonClosesTheDisplay) {
    MakeFrame();
    CTuno32SysMenu& menu = frame->SysMenu();
    const QPoint middle = menu.rect().center();
    QTest::mousePress(&menu, Qt::LeftButton, {}, middle);
    QTest::mouseRelease(&menu, Qt::LeftButton, {}, middle);
    EXPECT_TRUE(menu.ClickPending());
    QTest::mouseDClick(&menu, Qt::LeftButton, {}, middle);
    EXPECT_FALSE(menu.ClickPending());
    ASSERT_TRUE(ProcessEventsUntil([&] { return !frame->isVisible(); }));
    EXPECT_FALSE(menu.Menu()->isVisible());
}
