// The background image engine: what it shows at start, how it places pictures, its slots and
// worker, pictures decoded on the worker, and how it gives up on pictures that fail.

#include "HeldPictures.h"
#include "ScratchFolder.h"

#include "media/CImageEngine.h"
#include "media/CMediaList.h"

#include "platform/Profile.h"
#include "platform/testing/FakeClock.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Runs the image engine against a scratch folder, an ini file, a fake clock and a counter of
// posted notices, and judges it mostly by pixels it paints. A test writes its pictures and
// settings first and builds the engine last, since the setup takes the list and paths as they are
// then. Shows may end as pending, so the helpers wait for the worker and ask again until there is
// an outcome. The engine holds pointers into the fixture and must not outlive it; tests keep it as
// a local for that reason.
class ImageEngineTest : public ::testing::Test {
protected:
    void SetUp() override { config = folder.Path() / "config.ini"; }

    // A picture of one colour (a quarter of it, top left, in a second colour).
    std::string Picture(const std::string& name, QSize size, QColor colour,
                        QColor corner = Qt::black, QImage::Format format = QImage::Format_RGB32) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        // The temporary painter is gone at the end of this statement, so the image is complete
        // before it is saved. Painting is done in RGB32 because QPainter cannot paint on an
        // indexed image; the conversion to the wanted format comes after.
        QPainter(&image).fillRect(QRect(QPoint(0, 0), size / 2), corner);
        const std::string path = (folder.Path() / name).string();
        EXPECT_TRUE(image.convertToFormat(format).save(QString::fromStdString(path)));
        return path;
    }
    // A file of the tests' held picture format.
    std::string HeldPicture(const std::string& name) {
        const std::string path = (folder.Path() / name).string();
        // The mark alone makes the file a held picture; the spaces are only filler behind it.
        ScratchFolder::WriteText(path, std::string(heldpictures::kMark) + std::string(200, ' '));
        return path;
    }
    void Set(const char* section, const char* key, const std::string& value) {
        platform::WritePrivateProfileString(section, key, value.c_str(), config);
    }
    // A picture list of the files in folder "pics".
    CMediaList& List(const std::vector<std::string>& files) {
        // Moves the files, so a path returned by Picture no longer exists afterwards. Call it
        // before Engine(), which passes on whatever list there is, or null when there is none.
        std::filesystem::create_directories(folder.Path() / "pics");
        for (const std::string& file : files)
            std::filesystem::rename(folder.Path() / file, folder.Path() / "pics" / file);
        Set("Image", "Count", "1");
        Set("Image", "Dir1", (folder.Path() / "pics").string());
        list = std::make_unique<CMediaList>(MEDIA_PICTURES, config, clock);
        list->ReadFolders();
        return *list;
    }
    std::unique_ptr<CImageEngine> Engine(bool async = false) {
        ImageEngineSetup setup;
        setup.configPath = config;
        setup.programFolder = folder.Path();
        setup.clock = &clock;
        setup.imageList = list.get();
        setup.pictureFolder = (folder.Path() / "pics").string();
        setup.asyncLoading = async;
        // Adds up the WPARAM of the notices, not the number of calls. The counter is atomic so
        // that a notice may arrive on another thread while the test reads it.
        setup.postLoadImage = [this](WPARAM wParam, LPARAM) { posts += int(wParam); };
        return std::make_unique<CImageEngine>(setup);
    }
    // What the frame does with the worker's notice of a pending show: asks again until the show
    // has its outcome.
    static int Outcome(CImageEngine& engine, int shown) {
        while (shown == CImageEngine::kPending) {
            engine.WaitForWorker();
            shown = engine.ShowNextImage(true);
        }
        return shown;
    }
    // Start, with the show of the first picture taken to its end.
    static int StartShown(CImageEngine& engine, QSize client) {
        const int started = engine.Start(client);
        if (engine.ShowPending())
            Outcome(engine, CImageEngine::kPending);
        return started;
    }
    static QImage Shown(const CImageEngine& engine, QSize size) {
        QImage out(size, QImage::Format_RGB32);
        // No test picture uses magenta, so a spot the engine left unpainted cannot pass for one of
        // their colours.
        out.fill(Qt::magenta);
        QPainter painter(&out);
        engine.Paint(painter, out.rect());
        return out;
    }

    ScratchFolder folder;
    std::filesystem::path config;
    platform::testing::FakeClock clock{2};
    std::unique_ptr<CMediaList> list;
    std::atomic<int> posts{0};
};

