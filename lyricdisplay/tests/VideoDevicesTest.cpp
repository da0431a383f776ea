// The display's video devices: which command strings run, and real clips played through them to
// a picture in a window (frames delivered, the device's mode, the end-of-clip notice).

#include "ScratchFolder.h"
#include "VideoClip.h"

#include "video/CAviPlayer.h"
#include "video/CMpegPlayer.h"
#include "video/COverlayDevice.h"
#include "video/VideoCommands.h"
#include "video/VideoPicture.h"

#include "platform/MessageWindow.h"
#include "platform/testing/EventLoop.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A window that video is shown in and that logs the notices it gets.
class VideoWindow final : public QWidget, public platform::MessageWindow {
public:
    // The video devices are given only a window handle. Registering the handle with this widget
    // lets them find the widget to put their picture in.
    VideoWindow() {
        resize(320, 240);
        RegisterVideoWindow(Handle(), this);
    }
    ~VideoWindow() override {
        // The handle is unregistered while the window still exists; after DestroyWindow() there
        // would be no valid handle to look up.
        UnregisterVideoWindow(Handle());
        DestroyWindow();
    }
    std::vector<WPARAM> notices;

protected:
    // Keeps the wParam of each MCI notice, which carries its result code, in order of arrival.
    // Other messages are answered with 0 and leave no trace.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM) override {
        if (message == platform::MM_MCINOTIFY)
            notices.push_back(wParam);
        return 0;
    }
};

// Returns null when the window has no picture. The tests rely on that after Close() to see that
// the device took its picture away.
VideoPicture* PictureIn(const QWidget& window) {
    return window.findChild<VideoPicture*>();
}

class VideoDevicesTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests can count on a clip of
    // 30 frames and a visible window. isVisible() on the picture can be true only while its window
    // is shown.
    void SetUp() override {
        ASSERT_FALSE(scratch.Path().empty());
        clip = scratch.File("Clip.avi");
        ASSERT_TRUE(MakeVideoClip(clip)) << "gst-launch-1.0 could not make a clip";
        window.show();
    }
    // Members are destroyed in reverse order: the window goes first, the folder with the clip
    // last.
    ScratchFolder scratch;
    std::string clip;
    VideoWindow window;
};

} // namespace

