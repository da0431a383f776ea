// The frame's background media: requests of songs, files dropped or chosen, picture changes
// that go on with the next picture, and the worker's pick from a folder.

#include "DisplayFixture.h"

#include "frame/FrameCommands.h"
#include "frame/MediaRequest.h"
#include "media/CImageEngine.h"
#include "media/CMediaList.h"
#include "panes/CTuno32Info.h"

#include "platform/testing/EventLoop.h"
#include "platform/testing/ScriptedServices.h"

#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <sys/stat.h>

TEST(MediaRequest, PrefixAndBackgroundKindChooseTheTarget) {
    struct Case {
        std::string text;
        int kind;
        MediaTarget target;
        bool showAtOnce;
        bool next;
        std::string name;
    };
    const Case cases[] = {
        {"sky.bmp", 0, MediaTarget::Pictures, false, false, "sky.bmp"},
        {"@d\\Special", 0, MediaTarget::Pictures, true, false, "\\Special"},
        {"@Dnight", 1, MediaTarget::Pictures, true, false, "night"},
        {"@xsea.gif", 0, MediaTarget::Pictures, false, false, "sea.gif"},
        {"@aclip.avi", 0, MediaTarget::Avi, false, false, "clip.avi"},
        {"@A", 0, MediaTarget::Avi, false, true, ""},
        {"@a", 2, MediaTarget::Mpeg, false, true, ""},
        {"@Mclip.mpg", 0, MediaTarget::Mpeg, false, false, "clip.mpg"},
        {"sky.bmp", 3, MediaTarget::Avi, false, false, "sky.bmp"},
        {"@dsky.bmp", 2, MediaTarget::Mpeg, true, false, "sky.bmp"},
        {"ab", 0, MediaTarget::Pictures, false, true, ""},
        {"", 0, MediaTarget::Pictures, false, true, ""},
        {std::string("sea\0junk", 8), 0, MediaTarget::Pictures, false, false, "sea"},
    };
    for (const Case& c : cases) {
        const MediaRequest request = ParseMediaRequest(c.text, c.kind);
        EXPECT_EQ(request.target, c.target) << c.text << " kind " << c.kind;
        EXPECT_EQ(request.showAtOnce, c.showAtOnce) << c.text;
        EXPECT_EQ(request.next, c.next) << c.text;
        EXPECT_EQ(request.name, c.name) << c.text;
    }
}

namespace {

class FrameMediaTest : public DisplayFixture {
protected:
    // An 8-bit BMP of one colour.
    static void Picture(const std::filesystem::path& path, QColor colour) {
        QImage image(64, 48, QImage::Format_Indexed8);
        image.setColorTable({colour.rgb()});
        image.fill(0);
        ASSERT_TRUE(image.save(QString::fromStdString(path.string())));
    }
    // A picture folder (the list's folder and [Image] Default) with pictures of the colours.
    void PictureFolder(std::initializer_list<std::pair<const char*, QColor>> pictures,
                       const std::string& more = {}) {
        pics = scratch.Path() / "pics";
        std::filesystem::create_directories(pics);
        for (const auto& [name, colour] : pictures)
            Picture(pics / name, colour);
        WriteConfig("[Image]\nCount=1\nDir1=" + pics.string() + "\nDefault=" + pics.string() +
                    "\n" + more);
    }
    QRgb Ground() { return frame->grab().toImage().pixel(30, 30); }
    std::string Current() { return frame->ImageEngine().CurrentPath(); }
    // Runs the event loop until the picture change has ended.
    bool Settled() {
        return ProcessEventsUntil([&] {
            QCoreApplication::processEvents();
            return !frame->PictureBusy();
        });
    }

    std::filesystem::path pics;
};

} // namespace

TEST_F(FrameMediaTest, ARequestNamingAPictureShowsIt) {
    PictureFolder({{"red.bmp", Qt::red}, {"blue.bmp", Qt::blue}});
    MakeFrame();
    Send(LCD_TEXT_EVENT, "BLUE.BMP");
    ASSERT_TRUE(ProcessEventsUntil([&] { return Ground() == QColor(Qt::blue).rgb(); }));
    EXPECT_EQ(Current(), (pics / "blue.bmp").string());
    Send(LCD_TEXT_EVENT, "@d\\red.bmp");
    ASSERT_TRUE(ProcessEventsUntil([&] { return Ground() == QColor(Qt::red).rgb(); }));
    // With [Image] Change 0 songs do not change the picture.
    frame.reset();
    PictureFolder({{"red.bmp", Qt::red}, {"blue.bmp", Qt::blue}}, "Change=0\n");
    MakeFrame();
    const std::string shown = Current();
    const QRgb ground = Ground();
    Send(LCD_TEXT_EVENT, "red.bmp");
    Send(LCD_TEXT_EVENT, "blue.bmp");
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(Current(), shown);
    EXPECT_EQ(Ground(), ground);
}

