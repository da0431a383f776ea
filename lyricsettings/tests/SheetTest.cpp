// The library's start and its one modeless sheet.
#include "CPropSheet.h"
#include "TunosetModule.h"

#include "platform/testing/ScriptedServices.h"

#include "platform/ResourceBundle.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct SheetTest : ::testing::Test {
    // Deleting null does nothing, so this also suits a test that ends with no sheet open.
    void TearDown() override { delete OpenSheet(); }
};

TEST_F(SheetTest, StartWithoutTheBundleTellsTheUser) {
    QTemporaryDir empty;
    platform::testing::ScriptedMessageBoxes boxes;
    // The fresh temporary folder holds no files, so opening the bundle there has to fail and ask
    // through the scripted boxes.
    EXPECT_EQ(OpenTunosetBundle(nullptr, empty.path()), nullptr);
    ASSERT_EQ(boxes.Asked().size(), 1u);
    EXPECT_EQ(boxes.Asked().front().text, QStringLiteral("rTuncfg.rcc not found"));
}

TEST_F(SheetTest, OpensOneModelessSheetAtATime) {
    LoadPropSheet(nullptr, 0);
    CPropSheet* first = OpenSheet();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(first->isModal());
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Lyric Display Settings"));
    EXPECT_FALSE(first->ApplyButton()->isEnabled());
    LoadPropSheet(nullptr, 1);
    EXPECT_EQ(OpenSheet(), first);
    first->close();
    // No event loop runs here, so a deletion deferred by close() has to be dispatched by hand
    // before OpenSheet() can be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(OpenSheet(), nullptr);
    LoadPropSheet(nullptr, 0);
    EXPECT_NE(OpenSheet(), nullptr);
}

TEST_F(SheetTest, OpensOnTheAskedPageOrTheFirst) {
    // Page 1 is kept, while 2 and -1 are out of range and must land on page 0.
    for (const auto& [asked, shown] : {std::pair{1, 1}, std::pair{2, 0}, std::pair{-1, 0}}) {
        SCOPED_TRACE(asked);
        LoadPropSheet(nullptr, asked);
        ASSERT_NE(OpenSheet(), nullptr);
        EXPECT_EQ(OpenSheet()->GetActiveIndex(), shown);
        EXPECT_TRUE(OpenSheet()->GetPage(shown)->IsOpened());
        // A sheet left open would be reused by the next LoadPropSheet, and the next index would go
        // untested.
        delete OpenSheet();
    }
}

} // namespace
