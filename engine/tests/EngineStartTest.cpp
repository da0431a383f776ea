// The engine library's start and end, and the small functions it shares.
#include "ScratchFolder.h"

#include "app/ResourceMessage.h"
#include "seqcore/CEngine.h"
#include "seqcore/CSeqcoreApp.h"
#include "seqcore/EngineUtilities.h"

#include "platform/MessageBox.h"
#include "platform/ResourceBundle.h"
#include "platform/testing/ScriptedServices.h"

#include <dlfcn.h>

#include <gtest/gtest.h>

using platform::testing::ScriptedMessageBoxes;

namespace {

TEST(EngineStart, WithoutItsBundleTheStartFailsAndSaysWhichFileIsMissing) {
    // The scripted boxes must exist before InitInstance runs, because the failing start puts up
    // its message through them.
    ScriptedMessageBoxes boxes;
    ScratchFolder empty;
    EXPECT_FALSE(CSeqcoreApp::InitInstance(QString::fromStdString(empty.Path().string())));
    EXPECT_EQ(CSeqcoreApp::Resources(), nullptr);
    ASSERT_EQ(boxes.Asked().size(), 1u);
    EXPECT_EQ(boxes.Asked()[0].text, "rseqcore.rcc not found");
    EXPECT_EQ(ShowResourceMessage(1007, 1003, MB_OK), 0) << "no bundle, no box";
    EXPECT_EQ(boxes.Asked().size(), 1u);
}

TEST(EngineStart, TheBundleGivesTheEnginesStringsUntilTheEnd) {
    ScriptedMessageBoxes boxes;
    ASSERT_TRUE(CSeqcoreApp::InitInstance(VELOTTA_BIN_DIR));
    const platform::ResourceBundle* bundle = CSeqcoreApp::Resources();
    ASSERT_NE(bundle, nullptr);
    for (UINT id : {1000u, 1001u, 1003u, 1007u})
        EXPECT_FALSE(bundle->LoadString(id).isEmpty()) << id;

    boxes.Answer(IDOK);
    EXPECT_EQ(ShowResourceMessage(1007, 1003, MB_OK | MB_ICONERROR), IDOK);
    // Caption id 0 still shows the box, but with an empty caption, as the last check on the second
    // box confirms.
    EXPECT_EQ(ShowResourceMessage(1007, 0, MB_OK), IDOK);
    ASSERT_EQ(boxes.Asked().size(), 2u);
    EXPECT_EQ(boxes.Asked()[0].text, bundle->LoadString(1007));
    EXPECT_EQ(boxes.Asked()[0].caption, bundle->LoadString(1003));
    EXPECT_EQ(boxes.Asked()[0].style, MB_OK | MB_ICONERROR);
    EXPECT_TRUE(boxes.Asked()[1].caption.isEmpty());

    // The program ended the engine itself: the library's end has nothing more to do to it.
    GetEngine()->TerminateSubModule();
    // ExitInstance must accept an engine that has already been terminated: it still returns 0 and
    // lets go of the bundle, after which Resources gives null.
    EXPECT_EQ(CSeqcoreApp::ExitInstance(), 0);
    EXPECT_FALSE(GetEngine()->IsTransferLoaded());
    EXPECT_EQ(CSeqcoreApp::Resources(), nullptr);
}

TEST(EngineStart, PlugInsFindTheEnginesFunctionsOnItsHandle) {
    HINSTANCE engine = GetVelottaEngineInstanceHandle();
    ASSERT_NE(engine, nullptr);
    // The lookup uses the plain name, so the function must be exported with C linkage. The address
    // must also equal the one this program links to; a second copy of the engine in the process
    // would give a different one.
    EXPECT_EQ(dlsym(engine, "GetVelottaEngineInstanceHandle"),
              reinterpret_cast<void*>(&GetVelottaEngineInstanceHandle));
    EXPECT_EQ(dlsym(engine, "IsNumberText"), reinterpret_cast<void*>(&IsNumberText));
}

// The check looks at which characters occur, not at whether they form a number: "1-2" and a lone
// "+" pass, while spaces, a decimal point and the Arabic-Indic digit one fail. Null and empty
// texts give 0, so a caller can pass either, but a result of 1 does not promise a text that
// converts to a sensible value.
TEST(EngineUtilities, NumberTextsHoldOnlyDigitsAndSigns) {
    const struct {
        const char* text;
        int result;
    } cases[] = {
        {nullptr, 0}, {"", 0},    {"007", 1}, {"-12", 1}, {"1-2", 1}, {"+", 1},
        {" 12", 0},   {"1.5", 0}, {"12 ", 0}, {"x", 0},   {"١", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsNumberText(c.text), c.result) << (c.text ? c.text : "(null)");
}

} // namespace