TEST_F(ImageEngineTest, TheDefaultFileIsStretchedOverTheWindow) {
    // Stretched from 40x30 to 400x300 the blue quarter covers 200x150, so (10, 10) is blue and
    // (390, 290) is red.
    Picture("default.png", QSize(40, 30), Qt::red, Qt::blue);
    Set("Image", "DefaultFile", "default.png");
    auto engine = Engine();
    EXPECT_EQ(StartShown(*engine, QSize(400, 300)), 0);
    EXPECT_TRUE(engine->HasShownPicture());
    const QImage shown = Shown(*engine, QSize(400, 300));
    EXPECT_EQ(shown.pixel(10, 10), QColor(Qt::blue).rgb());
    EXPECT_EQ(shown.pixel(390, 290), QColor(Qt::red).rgb());
    EXPECT_EQ(engine->DefaultPath(), (folder.Path() / "default.png").string());
}

TEST_F(ImageEngineTest, SmallOwnPicturesAreTiledAtTheirSizeWhateverTheSettings) {
    // The blue corner is 50 wide (99 / 2, rounded). Tiled, x = 159 is column 60 of the second
    // copy, past the corner; stretched to 400 the corner reaches about x = 200.
    Picture("small.bmp", QSize(99, 300), Qt::green, Qt::blue);
    Picture("small.png", QSize(99, 300), Qt::green, Qt::blue);
    for (const char* name : {"small.bmp", "small.png"}) {
        Set("Image", "DefaultFile", name);
        auto engine = Engine();
        StartShown(*engine, QSize(400, 300));
        const QImage shown = Shown(*engine, QSize(400, 300));
        const bool own = std::string(name) == "small.bmp";
        // Tiled at natural size x = 159 lies in the second copy's green; stretched, in blue.
        EXPECT_EQ(shown.pixel(159, 10), QColor(own ? Qt::green : Qt::blue).rgb()) << name;
        EXPECT_EQ(shown.pixel(10, 10), QColor(Qt::blue).rgb()) << name;
    }
}

TEST_F(ImageEngineTest, RandomModesAreChosenPerRenderForOwnPicturesAndPerLoadForOthers) {
    // The corner is 75 wide. Tiled, x = 160 is column 10 of the second copy, so blue. Centred in
    // 400x300 the picture covers y = 75 to 224, so y = 10 lies above it.
    Picture("p.bmp", QSize(150, 150), Qt::green, Qt::blue);
    Picture("p.png", QSize(150, 150), Qt::green, Qt::blue);
    Set("Image", "Type", "2");
    Set("Image", "IsFix", "1");
    for (const char* name : {"p.bmp", "p.png"}) {
        Set("Image", "DefaultFile", name);
        auto engine = Engine();
        StartShown(*engine, QSize(400, 300)); // an even clock: tiled
        EXPECT_EQ(Shown(*engine, QSize(400, 300)).pixel(160, 10), QColor(Qt::blue).rgb()) << name;
        clock.Advance(1); // odd: one picture, centred
        engine->RerenderImage();
        const bool own = std::string(name) == "p.bmp";
        // The own picture chooses again on the new render and loses the blue; the other keeps the
        // tiling chosen when it was loaded.
        EXPECT_EQ(Shown(*engine, QSize(400, 300)).pixel(160, 10) == QColor(Qt::blue).rgb(), !own)
            << name;
        // Makes the clock even again, so the second file starts from the same state as the first.
        clock.Advance(1);
    }
}

TEST_F(ImageEngineTest, FixedPicturesAreCentredOnTheTile) {
    // Centred in 400x300 the picture covers x = 100 to 299 and y = 100 to 199: (200, 150) is
    // inside, (50, 50) outside. Both colours are yellow, so its corner cannot upset the check.
    Picture("mid.bmp", QSize(200, 100), Qt::yellow, Qt::yellow, QImage::Format_Indexed8);
    Set("Image", "IsFix", "1");
    Set("Image", "DefaultFile", "mid.bmp");
    auto engine = Engine();
    StartShown(*engine, QSize(400, 300));
    ASSERT_TRUE(engine->HasShownPicture()) << engine->LastError().toStdString();
    const QImage shown = Shown(*engine, QSize(400, 300));
    EXPECT_EQ(shown.pixel(200, 150), QColor(Qt::yellow).rgb());
    EXPECT_NE(shown.pixel(50, 50), QColor(Qt::yellow).rgb());
}

