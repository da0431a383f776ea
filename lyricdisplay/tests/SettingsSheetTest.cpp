// The settings sheet applied while the display runs: the display reloads what it wrote.
#include "DisplayFixture.h"

#include "CPropSheet.h"
#include "TunosetModule.h"

#include "Controls/ControlTypes.h"

#include "platform/testing/EventLoop.h"
#include "platform/testing/ScriptedDialogs.h"

#include <QAbstractButton>

namespace {

using SettingsSheetTest = DisplayFixture;

TEST_F(SettingsSheetTest, AppliedColourReachesTheRunningDisplay) {
    MakeFrame();
    ASSERT_TRUE(TunosetStart(nullptr));
    CPropSheet sheet(*TunosetBundle(), ConfigPath(), 0);
    sheet.show();
    platform::testing::ScriptedColorDialog colours;
    colours.Answer(QColor(1, 2, 3));
    sheet.GetPage(0)->GetDlgItemAs<QAbstractButton>(1000)->click();
    sheet.OnApply();
    const COLORREF chosen = controls::ToColorRef(QColor(1, 2, 3));
    EXPECT_TRUE(ProcessEventsUntil(
        [&] { return frame->Styles().Color(TEXT_LYRICS_DEFAULT, 0) == chosen; }));
}

} // namespace
