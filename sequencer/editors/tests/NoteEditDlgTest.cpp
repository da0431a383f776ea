/*
 * Runs the note dialog on one fixed note and checks what it shows, which typed values it takes and
 * which message it gives for the rest. Run loads the note into the dialog's members, queues a
 * script that edits the controls and presses OK, and returns the modal result. The tests then
 * compare the members with the expected values or look at the recorded message boxes.
 */
#include "editors/CNoteEditDlg.h"

#include "rOstraIds.h"

#include "DocumentFixture.h"

#include <QLineEdit>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace {

class NoteEditDlgTest : public DocumentFixture {
protected:
    // Runs the dialog on a note at 2:3:40, key 64, velocity 90, length 240, channel 5, lets fill
    // change its controls and presses OK once.
    int Run(CNoteEditDlg& dialog, const std::function<void(QDialog&)>& fill) {
        dialog.m_measure = 2;
        dialog.m_beat = 3;
        dialog.m_tick = 40;
        dialog.m_key = 64;
        dialog.m_velocity = 90;
        dialog.m_length = 240;
        dialog.m_channel = 5;
        // Queued before DoModal, which blocks until the script has run.
        dialogs.Then(platform::testing::ScriptedDialogs::Accept(fill));
        return dialog.DoModal();
    }
    static void Type(QDialog& dialog, int id, const QString& text) {
        Item<QLineEdit>(dialog, id)->setText(text);
    }
};

TEST_F(NoteEditDlgTest, OpensOnTheValuesAndTheKeySpinNamesItsKey) {
    CNoteEditDlg dialog(*strings);
    Run(dialog, [&](QDialog& d) {
        EXPECT_EQ(Item<QLineEdit>(d, ctl::noteEdit::Position)->text(), "2: 3: 40");
        // The octave is the key divided by 12: 64 = 5 x 12 + 4, the E of octave 5. Three keys
        // lower, 61 is Db5, named with a flat.
        EXPECT_EQ(Item<QLineEdit>(d, ctl::noteEdit::KeyText)->text(), "64 E5");
        EXPECT_EQ(Item<QLineEdit>(d, ctl::noteEdit::Velocity)->text(), "90");
        EXPECT_EQ(Item<QLineEdit>(d, ctl::noteEdit::Length)->text(), "240");
        EXPECT_EQ(Item<QLineEdit>(d, ctl::noteEdit::Channel)->text(), "5");
        Item<QSpinBox>(d, ctl::noteEdit::KeySpin)->stepBy(-3);
        EXPECT_EQ(Item<QLineEdit>(d, ctl::noteEdit::KeyText)->text(), "61 Db5");
        Item<QSpinBox>(d, ctl::noteEdit::VelocitySpin)->stepBy(1);
        EXPECT_EQ(Item<QLineEdit>(d, ctl::noteEdit::Velocity)->text(), "91");
    });
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The members hold the changed values only after OK, which is why they are read once the
    // dialog has finished.
    EXPECT_EQ(dialog.m_key, 61);
    EXPECT_EQ(dialog.m_velocity, 91);
    EXPECT_TRUE(Shown().empty());
}

TEST_F(NoteEditDlgTest, TypedValuesAreCheckedFieldByField) {
    // Each row changes one field and leaves the others as Run set them. A position may leave out
    // parts: "5" means 5:1:0, and beat 0 is taken as 1. The key is read from the number before its
    // name, so "72 C6" is 72 and "0 C0" is refused. The zeros in refused rows are fillers and are
    // not compared.
    const struct {
        int id;
        const char* text;
        UINT refused; // 0: accepted
        int measure, beat, tick, key, length;
    } cases[] = {
        {ctl::noteEdit::Position, "5", 0, 5, 1, 0, 64, 240},
        {ctl::noteEdit::Position, "3:0:10", 0, 3, 1, 10, 64, 240},
        {ctl::noteEdit::Position, " 7 . 2 . 5 ", 0, 7, 2, 5, 64, 240},
        {ctl::noteEdit::Position, "1:100:0", 61221, 0, 0, 0, 0, 0},
        {ctl::noteEdit::Position, "1:1:1000", 61221, 0, 0, 0, 0, 0},
        {ctl::noteEdit::Position, "0:1:0", 61221, 0, 0, 0, 0, 0},
        {ctl::noteEdit::Position, "", 61221, 0, 0, 0, 0, 0},
        {ctl::noteEdit::KeyText, "72 C6", 0, 2, 3, 40, 72, 240},
        {ctl::noteEdit::KeyText, "0 C0", 61222, 0, 0, 0, 0, 0},
        {ctl::noteEdit::KeyText, "128", 61222, 0, 0, 0, 0, 0},
        {ctl::noteEdit::Velocity, "0", 61223, 0, 0, 0, 0, 0},
        {ctl::noteEdit::Velocity, "128", 61223, 0, 0, 0, 0, 0},
        {ctl::noteEdit::Length, "40000", 0, 2, 3, 40, 64, 40000}, // beyond the spin
        {ctl::noteEdit::Length, "0", 61224, 0, 0, 0, 0, 0},
        {ctl::noteEdit::Length, "-5", 61224, 0, 0, 0, 0, 0},
        {ctl::noteEdit::Channel, "17", 61225, 0, 0, 0, 0, 0},
        {ctl::noteEdit::Channel, "0", 61225, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // Message boxes add up over the whole loop, so each case compares with the count taken
        // before it.
        const std::size_t before = boxes.Asked().size();
        CNoteEditDlg dialog(*strings);
        const int result = Run(dialog, [&](QDialog& d) { Type(d, c.id, c.text); });
        if (c.refused != 0) {
            // OK was refused, so the run ends with IDCANCEL and exactly one more message, whose
            // text number tells which field failed.
            EXPECT_EQ(result, IDCANCEL) << c.text;
            ASSERT_EQ(boxes.Asked().size(), before + 1) << c.text;
            EXPECT_EQ(boxes.Asked().back().textId, c.refused) << c.text;
            continue;
        }
        EXPECT_EQ(result, IDOK) << c.text;
        EXPECT_EQ(boxes.Asked().size(), before) << c.text;
        EXPECT_EQ(dialog.m_measure, c.measure) << c.text;
        EXPECT_EQ(dialog.m_beat, c.beat) << c.text;
        EXPECT_EQ(dialog.m_tick, c.tick) << c.text;
        EXPECT_EQ(dialog.m_key, c.key) << c.text;
        EXPECT_EQ(dialog.m_length, c.length) << c.text;
        EXPECT_EQ(dialog.m_channel, 5) << c.text;
    }
}

// The first failing field is the one reported.
TEST_F(NoteEditDlgTest, OnlyTheFirstBadFieldIsReported) {
    CNoteEditDlg dialog(*strings);
    Run(dialog, [&](QDialog& d) {
        // Both values are out of range. The velocity is checked before the channel, so its message
        // appears alone and the check stops there.
        Type(d, ctl::noteEdit::Velocity, "500");
        Type(d, ctl::noteEdit::Channel, "99");
    });
    EXPECT_EQ(Shown(), std::vector<UINT>{61223});
}

} // namespace
