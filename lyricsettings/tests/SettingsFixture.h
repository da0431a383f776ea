#pragma once
// A settings sheet over a scratch "config.ini", and a stand-in for the running display that
// records the notices posted to it.

#include "CPropSheet.h"
#include "TunosetModule.h"
#include "rTuncfgIds.h"

#include "platform/DialogItems.h"
#include "platform/MessageWindow.h"
#include "platform/Profile.h"
#include "platform/testing/EventLoop.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Listens as the display's window class; keeps each (wParam, lParam) of WM_USER.
class DisplayStandIn : public platform::MessageWindow {
public:
    DisplayStandIn() : MessageWindow("ZENT3LYRIC", "Lyrics - some song") {}
    ~DisplayStandIn() override { DestroyWindow(); }
    std::vector<std::pair<WPARAM, LPARAM>> notices;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_USER)
            notices.emplace_back(wParam, lParam);
        return 0;
    }
};

class SettingsFixture : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(TunosetStart(nullptr)); }

    void Open(int startPage = 0) {
        sheet = std::make_unique<CPropSheet>(*TunosetBundle(), config, startPage);
        sheet->show();
    }
    // Apply, then let the posted notices arrive.
    void Apply() {
        sheet->OnApply();
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    std::string Read(const char* section, const char* key) const {
        return platform::GetPrivateProfileString(section, key, "<none>", config);
    }
    void Write(const char* section, const char* key, const char* value) const {
        platform::WritePrivateProfileString(section, key, value, config);
    }

    QTemporaryDir folder;
    std::filesystem::path config =
        std::filesystem::path(folder.path().toStdString()) / "config.ini";
    DisplayStandIn display;
    std::unique_ptr<CPropSheet> sheet;
};
