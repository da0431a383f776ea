// The settings sheet applied while the display runs: the display reloads what it wrote.
#include "DisplayFixture.h"
#include "rTuncfgIds.h"

#include "CPropSheet.h"
#include "TunosetModule.h"

#include "Controls/ControlTypes.h"
#include "media/CMediaList.h"

#include "platform/testing/EventLoop.h"
#include "platform/testing/ScriptedDialogs.h"

#include <QAbstractButton>
#include <QImage>
#include <QLineEdit>

namespace {

using SettingsSheetTest = DisplayFixture;

// The chosen colour goes from the sheet's first page, through OnApply() and the configuration at
// ConfigPath(), to the styles of a frame that was already open.
TEST_F(SettingsSheetTest, AppliedColourReachesTheRunningDisplay) {
    MakeFrame();
    ASSERT_TRUE(TunosetStart(nullptr));
    CPropSheet sheet(*TunosetBundle(), ConfigPath(), 0);
    sheet.show();
    platform::testing::ScriptedColorDialog colours;
    // The answer is set before the click, because the click is what asks for a colour.
    colours.Answer(QColor(1, 2, 3));
    sheet.GetPage(0)->GetDlgItemAs<QAbstractButton>(rTuncfg::ctl::font::Colours)->click();
    sheet.OnApply();
    const COLORREF chosen = controls::ToColorRef(QColor(1, 2, 3));
    // The new colour is waited for while events run, since it need not be there when OnApply()
    // returns.
    EXPECT_TRUE(ProcessEventsUntil(
        [&] { return frame->Styles().Color(TEXT_LYRICS_DEFAULT, 0) == chosen; }));
}

TEST_F(SettingsSheetTest, AppliedPictureFolderReachesTheRunningDisplay) {
    MakeFrame();
    // Starting from zero pictures shows that the one counted at the end came from the applied
    // folder.
    ASSERT_EQ(frame->GetMediaList(MEDIA_PICTURES)->Total(), 0);
    const auto pictures = scratch.Path() / "pictures";
    std::filesystem::create_directory(pictures);
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(QString::fromStdString((pictures / "blue.bmp").string())));
    ASSERT_TRUE(TunosetStart(nullptr));
    CPropSheet sheet(*TunosetBundle(), ConfigPath(), 1);
    sheet.show();
    auto* edit = sheet.GetPage(1)->GetDlgItemAs<QLineEdit>(rTuncfg::ctl::folders::Typed);
    ASSERT_NE(edit, nullptr);
    edit->setText(QString::fromStdString(pictures.string()));
    // setText() does not emit returnPressed(), so the signal is emitted by hand to enter the typed
    // folder before it is applied.
    emit edit->returnPressed();
    sheet.OnApply();
    EXPECT_TRUE(
        ProcessEventsUntil([&] { return frame->GetMediaList(MEDIA_PICTURES)->Total() == 1; }));
}

} // namespace
