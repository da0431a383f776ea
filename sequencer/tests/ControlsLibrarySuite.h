#pragma once
// A test suite whose windows hold skinned controls: the controls library starts once for the
// suite, from the build's program folder, as the program starts it.

#include "Controls/CControlsApp.h"

#include <gtest/gtest.h>

#include <QString>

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
