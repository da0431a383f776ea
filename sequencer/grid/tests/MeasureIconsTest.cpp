// The measure grid in icon style, in the running program: each measure shows the picture of its
// track's kind, the drums, wave, video and lyric pictures after the programs' included.
#include "SongWindowFixture.h"

#include "grid/CMeasureView.h"

#include "common/InstrumentPictures.h"
#include "editwindow/CChildFrame.h"

#include "seqcore/CTrack.h"

namespace {

// Checks that tracks of special kinds show their own picture in the measure grid. SetUp puts a
// maker for the real grid in place before the window starts, and TearDown restores the former one
// after the window fixture is done. The test gives each of four tracks one event in measure 0,
// redraws in icon style, and then compares both the summary's icon code and the colours in the
// backing image.
class MeasureIconsTest : public SongWindowFixture {
protected:
    void SetUp() override {
        SongWindowFixture::SetUp();
        maker = InstallPaneMaker(PaneKind::MEASURE_GRID, [](QWidget* parent) -> SongPane* {
            return new CMeasureView(parent);
        });
        Start();
    }
    void TearDown() override {
        SongWindowFixture::TearDown();
        InstallPaneMaker(PaneKind::MEASURE_GRID, maker);
    }
    PaneMaker maker;
};

// Whether the picture's own colour fills part of the cell.
bool Shows(const QImage& image, const QRect& cell, QRgb colour) {
    int found = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
        for (int x = cell.left(); x <= cell.right(); ++x)
            found += image.pixel(x, y) == colour;
    }
    // A threshold of four pixels keeps a stray matching pixel or two from passing as a picture.
    return found >= 4;
}

TEST_F(MeasureIconsTest, DrumWaveVideoAndLyricTracksShowTheirPictures) {
    // The drum case depends on the message: 0x642499 is status 0x99, a note-on for channel 9
    // counted from 0, with key 0x24 = 36 and velocity 0x64 = 100. The other cases depend on the
    // event type alone, so their message is 0.
    const struct {
        const char* kind;
        BYTE type;
        DWORD msg;
        BYTE code;
        QRgb colour; // a colour of the picture's own
    } cases[] = {
        {"drums", EVT_CHANNEL, 0x642499, 128, qRgb(200, 40, 40)},
        {"wave", EVT_WAVE, 0, 129, qRgb(20, 40, 30)},
        {"video", EVT_MCI, 0, 130, qRgb(90, 150, 220)},
        {"lyrics", EVT_LYRIC, 0, 131, qRgb(255, 255, 240)},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Case i goes to track i + 1, which is also its grid row below.
        const BYTE number = BYTE(i + 1);
        ASSERT_TRUE(song->InsertTrack(number, 0, 0));
        ASSERT_TRUE(song->GetTrack(short(number))
                        ->InsertEvent(0, 0, 0, cases[i].msg, cases[i].type, 0, nullptr, 0));
    }
    auto* grid = dynamic_cast<CMeasureView*>(window->TrackWindow()->Pane(PaneKind::MEASURE_GRID));
    ASSERT_NE(grid, nullptr);
    grid->SetViewMode(CMeasureView::ICON_STYLE);
    window->GetDocument()->UpdateAllViews(nullptr, -1);
    grid->RedrawNow();
    // Shows compares whole QRgb values. RGB32 pixels read back with alpha 255, as qRgb makes them,
    // so equal colours compare equal.
    const QImage image = grid->BackingImage().convertToFormat(QImage::Format_RGB32);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].kind);
        const int row = int(i + 1);
        ASSERT_EQ(grid->Summary(row).at(0).iconCode, cases[i].code);
        EXPECT_FALSE(app->Instruments().CellOf(cases[i].code).isEmpty());
        EXPECT_TRUE(Shows(image, grid->CellRect(row, 0), cases[i].colour));
        EXPECT_FALSE(Shows(image, grid->CellRect(row, 1), cases[i].colour)) << "an empty measure";
    }
}

} // namespace
