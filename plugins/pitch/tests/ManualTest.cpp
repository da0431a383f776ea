// The plug-in's manual beside it: Help of the recognition dialog opens its page.

#include "TonegrabFixture.h"

#include "rtonegrabIds.h"

#include "platform/Help.h"
#include "platform/testing/ManualCheck.h"

#include <QFileInfo>

namespace {

class TonegrabManual : public TonegrabTest {};

TEST_F(TonegrabManual, HelpOpensTheRecognitionPageBesideThePlugIn) {
    ListenToSilence();
    platform::testing::RecordingHelp help;
    // Registered before Run, which brings up the dialog: the handler presses Help while it is
    // open, then rejects it so that nothing is recognised into the song.
    dialogs.Then([&](QDialog& dialog) {
        Press(dialog, ctl::recognition::Help);
        dialog.reject();
        return IDCANCEL;
    });
    plugIn->Run(song, nullptr);
    // Stops here unless there was exactly one request, since the checks below index the first.
    ASSERT_EQ(help.Asked().size(), 1u);
    EXPECT_EQ(help.Asked()[0].command, UINT(HELP_CONTEXT));
    EXPECT_EQ(help.Asked()[0].context, help::KeyRecognition);
    const QString page = QStringLiteral(VELOTTA_BIN_DIR "/PlugIns/tonegrab.help/1000.html");
    // canonicalFilePath is empty for a file that does not exist, so two missing pages would
    // compare equal without this check.
    ASSERT_TRUE(QFileInfo(page).isFile());
    EXPECT_EQ(QFileInfo(help.Asked()[0].page).canonicalFilePath(),
              QFileInfo(page).canonicalFilePath());
}

TEST_F(TonegrabManual, EveryHelpContextOfThePlugInHasItsPageAndTheContentsLeadToIt) {
    // Comparing with an empty list, instead of testing for emptiness, makes a failure print the
    // faults.
    EXPECT_EQ(platform::testing::ManualFaults(CTonegrabApp::HelpPath(), help::kAll), QStringList());
}

} // namespace