// Checks the parser alone; no device is opened. The clip is just four bytes, but the file has to
// exist for "open" to accept it, and its name has a space and capitals to test quoting and case.
TEST(VideoCommands, OnlyListedVerbsAndPhrasesRun) {
    ScratchFolder scratch;
    const std::string clip = scratch.File("My Clip.AVI");
    const std::string text = scratch.File("notes.txt");
    ScratchFolder::WriteText(clip, "RIFF");
    ScratchFolder::WriteText(text, "x");
    struct Case {
        std::string command;
        DWORD error;
    };
    // An error of 0 means the command is accepted. The refusals differ by cause: an unknown verb,
    // a missing parameter, a phrase that is not listed, or an "open" target that is of the wrong
    // kind or not there.
    const Case cases[] = {
        {"open mpegvideo style overlapped", 0},
        {"OPEN Overlay", 0},
        {"open \"" + clip + "\" alias avivideo style child parent 18446744073709551615", 0},
        {"window mpegvideo handle 12 notify", 0},
        {"window mpegvideo text \"Tuno32 video\"", 0},
        {"put mpegvideo destination", 0},
        {"put avivideo destination at 10 -20 160 120", 0},
        {"set mpegvideo time format ms", 0},
        {"set mpegvideo video key color to 128:0:128", 0},
        {"set overlay video off", 0},
        {"setaudio mpegvideo off", 0},
        {"load mpegvideo \"" + clip + "\"", 0},
        {"play mpegvideo repeat notify", 0},
        {"play mpegvideo slow 100 notify", 0},
        {"seek mpegvideo forward by 10000", 0},
        {"seek mpegvideo to end", 0},
        {"status mpegvideo mode", 0},
        {"status mpegvideo window handle", 0},
        {"info overlay product", 0},
        {"where avivideo source", 0},
        {"configure mpegvideo", 0},
        // Nothing that records, saves, captures or edits, and no other phrases.
        {"save mpegvideo " + clip, platform::MCIERR_UNRECOGNIZED_COMMAND},
        {"record mpegvideo", platform::MCIERR_UNRECOGNIZED_COMMAND},
        {"capture overlay as x.bmp", platform::MCIERR_UNRECOGNIZED_COMMAND},
        {"sysinfo all quantity", platform::MCIERR_UNRECOGNIZED_COMMAND},
        {"", platform::MCIERR_UNRECOGNIZED_COMMAND},
        {"play", platform::MCIERR_MISSING_PARAMETER},
        {"load mpegvideo", platform::MCIERR_MISSING_PARAMETER},
        {"set mpegvideo door open", platform::MCIERR_UNRECOGNIZED_KEYWORD},
        {"window mpegvideo handle me", platform::MCIERR_UNRECOGNIZED_KEYWORD},
        {"put mpegvideo destination at 1 2 3", platform::MCIERR_UNRECOGNIZED_KEYWORD},
        {"seek mpegvideo forward 10", platform::MCIERR_UNRECOGNIZED_KEYWORD},
        {"play mpegvideo slow", platform::MCIERR_UNRECOGNIZED_KEYWORD},
        // Open takes a device type or an existing clip.
        {"open \"" + text + "\"", platform::MCIERR_INVALID_DEVICE_NAME},
        {"open " + scratch.Path().string(), platform::MCIERR_INVALID_DEVICE_NAME},
        {"open /no/such/clip.avi", platform::MCIERR_FILE_NOT_FOUND},
        {"open waveaudio", platform::MCIERR_FILE_NOT_FOUND},
    };
    for (const Case& c : cases) {
        const ParsedVideoCommand parsed = ParseVideoCommand(c.command);
        EXPECT_EQ(parsed.error, c.error) << c.command;
        // A command is present exactly when the error is 0. The dereferences below depend on this,
        // as they do not check first.
        EXPECT_EQ(parsed.command.has_value(), c.error == 0) << c.command;
    }
    const VideoCommand put =
        *ParseVideoCommand("put avivideo destination at 10 -20 160 120").command;
    // The words after the device stay separate strings, numbers included, so "-20" keeps its sign
    // as text.
    EXPECT_EQ(put.words,
              (std::vector<std::string>{"destination", "at", "10", "-20", "160", "120"}));
    const VideoCommand open = *ParseVideoCommand("open \"" + clip + "\" alias AviVideo").command;
    // The path loses its quotes but keeps its capitals, while the alias "AviVideo" comes back in
    // lower case.
    EXPECT_EQ(open.device, clip);
    EXPECT_EQ(open.After("alias"), "avivideo");
    const VideoCommand window =
        *ParseVideoCommand("window mpegvideo handle 18446744073709551615").command;
    // 18446744073709551615 is 2^64 - 1, the largest 64-bit value, so a handle with every bit set
    // must survive parsing without overflow or a sign error.
    EXPECT_EQ(window.WindowAfter("handle"), reinterpret_cast<HWND>(~std::uintptr_t(0)));
}

TEST(VideoCommands, TheOverlayCardIsNoDeviceAndMpegIsServed) {
    COverlayDevice overlay;
    // The parser accepts this kind of command, so the error comes from running it: there is no
    // driver behind the overlay device.
    EXPECT_EQ(VideoSendString("open overlay style overlapped"),
              platform::MCIERR_CANNOT_LOAD_DRIVER);
    EXPECT_EQ(overlay.Probe(), 0);
    EXPECT_EQ(overlay.IsAvailable(), 0);
    EXPECT_EQ(overlay.NeedsSettingsDialog(), 1);

    CMpegPlayer mpeg;
    EXPECT_EQ(mpeg.Probe(), 1);
    EXPECT_EQ(mpeg.IsAvailable(), 1);
    // The probe closed the device again; commands to it find nothing open.
    EXPECT_EQ(VideoSendString("status mpegvideo mode"), platform::MCIERR_INVALID_DEVICE_NAME);
}

