// Renders the twelve controls in a few states into controls-gallery.png in the build folder,
// for people to look at.
#include "ControlTestSupport.h"

#include "Controls/CZelAdvertise.h"
#include "Controls/CZelBtn.h"
#include "Controls/CZelCheck.h"
#include "Controls/CZelCheckBox.h"
#include "Controls/CZelDial.h"
#include "Controls/CZelLevel.h"
#include "Controls/CZelMetaBtn.h"
#include "Controls/CZelProg.h"
#include "Controls/CZelProgVol.h"
#include "Controls/CZelRegion.h"
#include "Controls/CZelSlider.h"
#include "Controls/CZelText.h"
#include "Controls/testing/ManualTimers.h"

#include <QDir>
#include <QLabel>

using namespace controls::testing;

namespace {

// Builds one page of captioned controls, puts them into fixed states and saves a grab of the page
// as a picture. Add creates a control as a child of the page and returns it, so the test can load
// its skin and set its values afterwards. Positions are plain pixel coordinates with no layout
// behind them, so a new control needs free room for itself and the 16 rows its caption takes. The
// manual clock lets the moving text advance without waiting.
class Gallery {
public:
    Gallery() { m_page.resize(660, 470); }

    // Places a new control of class Control with a caption below it.
    template <class Control>
    Control* Add(int x, int y, int w, int h, const char* caption) {
        // The page owns the control and its label; the returned pointer is valid as long as the
        // Gallery exists.
        auto* control = new Control(&m_page);
        control->setGeometry(x, y, w, h);
        auto* label = new QLabel(QString::fromLatin1(caption), &m_page);
        // Narrow controls still get 90 pixels of caption, so neighbours less than that apart can
        // overlap in their captions.
        label->setGeometry(x, y + h + 2, std::max(w, 90), 14);
        QFont font = label->font();
        // Set in pixels rather than points, so the text fits the 14-pixel label whatever the
        // screen's resolution.
        font.setPixelSize(10);
        label->setFont(font);
        return control;
    }