TEST_F(ImageEngineTest, AListOfMissingFilesLeavesOnlyTheTile) {
    Picture("a.bmp", QSize(120, 120), Qt::red);
    CMediaList& pictures = List({"a.bmp"});
    // Removed only after the list has read the folder, so the list still counts one file that can
    // no longer be opened.
    std::filesystem::remove(folder.Path() / "pics/a.bmp");
    ASSERT_EQ(pictures.Total(), 1);
    auto engine = Engine();
    StartShown(*engine, QSize(200, 200));
    EXPECT_EQ(engine->HasPictures(), 0);
    EXPECT_FALSE(engine->HasShownPicture());
}

TEST_F(ImageEngineTest, WithoutASpecialFolderTheListIsUsed) {
    Picture("b.bmp", QSize(120, 120), Qt::cyan);
    List({"b.bmp"});
    Set("Options", "ImageMode", "1");
    auto engine = Engine();
    StartShown(*engine, QSize(200, 200));
    ASSERT_TRUE(engine->HasShownPicture());
    // Stretched from 120 to 200, pixel 150 comes from column 90, clear of the black corner that
    // ends at 60.
    EXPECT_EQ(Shown(*engine, QSize(200, 200)).pixel(150, 150), QColor(Qt::cyan).rgb());
}

TEST_F(ImageEngineTest, TheWorkerPreparesTheNextPictureAndTheSwapShowsIt) {
    Picture("a.bmp", QSize(120, 120), Qt::red);
    Picture("b.bmp", QSize(120, 120), Qt::cyan);
    List({"a.bmp", "b.bmp"});
    auto engine = Engine(true);
    EXPECT_EQ(StartShown(*engine, QSize(200, 200)), 1);
    const QRgb first = Shown(*engine, QSize(200, 200)).pixel(150, 150);
    // As the frame does once the first picture shows.
    engine->PickNextFile();
    engine->LoadNextAsync(true);
    // The first show may have posted notices of its own, so only the difference from here on is
    // checked.
    const int before = posts.load();
    engine->PostWhenDone(7);
    engine->WaitForWorker();
    EXPECT_EQ(posts.load() - before, 1);
    EXPECT_EQ(engine->RememberedLParam(), 7);
    ASSERT_TRUE(engine->NextReady());
    // The swap uses up the prepared picture: it becomes the shown one, and nothing is ready until
    // another load.
    engine->SwapSlots();
    const QRgb second = Shown(*engine, QSize(200, 200)).pixel(150, 150);
    EXPECT_NE(first, second); // PickNextFile avoids the previous path
    EXPECT_FALSE(engine->NextReady());
}

TEST_F(ImageEngineTest, FailedLoadsStopAfterOnePassOverTheList) {
    for (const char* name : {"a.bmp", "b.gif", "c.pcx"})
        ScratchFolder::WriteText((folder.Path() / name).string(), std::string(100, 'B'));
    List({"a.bmp", "b.gif", "c.pcx"});
    auto engine = Engine();
    StartShown(*engine, QSize(200, 200));
    // Gives the pass a known count, whatever the failed show at the start left of it.
    engine->SetHasPictures(3);
    int tries = 0;
    // RetryAfterFailure must agree after the first and second failure and refuse after the third.
    // The limit of 100 ends the loop should it never refuse.
    do {
        ++tries;
        EXPECT_EQ(Outcome(*engine, engine->ShowNextImage(false)), 0);
        EXPECT_FALSE(engine->LastError().isEmpty());
    } while (engine->RetryAfterFailure() && tries < 100);
    EXPECT_EQ(tries, 3);
}

TEST_F(ImageEngineTest, PathsArePickedAndBoundedInLength) {
    auto engine = Engine();
    EXPECT_TRUE(engine->SetCurrentPath("/a/b.bmp"));
    EXPECT_FALSE(engine->SetCurrentPath(std::string(CImageEngine::kMaxPath + 1, 'x')));
    EXPECT_EQ(engine->CurrentPath(), "/a/b.bmp");
    struct Row {
        const char* path;
        bool kit;
    };
    // The extension decides, in either case of letters: gif, bmp and pcx are the engine's own. A
    // bare "gif" has no dot and so does not count as one.
    for (const Row& row : {Row{"a.GIF", false}, Row{"a.bmp", false}, Row{"x/y.Pcx", false},
                           Row{"a.jpg", true}, Row{"a.png", true}, Row{"gif", true}})
        EXPECT_EQ(CImageEngine::UsesKit(row.path), row.kit) << row.path;
}