TEST_F(FrameMediaTest, AFolderRequestPicksOnAWorkerAndShowsThePick) {
    PictureFolder({{"red.bmp", Qt::red}});
    std::filesystem::create_directories(pics / "Night");
    Picture(pics / "Night" / "dark.bmp", Qt::darkBlue);
    MakeFrame();
    Send(LCD_TEXT_EVENT, "\\Night");
    ASSERT_TRUE(ProcessEventsUntil([&] { return Ground() == QColor(Qt::darkBlue).rgb(); }));
    ASSERT_TRUE(Settled());
    EXPECT_EQ(Current(), (pics / "Night" / "dark.bmp").string());
}

TEST_F(FrameMediaTest, RequestsThatFindNothingGoOnWithTheList) {
    PictureFolder({{"red.bmp", Qt::red}});
    MakeFrame();
    frame->ImageEngine().SetCurrentPath({});
    // No "Special" sub-folder: the worker finds nothing, and the list's next picture shows.
    Send(LCD_TEXT_EVENT, "@d\\Special");
    ASSERT_TRUE(Settled());
    ASSERT_TRUE(ProcessEventsUntil([&] { return Ground() == QColor(Qt::red).rgb(); }));
    // A name that would leave the picture folder is no picture of it.
    Send(LCD_TEXT_EVENT, "\\..\\..\\etc\\passwd.bmp");
    ASSERT_TRUE(Settled());
    EXPECT_EQ(Current(), (pics / "red.bmp").string());
}

TEST_F(FrameMediaTest, WithoutAPictureFolderARelativeNameShowsTheNextPicture) {
    Picture(scratch.Path() / "red.bmp", Qt::red);
    std::filesystem::create_directories(scratch.Path() / "list");
    Picture(scratch.Path() / "list" / "green.bmp", Qt::green);
    WriteConfig("[Image]\nCount=1\nDir1=" + (scratch.Path() / "list").string() +
                "\nDefaultFile=red.bmp\n");
    MakeFrame();
    EXPECT_EQ(Ground(), QColor(Qt::red).rgb());
    Send(LCD_TEXT_EVENT, "\\green.bmp");
    ASSERT_TRUE(ProcessEventsUntil([&] { return Ground() == QColor(Qt::green).rgb(); }));
}

TEST_F(FrameMediaTest, FailedLoadsStopAfterOnePassOverTheList) {
    PictureFolder({});
    for (const char* name : {"a.bmp", "b.bmp", "c.bmp"})
        ScratchFolder::WriteText((pics / name).string(), "not a picture");
    MakeFrame();
    platform::PostMessage(frame->Handle(), WMU_LOAD_IMAGE, 0, 0);
    ASSERT_TRUE(ProcessEventsUntil([&] { return !frame->PictureLoadPending(); }));
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_FALSE(frame->ImageEngine().HasShownPicture());
}

TEST_F(FrameMediaTest, PictureMessagesWaitForPictures) {
    PictureFolder({{"red.bmp", Qt::red}, {"blue.bmp", Qt::blue}});
    MakeFrame();
    const QRgb shown = Ground();
    const bool red = shown == QColor(Qt::red).rgb();
    frame->SetBackgroundKind(CTuno32Frame::BG_OVERLAY);
    frame->ImageEngine().SetCurrentPath((pics / (red ? "blue.bmp" : "red.bmp")).string());
    platform::SendMessage(frame->Handle(), WMU_LOAD_IMAGE, 0, 1);
    frame->SetBackgroundKind(CTuno32Frame::BG_PICTURES);
    EXPECT_FALSE(frame->ImageEngine().ShowPending()) << "another background kind loads nothing";
    EXPECT_EQ(Ground(), shown) << "another background kind changes nothing";
    platform::SendMessage(frame->Handle(), WMU_LOAD_IMAGE, 0, 1);
    const QRgb other = QColor(red ? Qt::blue : Qt::red).rgb();
    EXPECT_TRUE(ProcessEventsUntil([&] { return Ground() == other; }));
}