TEST_F(VideoDevicesTest, MpegPlaysAClipIntoTheWindow) {
    CMpegPlayer mpeg;
    // CMpegPlayer's calls return 1 for success and 0 for failure, unlike CAviPlayer::Open() below,
    // which returns an error code.
    ASSERT_EQ(mpeg.Open(window.Handle(), "Tuno32"), 1);
    EXPECT_EQ(mpeg.SetAudio(false), 1);
    // The picture becomes a child of the window on Open() and is gone after Close(), so this
    // pointer is not used past that point.
    VideoPicture* picture = PictureIn(window);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->geometry(), window.rect());
    // Nothing loaded: nothing to play, and the device counts as stopped.
    EXPECT_EQ(mpeg.Play(), 0);
    EXPECT_EQ(mpeg.IsStopped(), 1);
    // A failed load leaves the device open, and the next Load() with a real clip works on it.
    EXPECT_EQ(mpeg.Load(scratch.File("missing.avi")), 0);
    EXPECT_EQ(mpeg.IsLoaded(), 0);

    ASSERT_EQ(mpeg.Load(clip), 1);
    ASSERT_EQ(mpeg.Play(), 1);
    EXPECT_EQ(mpeg.IsPlaying(), 1);
    // Frames arrive while events are processed, so a successful Play() alone does not mean that
    // anything has been shown.
    ASSERT_TRUE(ProcessEventsUntil([&] { return picture->FramesShown() >= 3; }));
    // The frame keeps the clip's own 160 by 120, although the picture widget fills the 320 by 240
    // window.
    EXPECT_EQ(picture->Frame().size(), QSize(160, 120));

    EXPECT_EQ(mpeg.Pause(), 1);
    EXPECT_EQ(mpeg.IsPaused(), 1);
    EXPECT_EQ(mpeg.Resume(), 1);
    EXPECT_EQ(mpeg.IsPlaying(), 1);
    EXPECT_EQ(mpeg.Stop(), 1);
    EXPECT_EQ(mpeg.IsStopped(), 1);
    EXPECT_EQ(mpeg.SeekBackward(10000), 1);
    // PlaySlow() starts the stopped device by itself, with no Play() before it.
    EXPECT_EQ(mpeg.PlaySlow(100), 1);
    EXPECT_EQ(mpeg.IsPlaying(), 1);
    EXPECT_EQ(mpeg.Configure(), 0); // no settings of its own

    // Video off hides the picture; a bigger window gets a bigger picture.
    EXPECT_EQ(mpeg.VideoOff(), 1);
    EXPECT_FALSE(picture->isVisible());
    EXPECT_EQ(mpeg.VideoOn(), 1);
    EXPECT_TRUE(picture->isVisible());
    window.resize(400, 300);
    // No events are processed between the resize and this check, so the picture has to follow the
    // window within the resize itself.
    EXPECT_EQ(picture->geometry(), window.rect());

    EXPECT_EQ(mpeg.Close(), 1);
    EXPECT_EQ(PictureIn(window), nullptr);
    EXPECT_EQ(mpeg.IsPlaying(), 0);
}

TEST_F(VideoDevicesTest, AClipPlayedOnceTellsItsWindowAtTheEnd) {
    CAviPlayer avi;
    // Here 0 means success and anything else is an MCI error. After the failed open the same
    // object can be opened again with a real clip.
    EXPECT_EQ(avi.Open(window.Handle(), scratch.File("none.avi")), platform::MCIERR_FILE_NOT_FOUND);
    EXPECT_EQ(avi.IsOpen(), 0);
    ASSERT_EQ(avi.Open(window.Handle(), clip), 0u);
    VideoPicture* picture = PictureIn(window);
    ASSERT_NE(picture, nullptr);
    // The second argument is the state wanted, not a flip: 1 starts the clip and 0, further down,
    // stops it.
    avi.TogglePlay(window.Handle(), 1);
    EXPECT_EQ(avi.IsPlaying(), 1);
    ASSERT_TRUE(ProcessEventsUntil([&] { return !window.notices.empty(); }, 20000));
    // Comparing the whole list also fails on a second notice or on one with another result code.
    EXPECT_EQ(window.notices, (std::vector<WPARAM>{platform::MCI_NOTIFY_SUCCESSFUL}));
    // Ten of the clip's 30 frames are enough, so frames skipped on a slow machine do not fail the
    // test.
    EXPECT_GE(picture->FramesShown(), 10);

    // Placed again once its size is known: the clip's own size, centred.
    avi.Place(window.Handle());
    // In the 320 by 240 window the clip's left edge is (320 - 160) / 2 = 80 and its top is (240 -
    // 120) / 2 = 60.
    EXPECT_EQ(avi.VideoRect(), QRect(80, 60, 160, 120));
    EXPECT_EQ(picture->geometry(), avi.VideoRect());
    avi.SetFullScreen(1);
    // Place() is called again after the flag is set; the picture then fills the window instead of
    // keeping the clip's size.
    avi.Place(window.Handle());
    EXPECT_EQ(picture->geometry(), window.rect());
    // A null window hides the picture without closing the device; the picture leaves the window
    // only with Close().
    avi.Place(nullptr);
    EXPECT_FALSE(picture->isVisible());

    avi.TogglePlay(window.Handle(), 0);
    EXPECT_EQ(avi.IsPlaying(), 0);
    avi.Close();
    EXPECT_EQ(PictureIn(window), nullptr);
}
