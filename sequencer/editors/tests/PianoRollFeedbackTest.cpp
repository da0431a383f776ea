// What the piano roll shows while the user works: the edit tool bar's position text, the info
// tip of a dragged note, the flash of a closed free-line outline, and the note-length keys that
// press the tool bar's buttons.
#include "PianoRollFixture.h"

#include "rOstraIds.h"

#include <gtest/gtest.h>

namespace {

class PianoRollFeedbackTest : public PianoRollFixture {
protected:
    QString Text() const { return bar->GetPositionText(); }
    void Move(QPoint p, Qt::MouseButtons buttons = Qt::LeftButton) {
        Send(QEvent::MouseMove, p, Qt::NoButton, buttons);
    }
    QColor Pixel(QPoint p) const { return roll->grab().toImage().pixelColor(p); }
};

TEST_F(PianoRollFeedbackTest, ThePositionTextFollowsThePointerTheDragsAndTheCursor) {
    // Hovering: a note's own start, else the snapped pointer tick (30-tick grid).
    Move(At(250, 62), Qt::NoButton);
    EXPECT_EQ(Text(), "1 : 3 : 0 D5(62)");
    Move(At(1000, 67), Qt::NoButton); // tick 1000 snaps to 990: measure 3, beat 1, tick 30
    EXPECT_EQ(Text(), "3 : 1 : 30 G5(67)");

    // The end of note (0, 60) dragged from its right half: the new length.
    Send(QEvent::MouseButtonPress, At(100, 60), Qt::LeftButton, Qt::LeftButton);
    Move(At(300, 60));
    EXPECT_EQ(Text(), "Duration(300)");
    Send(QEvent::MouseButtonRelease, At(300, 60), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(Text(), "1 : 3 : 60 C5(60)"); // the release point, snapped

    // A moved note shows where it would start: the pointer less the grab offset, snapped.
    Send(QEvent::MouseButtonPress, At(490, 64), Qt::LeftButton, Qt::LeftButton);
    Move(At(735, 66));
    EXPECT_EQ(Text(), "2 : 3 : 0 F#5(66)"); // 735 - 10 snaps to 720
    Key(Qt::Key_Escape);

    // The velocity stick of note (960, 60), dragged up.
    Send(QEvent::MouseButtonPress, QPoint(567, 150), Qt::LeftButton, Qt::LeftButton);
    Move(QPoint(567, 140));
    EXPECT_EQ(Text(), "Velocity(110)");
    Send(QEvent::MouseButtonRelease, QPoint(567, 140), Qt::LeftButton, Qt::NoButton);

    // After a key the keyboard cursor's tick and key.
    Key(Qt::Key_Right);
    EXPECT_EQ(Text(), "1 : 1 : 30 C5(60)");
    Key(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(Text(), "1 : 1 : 30 C6(72)");
}

TEST_F(PianoRollFeedbackTest, TheInfoTipFollowsANewNoteInsideTheNoteAreaOnly) {
    // A beat line (tick 240) in the lower part of where the balloon will be, clear of its text.
    const QPoint beatLine(160, 90);
    const QColor underneath = Pixel(beatLine);
    ASSERT_NE(underneath, QColor(Qt::white));
    Send(QEvent::MouseButtonPress, At(130, 67), Qt::LeftButton, Qt::LeftButton);
    const QRect tip = roll->TipRect();
    ASSERT_FALSE(tip.isEmpty());
    EXPECT_EQ(roll->TipText(), "1 : 2 : 0\nG5(67)\nVelocity 100\nLength 120");
    EXPECT_TRUE(tip.contains(beatLine));
    EXPECT_EQ(Pixel(beatLine), QColor(Qt::white)); // the balloon's body hides the line
    // The body stays right of the keyboard strip and inside the view.
    EXPECT_GT(tip.left(), roll->GetMargin());
    EXPECT_GE(tip.top(), 0);

    Move(At(730, 70));
    EXPECT_TRUE(roll->TipText().startsWith("2 : 3 : 0\nBb5(70)")) << roll->TipText().toStdString();
    EXPECT_FALSE(roll->TipRect().contains(beatLine));
    EXPECT_EQ(Pixel(beatLine), underneath); // what lay under the balloon shows again

    Move(QPoint(10, At(730, 70).y())); // over the keyboard strip
    EXPECT_TRUE(roll->TipRect().isEmpty());
    Move(At(730, 70)); // back in
    EXPECT_FALSE(roll->TipRect().isEmpty());

    Send(QEvent::MouseButtonRelease, At(730, 70), Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(roll->TipRect().isEmpty());
    EXPECT_EQ(std::get<2>(Notes()[3]), 70); // the note went in all the same
}

TEST_F(PianoRollFeedbackTest, TheInfoTipEndsWithEveryWayADragEnds) {
    const std::function<void()> endings[] = {
        [&] { Key(Qt::Key_Escape); },
        [&] { Key(Qt::Key_Delete); },
        [&] { roll->clearFocus(); },
        [&] { Send(QEvent::MouseButtonRelease, At(700, 70), Qt::LeftButton, Qt::NoButton); },
    };
    for (const auto& end : endings) {
        roll->setFocus();
        Send(QEvent::MouseButtonPress, At(490, 64), Qt::LeftButton, Qt::LeftButton);
        Move(At(700, 70));
        ASSERT_FALSE(roll->TipRect().isEmpty());
        end();
        EXPECT_TRUE(roll->TipRect().isEmpty());
        EXPECT_EQ(roll->CurrentDrag(), CPRollView::NONE);
    }
}

TEST_F(PianoRollFeedbackTest, NoTipWhenInfoTipsAreOff) {
    roll->m_infoTip = false;
    Send(QEvent::MouseButtonPress, At(130, 67), Qt::LeftButton, Qt::LeftButton);
    Move(At(420, 67));
    EXPECT_TRUE(roll->TipRect().isEmpty());
    Send(QEvent::MouseButtonRelease, At(420, 67), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(Text(), "1 : 4 : 60 G5(67)"); // the position text still shows
}

TEST_F(PianoRollFeedbackTest, AClosedOutlineFlashesInColourThenGoes) {
    bar->PressButton(ctl::editToolBar::FreeLine);
    const QPoint onOutline(At(540, 66)); // the first segment, clear of grid lines and notes
    ASSERT_EQ(Pixel(onOutline), QColor(Qt::white));
    Drag(At(400, 66), {At(700, 66), At(700, 63), At(400, 63)});
    ASSERT_TRUE(roll->IsFlashing());
    const QColor flash = Pixel(onOutline);
    EXPECT_NE(flash, QColor(Qt::white));
    EXPECT_NE(flash, QColor(Qt::black)); // not the drag's own line
    // The closing segment from the last point back to the first is part of it.
    EXPECT_NE(Pixel(QPoint(At(400, 63).x(), At(400, 65).y())), QColor(Qt::white));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !roll->IsFlashing(); }, 5000));
    EXPECT_EQ(Pixel(onOutline), QColor(Qt::white));
    EXPECT_EQ(std::get<4>(Notes()[2]), 1); // and the enclosed note is selected

    // An outline along one key encloses nothing and does not flash.
    Drag(At(100, 70), {At(900, 70)});
    EXPECT_FALSE(roll->IsFlashing());
}

TEST_F(PianoRollFeedbackTest, ANewDragStopsTheFlash) {
    bar->PressButton(ctl::editToolBar::FreeLine);
    Drag(At(400, 66), {At(700, 66), At(700, 63), At(400, 63)});
    ASSERT_TRUE(roll->IsFlashing());
    Click(At(1000, 72));
    EXPECT_FALSE(roll->IsFlashing());
    EXPECT_EQ(Pixel(At(540, 66)), QColor(Qt::white));
}

// The digit row as the keyboard sends it: with Shift most layouts send a symbol, and only the
// physical key (scan code 10 for "1" ... 19 for "0") still tells the digit.
void PressDigit(QWidget* target, int digit, bool shift) {
    static const char kShifted[] = ")!@#$%^&*(";
    const int key = shift ? int(kShifted[digit]) : Qt::Key_0 + digit;
    const quint32 scanCode = digit == 0 ? 19 : 9 + quint32(digit);
    QKeyEvent press(QEvent::KeyPress, key, shift ? Qt::ShiftModifier : Qt::NoModifier, scanCode,
                    quint32(key), 0, QString(QChar(key)));
    QApplication::sendEvent(target, &press);
}

TEST_F(PianoRollFeedbackTest, NumberKeysChooseTheToolBarsNoteLength) {
    struct Step {
        int digit;
        bool shift;
        int length;
        bool dot, triplet;
    };
    const struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"lengths", {{1, false, 480, false, false}, {6, false, 15, false, false}}},
        {"shift dots", {{3, true, 180, true, false}, {3, true, 180, true, false}}},
        {"shift after a dot", {{4, true, 90, true, false}, {2, true, 360, true, false}}},
        {"seven toggles",
         {{5, false, 30, false, false}, {7, false, 45, true, false}, {7, false, 30, false, false}}},
        {"eight", {{4, false, 60, false, false}, {8, false, 40, false, true}}},
        {"disabled dot", {{6, false, 15, false, false}, {7, false, 15, false, false}}},
        {"disabled triplet", {{1, false, 480, false, false}, {8, false, 480, false, false}}},
    };
    for (const auto& c : cases) {
        PressDigit(roll, 3, false);
        if (bar->IsDot())
            PressDigit(roll, 7, false);
        for (const Step& s : c.steps) {
            PressDigit(roll, s.digit, s.shift);
            EXPECT_EQ(bar->GetNoteLength(), s.length) << c.name << " " << s.digit;
            EXPECT_EQ(bar->IsDot(), s.dot) << c.name << " " << s.digit;
            EXPECT_EQ(bar->IsTriplet(), s.triplet) << c.name << " " << s.digit;
            EXPECT_EQ(bar->GetEditMode(), CEditToolBar::MODE_NOTE) << c.name;
        }
    }
    Key(Qt::Key_QuoteLeft);
    EXPECT_EQ(bar->GetEditMode(), CEditToolBar::MODE_SELECTION);
    // Zero and nine are no length keys.
    PressDigit(roll, 9, false);
    PressDigit(roll, 0, false);
    EXPECT_EQ(bar->GetEditMode(), CEditToolBar::MODE_SELECTION);
}

} // namespace
