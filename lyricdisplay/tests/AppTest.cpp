// The program's start: a missing bundle stops it with a message naming the file; a second copy
// asks the first to come forward and ends with 0; the first registers with the engine's
// message window.

#include "DisplayFixture.h"

#include "app/CTuno32App.h"

#include "platform/Profile.h"
#include "platform/testing/EventLoop.h"
#include "platform/testing/ScriptedServices.h"

#include <QCoreApplication>

#include <csignal>

namespace {

class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(scratch.Path().empty());
        std::filesystem::create_directories(program);
        std::filesystem::copy_file(std::filesystem::path(VELOTTA_BIN_DIR) / "rTuno32.rcc",
                                   program / "rTuno32.rcc");
    }

    ScratchFolder scratch;
    std::filesystem::path program = scratch.Path() / "program";
    QString bus = QString::fromStdString((scratch.Path() / "bus").string());
    platform::testing::ScriptedMessageBoxes boxes;
};

TEST_F(AppTest, MissingBundleStopsTheStartWithItsName) {
    CTuno32App app;
    EXPECT_FALSE(app.InitInstance(scratch.Path(), bus));
    EXPECT_EQ(app.ExitCode(), 1);
    ASSERT_EQ(boxes.Asked().size(), 1u);
    EXPECT_EQ(boxes.Asked()[0].text, "rTuno32.rcc is not found!");
    EXPECT_EQ(boxes.Asked()[0].caption, "Error");
    EXPECT_EQ(app.Frame(), nullptr);
}

TEST_F(AppTest, SecondCopyEndsWithZeroAndTheFirstRegistersWithTheEngine) {
    EngineStandIn engine;
    CTuno32App first;
    ASSERT_TRUE(first.InitInstance(program, bus));
    ASSERT_NE(first.Frame(), nullptr);
    EXPECT_TRUE(first.Frame()->isVisible());
    EXPECT_TRUE(std::filesystem::exists(program / "config.ini")) << "beside the program";
    QCoreApplication::processEvents();
    ASSERT_FALSE(engine.requests.empty());
    EXPECT_EQ(engine.requests.front(),
              (EngineStandIn::Request{RCMD_REGISTER, LPARAM(first.Frame()->Handle())}));

    CTuno32App second;
    EXPECT_FALSE(second.InitInstance(program, bus));
    EXPECT_EQ(second.ExitCode(), 0);
    EXPECT_EQ(second.Frame(), nullptr);
    EXPECT_TRUE(boxes.Asked().empty());
}

// A session that ends sends SIGTERM: the display closes as if its user closed it, keeping its
// place in "config.ini".
TEST_F(AppTest, TheEndOfTheSessionKeepsTheWindowSettings) {
    CTuno32App app;
    ASSERT_TRUE(app.InitInstance(program, bus));
    app.Frame()->setGeometry(30, 40, 500, 400);
    ASSERT_EQ(raise(SIGTERM), 0);
    ProcessEventsUntil([&] { return !app.Frame()->isVisible(); });
    EXPECT_FALSE(app.Frame()->isVisible());
    const auto config = program / "config.ini";
    EXPECT_EQ(platform::GetPrivateProfileInt("Words", "x", -1, config), 30);
    EXPECT_EQ(platform::GetPrivateProfileInt("Words", "y", -1, config), 40);
    EXPECT_EQ(platform::GetPrivateProfileInt("Words", "cx", -1, config), 500);
    EXPECT_EQ(platform::GetPrivateProfileInt("Words", "cy", -1, config), 400);
}

} // namespace
