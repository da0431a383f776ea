// The value remapping sheet: ranges drawn on its bars become the remapping of the song.
#include "SongEditFixture.h"

#include "dialogs/CInterpolateSheet.h"

#include "Controls/CZelRegion.h"
#include "ShellTestSupport.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

using platform::testing::ScriptedDialogs;

class RemapSheetTest : public SongEditFixture {
protected:
    // The cast is unchecked, so this may be used only in scripts for a dialog that really is a
    // property sheet.
    static platform::PropertySheet& Sheet(QDialog& d) {
        return static_cast<platform::PropertySheet&>(d);
    }
    // A failed assertion leaves only this helper, and the script that called it goes on.
    static void Open(QDialog& d, int page) { ASSERT_TRUE(Sheet(d).SetActivePage(page)); }
    // The page is needed beside the control id because ids repeat: 1003 stands on page 2 and on
    // page 7.
    static void Draw(QDialog& d, int page, int bar, int a, int b) {
        Item<CZelRegion>(d, bar, page)->AddRegion(a, b, FALSE);
    }
};

// The velocity bar stays disabled until its box 1018 is ticked. The script is queued twice, as
// each run of the sheet uses one up.
TEST_F(RemapSheetTest, VelocityRangeOnTheNotePage) {
    const DWORD note = Add(1, 0, 0x90, 60, 100, 60);
    const DWORD other = Add(1, 10, 0x90, 60, 100, 60, false);
    SelectTrack(1, true);
    dialogs.Then(ScriptedDialogs::Accept([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Remap Values");
        EXPECT_TRUE(Item<QRadioButton>(d, 1073, 0)->isChecked());
        Open(d, 2);
        EXPECT_FALSE(Item<QWidget>(d, 1001, 2)->isEnabled());
        EXPECT_EQ(Item<QSpinBox>(d, 1041, 2)->value(), 120);
        Click(d, 1018, 2);
        EXPECT_TRUE(Item<QWidget>(d, 1001, 2)->isEnabled());
        Draw(d, 2, 1001, 127, 0); // drawn top down: the range is put in order
        Draw(d, 2, 1003, 0, 63);
        Sheet(d).HelpButton()->click();
    }));
    ExpectOneUndoStep([&] {
        CInterpolateSheet sheet(*strings, song);
        ASSERT_EQ(sheet.DoModal(), IDOK);
    });
    CInterpolateSheet sheet(*strings, song);
    dialogs.Then(ScriptedDialogs::Accept([&](QDialog& d) {
        Open(d, 2);
        Click(d, 1018, 2);
        Draw(d, 2, 1001, 0, 127);
        Draw(d, 2, 1003, 0, 63);
    }));
    ASSERT_EQ(sheet.DoModal(), IDOK);
    // 100 on the range 0 to 127 becomes 100 * 63 / 127 = 49.6 on 0 to 63, rounded to 50. Had the
    // first run not been undone, the second would have started from 50 and given 25.
    EXPECT_EQ((Event(1, note).msg >> 16) & 0xFF, 50u);
    EXPECT_EQ((Event(1, other).msg >> 16) & 0xFF, 100u); // not selected
    ASSERT_FALSE(help.Asked().empty());
    EXPECT_EQ(help.Asked()[0].context, 1014u);
    EXPECT_EQ(shelltest::OpenedPage(help.Asked()[0]), shelltest::ManualPage(1014));
}

// Neither event is selected, but the track is and the scope is set to all events, so both move.
// The bars count channels from 1 and the status byte from 0: channel 1 goes to 5, which is 0x90 to
// 0x94, and channel 2 to 6, which is 0xB1 to 0xB5.
TEST_F(RemapSheetTest, ChannelPageAloneMovesEveryKindAndTheScopeCounts) {
    const DWORD note = Add(1, 0, 0x90, 60, 100, 60, false);
    const DWORD control = Add(1, 10, 0xB1, 7, 100, 0, false);
    SelectTrack(1, true);
    dialogs.Then(ScriptedDialogs::Accept([&](QDialog& d) {
        Click(d, 1074, 0); // all events
        Open(d, 1);
        Click(d, 1327, 1);
        Draw(d, 1, 1013, 1, 4);
        Draw(d, 1, 1016, 5, 8);
    }));
    CInterpolateSheet sheet(*strings, song);
    ASSERT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(Event(1, note).msg & 0xFF, 0x94u);
    EXPECT_EQ(Event(1, control).msg & 0xFF, 0xB5u);
}

// The ranges drawn would send any key to 0, so a remapping applied in spite of the cancel couldn't
// be missed.
TEST_F(RemapSheetTest, CancelChangesNothing) {
    const DWORD note = Add(1, 0, 0x90, 60, 100, 60);
    SelectTrack(1, true);
    dialogs.Then([&](QDialog& d) {
        Open(d, 2);
        Click(d, 1017, 2);
        Draw(d, 2, 1000, 0, 127);
        Draw(d, 2, 1002, 0, 0);
        d.reject();
        return IDCANCEL;
    });
    const int top = song->GetUndoStackTop();
    CInterpolateSheet sheet(*strings, song);
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ((Event(1, note).msg >> 8) & 0xFF, 60u);
    EXPECT_EQ(song->GetUndoStackTop(), top);
}

// A bar that names keys can read "C5" as a label and gives 60, so its octaves count from C0 as key
// 0. A bar showing plain numbers refuses the text, and then the value isn't looked at.
TEST_F(RemapSheetTest, KeyBarsNameTheKeysAndOtherBarsShowNumbers) {
    struct Case {
        int page, bar;
        bool names;
    };
    const Case cases[] = {{2, 1000, true}, {2, 1002, true},  {2, 1001, false}, {7, 1003, true},
                          {7, 1005, true}, {7, 1004, false}, {3, 1005, false}, {3, 1006, false}};
    dialogs.Then([&](QDialog& d) {
        for (const Case& c : cases) {
            Open(d, c.page);
            int value = -1;
            const bool named = Item<CZelRegion>(d, c.bar, c.page)->ParseLabel("C5", value);
            EXPECT_EQ(named, c.names) << "page " << c.page << " bar " << c.bar;
            if (named) {
                EXPECT_EQ(value, 60);
            }
        }
        d.reject();
        return IDCANCEL;
    });
    CInterpolateSheet sheet(*strings, song);
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
}
