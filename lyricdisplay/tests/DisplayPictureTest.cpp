// The display frame with its background pictures: the picture under the panes, a resize that
// renders it again, the palette of LCD_PALETTE and the lists re-read on LCMD_LISTS_CHANGED.

#include "DisplayFixture.h"

#include "media/CImageEngine.h"
#include "media/CMediaList.h"

#include <QImage>
#include <QPainter>

namespace {

// Each test puts files and a "config.ini" into the scratch folder, then calls MakeFrame, which
// reads them and waits until the first picture is no longer pending. From there the tests send
// records and notices to the frame and judge the result by grabbed pixels or by the counts of the
// media lists. The pictures have a single colour, so one pixel stands for the whole ground.
class DisplayPictureTest : public DisplayFixture {
protected:
    // An 8-bit BMP of one colour (index 0 of its table), written by Qt.
    std::string Picture(const char* name, QColor colour) {
        QImage image(200, 150, QImage::Format_Indexed8);
        image.setColorTable({colour.rgb()});
        image.fill(0);
        const std::string path = (scratch.Path() / name).string();
        // EXPECT and not ASSERT, since a fatal assertion can't be used in a function that returns
        // a value.
        EXPECT_TRUE(image.save(QString::fromStdString(path)));
        return path;
    }
    QRgb Ground() { return frame->grab().toImage().pixel(20, 20); }
};

TEST_F(DisplayPictureTest, TheDefaultPictureLiesUnderThePanesAndFollowsTheSize) {
    Picture("sky.bmp", Qt::darkCyan);
    WriteConfig("[Image]\nDefaultFile=sky.bmp\n");
    MakeFrame(QSize(640, 480));
    EXPECT_EQ(Ground(), QColor(Qt::darkCyan).rgb());
    frame->resize(800, 500);
    EXPECT_EQ(frame->ImageEngine().ClientSize(), QSize(800, 500));
    // The point (790, 490) lies outside the old 640 x 480 area, so its colour shows that the
    // picture was rendered for the new size.
    EXPECT_EQ(frame->grab().toImage().pixel(790, 490), QColor(Qt::darkCyan).rgb());
}

TEST_F(DisplayPictureTest, ThePaletteRecordRecoloursThePictureUntilVideoEnds) {
    Picture("sky.bmp", Qt::darkCyan);
    WriteConfig("[Image]\nDefaultFile=sky.bmp\n");
    MakeFrame();
    // The length 4 is given because the record ends in a zero byte, which a plain C string would
    // lose. Its one entry replaces index 0, the index of every pixel here: C8 10 20 becomes the
    // ground's red, green and blue.
    Send(LCD_PALETTE, std::string("\xC8\x10\x20\x00", 4));
    EXPECT_EQ(Ground(), qRgb(0xC8, 0x10, 0x20));
    Notice(LCMD_VIDEO_OFF);
    frame->ImageEngine().RerenderImage();
    EXPECT_EQ(Ground(), QColor(Qt::darkCyan).rgb());
}

TEST_F(DisplayPictureTest, ListsAreReadAgainWhenTheSettingsSayTheyChanged) {
    const std::filesystem::path pics = scratch.Path() / "pics";
    std::filesystem::create_directories(pics);
    WriteConfig("[Image]\nCount=1\nDir1=" + pics.string() + "\n");
    MakeFrame();
    EXPECT_EQ(frame->GetMediaList(MEDIA_PICTURES)->Total(), 0);
    EXPECT_EQ(frame->ImageEngine().HasPictures(), 0);
    // One byte is no picture, yet both files count below: listing them doesn't depend on decoding
    // them.
    ScratchFolder::WriteText((pics / "a.gif").string(), "x");
    ScratchFolder::WriteText((pics / "b.pcx").string(), "x");
    Notice(LCMD_LISTS_CHANGED, LYRIC_LIST_AVI); // not the pictures
    EXPECT_EQ(frame->GetMediaList(MEDIA_PICTURES)->Total(), 0);
    Notice(LCMD_LISTS_CHANGED, LYRIC_LIST_PICTURES);
    EXPECT_EQ(frame->GetMediaList(MEDIA_PICTURES)->Total(), 2);
    EXPECT_EQ(frame->ImageEngine().HasPictures(), 2);
    EXPECT_EQ(frame->GetMediaList(MEDIA_MPEG), nullptr);
}

TEST_F(DisplayPictureTest, BuildRebuildsEveryListAtStartAndIsThenDropped) {
    const std::filesystem::path pics = scratch.Path() / "pics";
    std::filesystem::create_directories(pics);
    ScratchFolder::WriteText((pics / "new.bmp").string(), "x");
    // A list of the same count but an old name: only "Build" makes it new.
    ScratchFolder::WriteText(
        (scratch.Path() / "iList001.dat").string(),
        MediaListFile::Encode(MEDIA_PICTURES, std::vector<std::string>{"old.bmp"}));
    WriteConfig("[Image]\nCount=1\nDir1=" + pics.string() + "\nFile1=iList001.dat\nBuild=1\n");
    MakeFrame();
    EXPECT_EQ(frame->GetMediaList(MEDIA_PICTURES)->Folders().at(0).entries,
              std::vector<std::string>{"new.bmp"});
    // The key is gone from the settings file, so a later start doesn't find it there.
    EXPECT_EQ(ReadConfig().find("Build"), std::string::npos);
}

} // namespace
