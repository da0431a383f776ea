// Bitmap buttons, the colour swatch, the check mark and the bitmap check box.
#include "ControlTestSupport.h"

#include "Controls/CZelBtn.h"
#include "Controls/CZelCheck.h"
#include "Controls/CZelCheckBox.h"
#include "Controls/CZelMetaBtn.h"
#include "Controls/testing/ManualTimers.h"

#include <QLabel>

using namespace controls::testing;

namespace {

// Drives real mouse events into controls that are not shown on screen, then reads back the
// notifications they sent, their state and single pixels of a grab. Fixtures build one control
// with its test skin, and a Notices recorder connected to it collects what a gesture sends. The
// recorder accumulates, so a test either clears it between gestures or expects the whole list so
// far. Repeat ticks come from ManualTimers, whose clock moves when a test calls Advance. Pressing,
// moving and releasing are separate steps, because what counts is where the pointer is at each of
// them.
constexpr int kId = 2023;

class ButtonTest : public ::testing::Test {
protected:
    // The size matters to the tests: x 5 lies within the 24-pixel width and x 40 beyond it, and
    // the image pixels read later assume 24 x 16. The TRUE after the null palette makes a push
    // button; the toggle test passes FALSE there.
    ButtonTest() {
        button.setProperty("ctrlId", kId);
        button.resize(24, 16);
        button.InitButtonValue(TestBundle(), nullptr, TRUE, "BTN_UP", "BTN_DOWN", nullptr, nullptr,
                               FALSE);
    }
    const QPoint inside{5, 5};
    const QPoint outside{40, 5};
    // Declared before the button, so the manual clock is in place when the button is built and is
    // destroyed after it.
    ManualTimers timers;
    CZelBtn button;
    // Must follow button, since its initializer connects to it.
    Notices notices{button};
};

TEST_F(ButtonTest, PushFiresOnceOnAReleaseInside) {
    Click(&button, inside);
    EXPECT_EQ(notices.All(), (std::vector<Notice>{{kId, ZN_PUSHED, 0}}));

    notices.Clear();
    Press(&button, inside);
    Move(&button, outside);
    Release(&button, outside);
    EXPECT_TRUE(notices.All().empty());

    // Leaving and coming back within one press still counts as a push, because the place of the
    // release decides.
    Press(&button, inside);
    Move(&button, outside);
    Move(&button, inside);
    Release(&button, inside);
    EXPECT_EQ(notices.Values(), (std::vector<LPARAM>{0}));
}

TEST_F(ButtonTest, AutoRepeatTicksWhileHeldAndTellsWhetherThePointerIsInside) {
    button.m_bAutoRepeat = true;
    Press(&button, inside);
    // Ticks fall at 100, 200 and 300 ms, giving three 1s; the closing 0 is the ordinary push sent
    // by the release.
    timers.Advance(350);
    Release(&button, inside);
    EXPECT_EQ(notices.Values(), (std::vector<LPARAM>{1, 1, 1, 0}));
    EXPECT_FALSE(timers.IsRunning(button, 100));

    notices.Clear();
    Press(&button, inside);
    // One tick inside gives 1, and two ticks after the move give 0 and 0. The release outside adds
    // nothing, so these zeros are ticks and not pushes.
    timers.Advance(100);
    Move(&button, outside);
    timers.Advance(200);
    Release(&button, outside);
    EXPECT_EQ(notices.Values(), (std::vector<LPARAM>{1, 0, 0}));
    // A timer that outlived the release would add five more notices here.
    timers.Advance(500);
    EXPECT_EQ(notices.Values().size(), 3u);
}

TEST_F(ButtonTest, ToggleFiresOnThePressWithTheNewState) {
    button.InitButtonValue(TestBundle(), nullptr, FALSE, "BTN_UP", "BTN_DOWN", nullptr, nullptr,
                           FALSE);
    // In toggle mode the value is the new state, 1 and then 0. A push button sends 0 for the same
    // click.
    Click(&button, inside);
    EXPECT_EQ(button.GetCheckBox(), TRUE);
    EXPECT_EQ(PixelAt(&button, 20, 5), kBlue); // stays down
    Click(&button, inside);
    EXPECT_EQ(notices.Values(), (std::vector<LPARAM>{1, 0}));
    EXPECT_EQ(button.GetCheckBox(), FALSE);

    // Setting the state from code is silent: the count stays at the two notices from the clicks,
    // so an owner can call it without hearing its own change back.
    button.SetCheckBox(TRUE);
    EXPECT_EQ(button.GetCheckBox(), TRUE);
    EXPECT_EQ(notices.Values().size(), 2u);
}

TEST_F(ButtonTest, FacesShowTheStateAndRecolourTheirGreys) {
    EXPECT_EQ(PixelAt(&button, 2, 2), QColor(192, 192, 192));
    EXPECT_EQ(PixelAt(&button, 20, 2), kRed);
    Press(&button, inside);
    EXPECT_EQ(PixelAt(&button, 2, 2), QColor(128, 128, 128));
    EXPECT_EQ(PixelAt(&button, 20, 2), kBlue);
    Release(&button, inside);

    // The last argument turns recolouring on: grey 192 becomes the palette's Button colour and
    // grey 128 its Dark colour, while red is kept. The button was released first, so the up face
    // is the one read next.
    button.InitButtonValue(TestBundle(), nullptr, TRUE, "BTN_UP", "BTN_DOWN", nullptr, nullptr,
                           TRUE);
    EXPECT_EQ(PixelAt(&button, 2, 2), Sys(QPalette::Button));
    EXPECT_EQ(PixelAt(&button, 20, 2), kRed);
    Press(&button, inside);
    EXPECT_EQ(PixelAt(&button, 2, 2), Sys(QPalette::Dark));
}

TEST_F(ButtonTest, FacesLieOnTheBottomAndSmallOnesAreNotDrawn) {
    button.SetButtonFace("BTN_TALL", nullptr, nullptr, nullptr);
    const QImage image = Grab(&button);
    EXPECT_EQ(image.pixelColor(0, 0), QColor(255, 255, 0)); // the green top rows fall off
    EXPECT_EQ(image.pixelColor(23, 15), QColor(255, 255, 0));

    // The image is smaller than the button, so the button leaves it out instead of drawing it in
    // part; its red must not show.
    button.SetButtonFace("BTN_SMALL", nullptr, nullptr, nullptr);
    EXPECT_NE(PixelAt(&button, 2, 2), kRed);
}

class DropButtonTest : public ::testing::Test {
protected:
    DropButtonTest() {
        panel.resize(200, 200);
        // The panel owns the button and the labels through Qt's parent link, so the raw pointers
        // need no delete. The labels carry the ids that SetDownBtn is given, and start hidden.
        button = new CZelBtn(&panel);
        button->setGeometry(10, 100, 24, 16);
        for (int id : {501, 502}) {
            auto* item = new QLabel(&panel);
            item->setProperty("ctrlId", id);
            item->hide();
            items.push_back(item);
        }
    }
    QWidget panel;
    CZelBtn* button;
    std::vector<QWidget*> items;
};

TEST_F(DropButtonTest, GrowsUpToShowItsItemsAndShrinksBack) {
    const int ids[] = {501, 502};
    // The same call opens and closes the list. Opening changes the height from 16 to 64 and moves
    // the top from 100 to 52, so the bottom remains at 116. The face changes too, which the pixel
    // colours tell apart.
    button->SetDownBtn(TestBundle(), 280, 2, ids);
    EXPECT_EQ(button->geometry(), QRect(10, 52, 24, 64)); // the bottom edge stays
    // The panel is not shown, so isVisible would be false for its children whatever they were set
    // to; isVisibleTo asks as if the panel were.
    EXPECT_TRUE(items[0]->isVisibleTo(&panel));
    EXPECT_TRUE(items[1]->isVisibleTo(&panel));
    EXPECT_EQ(PixelAt(button, 5, 5), QColor(40, 0, 0));
    Press(button, QPoint(5, 5));
    EXPECT_EQ(PixelAt(button, 5, 5), QColor(0, 40, 0));
    Release(button, QPoint(5, 5));

    button->SetDownBtn(TestBundle(), 280, 2, ids);
    EXPECT_EQ(button->geometry(), QRect(10, 100, 24, 16));
    EXPECT_FALSE(items[0]->isVisibleTo(&panel));
    EXPECT_EQ(PixelAt(button, 5, 5), QColor(10, 0, 0));
}

TEST_F(DropButtonTest, TakesAtMostFourHeightsAndStopsAtAZeroId) {
    // A height of 20 differs from the skin's closed height of 16, so an untouched geometry can be
    // told from a closed one. Closing then keeps the bottom at 120: the top becomes 120 - 16 =
    // 104.
    button->setGeometry(10, 100, 24, 20);
    const int ids[] = {501, 0, 502};
    button->SetDownBtn(TestBundle(), 281, 3, ids); // "9/16/32/48": no fourth height
    EXPECT_EQ(button->geometry(), QRect(10, 100, 24, 20));
    EXPECT_TRUE(items[0]->isVisibleTo(&panel));
    // The 0 ends the id list, so 502 behind it is not shown although the count says 3.
    EXPECT_FALSE(items[1]->isVisibleTo(&panel));
    button->SetDownBtn(TestBundle(), 281, 3, ids);
    EXPECT_EQ(button->geometry(), QRect(10, 104, 24, 16));
}

TEST(MetaButtonTest, PushesLikeAButtonWithASunkenLook) {
    CZelMetaBtn swatch;
    swatch.setProperty("ctrlId", 1199);
    swatch.resize(20, 20);
    Notices notices(swatch);
    const QColor light = Sys(QPalette::Light);
    const QColor dark = Sys(QPalette::Dark);
    EXPECT_EQ(PixelAt(&swatch, 10, 10), Sys(QPalette::Button));
    EXPECT_EQ(PixelAt(&swatch, 0, 0), light);
    EXPECT_EQ(PixelAt(&swatch, 19, 19), dark);

    // The frame swaps its light and dark edges while the pointer is held inside, and swaps back
    // once it leaves, before any release.
    Press(&swatch, QPoint(10, 10));
    EXPECT_EQ(PixelAt(&swatch, 0, 0), dark);
    Move(&swatch, QPoint(30, 10));
    EXPECT_EQ(PixelAt(&swatch, 0, 0), light);
    Release(&swatch, QPoint(30, 10));
    EXPECT_TRUE(notices.All().empty());

    Click(&swatch, QPoint(10, 10));
    EXPECT_EQ(notices.All(), (std::vector<Notice>{{1199, ZN_PUSHED, 0}}));

    swatch.SetFrame(FALSE, TRUE);
    // Colour numbers keep red in the low byte, so 0x0000FF is red. With the frame off, even the
    // corner pixel shows the background.
    swatch.SetBkColor(0x0000FF, TRUE);
    EXPECT_EQ(PixelAt(&swatch, 0, 0), kRed);
    EXPECT_EQ(swatch.GetBkColor(), 0x0000FFu);
}

TEST(MetaButtonTest, AColourSetWithoutRedrawWaitsForTheNextPaint) {
    QWidget window;
    window.resize(40, 40);
    auto* swatch = new CZelMetaBtn(&window);
    swatch->resize(20, 20);
    ShowAndSettle(&window);
    // Installed after the window has settled, so the first paint is not counted. The events are
    // processed after each call because Qt delivers update requests later. The second call repeats
    // the same colour and must still repaint.
    PaintCounter paints(swatch);
    swatch->SetBkColor(0x00FF00, FALSE);
    QApplication::processEvents();
    EXPECT_EQ(paints.count, 0);
    swatch->SetBkColor(0x00FF00, TRUE);
    QApplication::processEvents();
    EXPECT_EQ(paints.count, 1);
}

TEST(CheckMarkTest, TogglesOnPressUnlessDisabled) {
    CZelCheck check;
    check.setProperty("ctrlId", 7);
    check.resize(12, 12);
    Notices notices(check);
    EXPECT_EQ(PixelAt(&check, 0, 0), QColor(128, 128, 128)); // sunken frame
    EXPECT_EQ(PixelAt(&check, 11, 11), QColor(255, 255, 255));
    EXPECT_EQ(PixelAt(&check, 6, 6), QColor(0, 0, 0));

    Press(&check, QPoint(6, 6));
    EXPECT_EQ(check.GetCheck(), 1);
    EXPECT_EQ(PixelAt(&check, 6, 6), QColor(0, 255, 255));
    // The value is the address of the control, not its state; a receiver has to ask GetCheck.
    EXPECT_EQ(notices.All(),
              (std::vector<Notice>{{7, ZN_CHANGED, reinterpret_cast<LPARAM>(&check)}}));
    Release(&check, QPoint(6, 6));

    // State -1 means disabled: the click neither changes it nor sends anything.
    check.SetCheck(-1);
    Click(&check, QPoint(6, 6));
    EXPECT_EQ(check.GetCheck(), -1);
    EXPECT_EQ(PixelAt(&check, 6, 6), QColor(128, 128, 128));

    // Another nonzero state counts as checked, so the click gives 0. The total of two notices is
    // the first press plus this one.
    check.SetCheck(5);
    Click(&check, QPoint(6, 6));
    EXPECT_EQ(check.GetCheck(), 0);
    EXPECT_EQ(notices.All().size(), 2u);
}

TEST(CheckMarkTest, SkinSetsStateFrameAndColoursOnlyWhenComplete) {
    CZelCheck check;
    check.resize(12, 12);
    // An incomplete pair must leave the state untouched, so 0 here is the state the control
    // started with.
    check.LoadResources(TestBundle(), 201); // "7": the pair is incomplete
    EXPECT_EQ(check.GetCheck(), 0);
    check.LoadResources(TestBundle(), 200); // checked, no frame, red when checked
    EXPECT_EQ(check.GetCheck(), 1);
    EXPECT_EQ(PixelAt(&check, 0, 0), kRed);
    check.SetCheck(-1);
    EXPECT_EQ(PixelAt(&check, 0, 0), QColor(10, 20, 30));
}

// Gives a 16 x 16 check box one plainly coloured image per state: red for off, green for on and
// grey 96 for disabled. One pixel is then enough to tell which image was drawn.
class CheckBoxTest : public ::testing::Test {
protected:
    CheckBoxTest() {
        box.setProperty("ctrlId", 9);
        box.resize(16, 16);
        box.SetCheckBoxImage(TestBundle(), nullptr, "CHK_ON", "CHK_OFF", "CHK_DIS", nullptr);
    }
    CZelCheckBox box;
    Notices notices{box};
};

TEST_F(CheckBoxTest, TogglesOnAReleaseInside) {
    EXPECT_EQ(PixelAt(&box, 8, 8), kRed);
    Click(&box, QPoint(8, 8));
    EXPECT_EQ(box.GetCheckBox(), TRUE);
    EXPECT_EQ(PixelAt(&box, 8, 8), kGreen);
    EXPECT_EQ(notices.All(), (std::vector<Notice>{{9, ZN_PUSHED, 1}}));
}

// This differs from the push button, which stays silent here. The value sent is the unchanged
// state 0, so a receiver cannot take a notice as proof of a change.
TEST_F(CheckBoxTest, AReleaseOutsideKeepsTheStateButStillNotifies) {
    Press(&box, QPoint(8, 8));
    Move(&box, QPoint(30, 8));
    Release(&box, QPoint(30, 8));
    EXPECT_EQ(box.GetCheckBox(), FALSE);
    EXPECT_EQ(notices.Values(), (std::vector<LPARAM>{0}));
}

TEST_F(CheckBoxTest, DisabledShowsItsImageAndIgnoresTheMouse) {
    box.SetCheckBoxDisable(TRUE);
    Click(&box, QPoint(8, 8));
    EXPECT_EQ(box.GetCheckBox(), FALSE);
    EXPECT_TRUE(notices.All().empty());
    EXPECT_EQ(PixelAt(&box, 8, 8), QColor(96, 96, 96));
}

TEST_F(CheckBoxTest, ABitmapLabelIsDrawnWhereItWasPlaced) {
    QPixmap label(4, 4);
    label.fill(Qt::blue);
    // The 4 x 4 label at (2, 3) covers x 2 to 5 and y 3 to 6. Pixel (3, 4) is inside it, while
    // (10, 10) still shows the red off image.
    box.SetCheckBoxBitmap(label, 2, 3, 0);
    EXPECT_EQ(PixelAt(&box, 3, 4), kBlue);
    EXPECT_EQ(PixelAt(&box, 10, 10), kRed);
}

} // namespace