    QWidget m_page;
};

TEST(GalleryTest, RendersEveryControl) {
    // Declared before the gallery, so it outlives the controls that use it.
    ManualTimers timers;
    Gallery g;
    const SkinModule skin = TestBundle();

    auto* up = g.Add<CZelBtn>(10, 10, 24, 16, "button up");
    up->InitButtonValue(skin, nullptr, TRUE, "BTN_UP", "BTN_DOWN", nullptr, nullptr, TRUE);
    auto* down = g.Add<CZelBtn>(110, 10, 24, 16, "toggle down");
    down->InitButtonValue(skin, nullptr, FALSE, "BTN_UP", "BTN_DOWN", nullptr, nullptr, TRUE);
    down->SetCheckBox(TRUE);
    auto* swatch = g.Add<CZelMetaBtn>(210, 10, 30, 20, "swatch");
    // Red is the low byte: 0x3080F0 is red F0, green 80 and blue 30, an orange.
    swatch->SetBkColor(0x3080F0, TRUE);
    auto* plain = g.Add<CZelMetaBtn>(310, 10, 30, 20, "swatch, no frame");
    plain->SetFrame(FALSE, TRUE);
    plain->SetBkColor(0x20C020, TRUE);
    const short states[] = {0, 1, -1};
    const char* const checkNames[] = {"check off", "check on", "check disabled"};
    for (int i = 0; i < 3; ++i) {
        auto* check = g.Add<CZelCheck>(410 + 80 * i, 10, 14, 14, checkNames[i]);
        check->SetCheck(states[i]);
    }
    const char* const boxNames[] = {"box off", "box on", "box disabled"};
    for (int i = 0; i < 3; ++i) {
        auto* box = g.Add<CZelCheckBox>(10 + 100 * i, 60, 16, 16, boxNames[i]);
        box->SetCheckBoxImage(skin, nullptr, "CHK_ON", "CHK_OFF", "CHK_DIS", nullptr);
        // The first flag checks the box and the second disables it, so i = 0, 1 and 2 give off, on
        // and disabled, in the order of the captions.
        box->InitCheckBox(i == 1, i == 2, 0, QString());
    }
    const int dialValues[] = {0, 50, 100};
    for (int i = 0; i < 3; ++i) {
        auto* dial = g.Add<CZelDial>(310 + 100 * i, 50, 41, 41, "knob 0 / 50 / 100");
        // The skin comes first because it brings the range that the value is measured in.
        dial->LoadResources(skin, 210);
        dial->SetDialValue(dialValues[i]);
    }

    auto* drawn = g.Add<CZelSlider>(10, 120, 150, 24, "slider, drawn");
    drawn->InitSliderValue(0, 100, FALSE, 30, 0, 10, 0, 0, nullptr, 10);
    auto* upright = g.Add<CZelSlider>(180, 110, 24, 90, "vertical");
    upright->InitSliderValue(0, 100, TRUE, 30, 0, 10, 0, 0, nullptr, 10);
    static const QList<QRgb> palette{qRgb(0, 0, 0)};
    auto* pictured = g.Add<CZelSlider>(230, 120, 100, 12, "slider, images");
    pictured->InitSliderValue(0, 1000, FALSE, 0, 0, 4, 0, 0, nullptr, 10);
    pictured->m_hSkinModule = skin;
    pictured->m_nDrawMode = 1;
    pictured->SetSliderBitmap(&palette, "SLD_THUMB", nullptr, "SLD_BK");
    // The thumb is 8 pixels wide in a length of 100, so its left edge falls at 650 * 92 / 1000 =
    // 59.
    pictured->SetSliderPos(650);

    auto* prog = g.Add<CZelProg>(360, 120, 120, 16, "position bar 30%");
    // No range is set here, so the 30% in the caption rests on the range the control starts with.
    prog->SetProgPos(300);
    auto* progV = g.Add<CZelProg>(500, 110, 16, 80, "vertical, no frame");
    progV->InitProgValue(0, 1000, TRUE, 700, 0, 0, 0x00C0FF, 0x202020, QString());
    auto* vol = g.Add<CZelProgVol>(10, 230, 150, 14, "volume 60%");
    vol->InitVolumeValue(0, 100, FALSE, 60, 0, 0x00FF00, 0x404040, 0, 0);
    auto* volV = g.Add<CZelProgVol>(180, 230, 14, 90, "vertical 40%");
    volV->InitVolumeValue(0, 100, TRUE, 40, 0, 0x00FF00, 0x404040, 0, 0);

    auto* level = g.Add<CZelLevel>(240, 230, 120, 90, "level meter, 3 bands");
    level->LoadResources(skin, 260);
    // Full level on channel 0 shows all three colour bands. Channel 1 has no thresholds in this
    // skin and shows a single colour.
    level->SetLevelValue(0, 100);
    level->SetLevelValue(1, 45);
    auto* ruler = g.Add<CZelRegion>(380, 230, 90, 153, "range ruler");
    ruler->AddRegion(10, 30, FALSE);
    ruler->AddRegion(60, 60, FALSE);
    ruler->AddRegion(90, 120, FALSE);

    auto* text = g.Add<CZelText>(10, 350, 120, 20, "text display");
    text->DrawString(QStringLiteral("12:04:120"));
    auto* banner = g.Add<CZelAdvertise>(10, 400, 300, 30, "banner, scrolled");
    banner->SetAdvertiseText(QStringLiteral("Tonight: the karaoke league final"));
    banner->LoadResources(skin, 270);
    // Plays 7.5 seconds of timer time at once, so the banner is caught in mid-scroll rather than
    // at its start.
    timers.Advance(50 * 150);

    // The page is not shown; grab renders it and its children directly into a pixmap.
    const QImage image = g.m_page.grab().toImage();
    // The path climbs one level out of the binary folder, and a new run replaces the earlier
    // picture.
    const QString path =
        QDir(QStringLiteral(VELOTTA_BIN_DIR)).filePath(QStringLiteral("../controls-gallery.png"));
    // The test itself checks that the file could be written; how the controls look is left to the
    // viewer.
    EXPECT_TRUE(image.save(path)) << path.toStdString();
}

} // namespace