TEST_F(ImageEngineTest, ThePaletteOverrideRecoloursOwnPicturesAndIsBounded) {
    Picture("p.bmp", QSize(120, 120), Qt::red, Qt::red, QImage::Format_Indexed8);
    Set("Image", "DefaultFile", "p.bmp");
    auto engine = Engine();
    StartShown(*engine, QSize(120, 120));
    ASSERT_TRUE(engine->HasShownPicture());
    // Four bytes an entry and 300 entries, more than the 256 an 8-bit index can reach, so the
    // surplus has to be cut off.
    std::vector<std::uint8_t> entries(4 * 300, 0);
    for (std::size_t i = 0; i < 300; ++i)
        entries[4 * i + 1] = 200; // every entry green
    engine->SetPaletteOverride(entries);
    EXPECT_EQ(Shown(*engine, QSize(120, 120)).pixel(60, 60), qRgb(0, 200, 0));
    // The test renders again after dropping the override, whereas setting it showed without that
    // step.
    engine->DropPaletteOverride();
    engine->RerenderImage();
    EXPECT_EQ(Shown(*engine, QSize(120, 120)).pixel(60, 60), QColor(Qt::red).rgb());
}

// A picture is decoded on the worker: while its decode cannot finish, the engine answers at
// once, and the picture shows when the frame asks again after the worker's notice.
TEST_F(ImageEngineTest, PicturesAreDecodedOffTheCallersThread) {
    // Named .jpg because UsesKit is true for it; bmp, gif and pcx names take the engine's own way.
    const std::string path = HeldPicture("held.jpg");
    auto engine = Engine();
    engine->SetClientSize(heldpictures::kSize);
    engine->SetCurrentPath(path);
    // Taken before the show, or the decode could pass the gate unheld. Declared after the engine,
    // it is destroyed first, so a failed ASSERT frees the worker before the engine goes.
    heldpictures::Hold hold;
    EXPECT_EQ(engine->ShowNextImage(true), CImageEngine::kPending);
    ASSERT_TRUE(hold.WaitForDecode());
    EXPECT_NE(hold.DecodingThread(), std::this_thread::get_id());
    // Asked again, and given a palette, the engine answers while the decode is held.
    EXPECT_EQ(engine->ShowNextImage(true), CImageEngine::kPending);
    // Four entries of grey. The picture still comes out green at the end, so the palette does not
    // touch it.
    engine->SetPaletteOverride(std::vector<std::uint8_t>(16, 0x40));
    EXPECT_TRUE(engine->ShowPending());
    EXPECT_FALSE(engine->HasShownPicture());
    EXPECT_EQ(posts.load(), 0);
    hold.Release();
    engine->WaitForWorker();
    EXPECT_EQ(posts.load(), 1) << "one notice for the two asks";
    EXPECT_EQ(engine->ShowNextImage(true), 1);
    EXPECT_FALSE(engine->ShowPending());
    EXPECT_EQ(Shown(*engine, heldpictures::kSize).pixel(60, 60), QColor(Qt::green).rgb());
}

// The path current when the worker's notice comes is the one shown: a newer one is decoded in
// its turn, and a picture that fails on the worker fails the show and clears the path.
TEST_F(ImageEngineTest, ThePathCurrentAtTheNoticeIsShown) {
    const std::string held = HeldPicture("held.jpg");
    const std::string red = Picture("red.bmp", QSize(120, 120), Qt::red);
    const std::string broken = (folder.Path() / "broken.gif").string();
    ScratchFolder::WriteText(broken, std::string(100, 'G'));
    auto engine = Engine();
    engine->SetClientSize(QSize(120, 120));
    {
        // The end of this block releases the held decode, by which time the red picture is the
        // current path.
        heldpictures::Hold hold;
        engine->SetCurrentPath(held);
        EXPECT_EQ(engine->ShowNextImage(true), CImageEngine::kPending);
        ASSERT_TRUE(hold.WaitForDecode());
        engine->SetCurrentPath(red);
        EXPECT_EQ(engine->ShowNextImage(true), CImageEngine::kPending);
    }
    // The held picture's end does not settle the show: the loop goes on until the red one is
    // decoded and shown.
    EXPECT_EQ(Outcome(*engine, CImageEngine::kPending), 1);
    EXPECT_EQ(Shown(*engine, QSize(120, 120)).pixel(60, 60), QColor(Qt::red).rgb());

    engine->SetCurrentPath(broken);
    EXPECT_EQ(Outcome(*engine, engine->ShowNextImage(true)), 0);
    EXPECT_TRUE(engine->CurrentPath().empty());
    EXPECT_FALSE(engine->LastError().isEmpty());
    // The failed show leaves the previous picture on the window.
    EXPECT_EQ(Shown(*engine, QSize(120, 120)).pixel(60, 60), QColor(Qt::red).rgb());
}

} // namespace
