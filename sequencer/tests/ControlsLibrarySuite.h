#pragma once
// A test suite whose windows hold skinned controls: the controls library starts once for the
// suite, from the build's program folder, as the program starts it.

#include "Controls/CControlsApp.h"
#include "platform/ResourceBundle.h"

#include <gtest/gtest.h>

#include <QString>

#include <memory>

template <typename Base = ::testing::Test>
class ControlsLibrarySuite : public Base {
protected:
    static void SetUpTestSuite() {
        QString error;
        ASSERT_TRUE(CControlsApp::InitInstance(&error, QStringLiteral(VELOTTA_BIN_DIR)))
            << error.toStdString();
    }
    static void TearDownTestSuite() { CControlsApp::ExitInstance(); }
};

// The tool bars' bundle, opened once from the build's program folder.
inline const platform::ResourceBundle& ToolBarBundle() {
    static std::unique_ptr<platform::ResourceBundle> bundle = platform::ResourceBundle::Open(
        QStringLiteral("rToolBar"), nullptr, QStringLiteral(VELOTTA_BIN_DIR));
    return *bundle;
}