TEST_F(FrameMediaTest, DroppedFilesOpenByTheirType) {
    PictureFolder({{"red.bmp", Qt::red}});
    Picture(scratch.Path() / "Sky.BMP", Qt::cyan);
    MakeFrame();
    const auto drop = [&](const std::filesystem::path& path) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path.string()))});
        QDropEvent event(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, {});
        // Straight to the frame: without a drag under way the application drops the event.
        static_cast<QObject*>(frame.get())->event(&event);
    };
    drop(scratch.Path() / "Sky.BMP");
    EXPECT_TRUE(ProcessEventsUntil([&] { return Ground() == QColor(Qt::cyan).rgb(); }));

    // A song goes to the engine with its path and NUL.
    const std::filesystem::path song = scratch.Path() / "Song.MID";
    drop(song);
    ASSERT_EQ(engine.message.records.size(), 1u);
    EXPECT_EQ(engine.message.records[0].first, LCD_OPEN_SONG);
    EXPECT_EQ(engine.message.records[0].second, song.string() + '\0');

    // A page shows in the info pane as if the engine had sent it.
    ScratchFolder::WriteText((scratch.Path() / "page.HTM").string(), "<BODY>Hello");
    drop(scratch.Path() / "page.HTM");
    EXPECT_EQ(frame->MarkupText(), "<BODY>Hello");
    EXPECT_EQ(frame->Info().Mode(), CTuno32Info::kLyricPage);

    // A clip outside video mode without the outside controller: a warning, nothing else.
    platform::testing::ScriptedMessageBoxes boxes;
    drop(scratch.Path() / "clip.avi");
    ASSERT_EQ(boxes.Asked().size(), 1u);
    EXPECT_EQ(boxes.Asked()[0].textId, 267u);
    EXPECT_EQ(frame->BackgroundKind(), CTuno32Frame::BG_PICTURES);
    EXPECT_TRUE(engine.requests.empty());
    // Names without a known extension are left alone.
    drop(scratch.Path() / "notes");
    drop(scratch.Path() / "notes.txt");
    EXPECT_EQ(engine.message.records.size(), 1u);
}

namespace {

// The outside controller's window, which the display tells of every key pressed on it.
class RemoteStandIn final : public platform::MessageWindow {
public:
    explicit RemoteStandIn(HWND engineTop) : MessageWindow("MSG_REMOTE", "MESSAGE", engineTop) {}
    ~RemoteStandIn() override { DestroyWindow(); }
    std::vector<WPARAM> keys;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM) override {
        if (message == 0x0100) // WM_KEYDOWN
            keys.push_back(wParam);
        return 0;
    }
};

} // namespace

TEST_F(FrameMediaTest, F5ShowsAnotherPictureAndTellsTheController) {
    PictureFolder({{"red.bmp", Qt::red}, {"blue.bmp", Qt::blue}});
    RemoteStandIn remote(engine.top.Handle());
    MakeFrame();
    const QRgb shown = Ground();
    ASSERT_TRUE(shown == QColor(Qt::red).rgb() || shown == QColor(Qt::blue).rgb());
    // The list picks at random, avoiding the picture shown: a few presses change it.
    for (int press = 0; press < 3 && Ground() == shown; ++press) {
        QTest::keyClick(frame.get(), Qt::Key_F5);
        ASSERT_TRUE(Settled());
        ProcessEventsUntil([&] { return Ground() != shown; }, 1000);
    }
    EXPECT_NE(Ground(), shown);
    ASSERT_TRUE(ProcessEventsUntil([&] { return !remote.keys.empty(); }));
    EXPECT_EQ(remote.keys.front(), WPARAM(0x74)) << "VK_F5";
}

// A dropped page or picture that is a FIFO (or any other non-regular file) is refused before it
// is opened, so the display never waits for a writer; a regular page is still shown.
TEST_F(FrameMediaTest, DroppedFilesThatAreNoRegularFilesAreRefusedBeforeOpening) {
    MakeFrame();
    ScratchFolder::WriteText((scratch.Path() / "page.htm").string(), "<BODY>Before");
    frame->OpenFileByType((scratch.Path() / "page.htm").string());
    ASSERT_EQ(frame->MarkupText(), "<BODY>Before");
    for (const char* name : {"fifo.htm", "fifo.bmp", "fifo.jpg"})
        ASSERT_EQ(mkfifo((scratch.Path() / name).c_str(), 0600), 0) << name;
    frame->OpenFileByType((scratch.Path() / "fifo.htm").string());
    EXPECT_EQ(frame->MarkupText(), "<BODY>Before");
    for (const char* name : {"fifo.bmp", "fifo.jpg", "."}) {
        QString error;
        EXPECT_TRUE(CImageEngine::LoadPicture(scratch.Path() / name, error).image.isNull());
        EXPECT_TRUE(error.contains("not a regular file")) << name << ": " << error.toStdString();
    }
}
