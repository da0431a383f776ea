// The program's manual beside it: a page for every help context the program opens.

#include "common/ProgramHelp.h"

#include "platform/Help.h"
#include "platform/testing/ManualCheck.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

TEST(Manual, EveryHelpContextOfTheProgramHasItsPageAndTheContentsLeadToIt) {
    const QString helpFile = ProgramHelpFile();
    EXPECT_EQ(QFileInfo(helpFile).dir().canonicalPath(), QDir(VELOTTA_BIN_DIR).canonicalPath())
        << "a dialog on its own takes the help file beside the program's libraries";
    EXPECT_EQ(platform::testing::ManualFaults(helpFile, help::kAll), QStringList());
}

} // namespace
