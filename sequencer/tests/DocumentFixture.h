#pragma once
// A song document on the engine's test devices, its settings file in a scratch folder, with
// every dialog service scripted.

#include "common/ConfigSettings.h"
#include "document/COstraDoc.h"

#include "EngineFixture.h"
#include "ShellTestSupport.h"

#include "platform/DialogItems.h"
#include "platform/Profile.h"
#include "platform/PropertySheet.h"
#include "platform/testing/ScriptedDialogs.h"
#include "seqcore/CMusic.h"

#include <QAbstractButton>
#include <QDialog>

#include <gtest/gtest.h>

#include <memory>

class DocumentFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        settings.path = folder.Path() / "Config.ini";
        document = std::make_unique<COstraDoc>(settings, *strings);
        ASSERT_TRUE(document->IsValid());
        song = document->GetMusic();
    }
    void TearDown() override {
        document.reset();
        EngineFixture::TearDown();
    }

    // Port 1 plays through "Out A", port 2 through "Out B".
    void UseBothOutputs() {
        ASSERT_TRUE(song->SetNumOutPorts(2));
        ASSERT_TRUE(song->SetOutPortDevice(0, 0));
        ASSERT_TRUE(song->SetOutPortDevice(1, 1));
    }
    // The control of a dialog, or of page `page` of a sheet.
    template <typename Widget>
    static Widget* Item(QDialog& dialog, int id, int page = -1) {
        QWidget* holder = &dialog;
        if (page >= 0)
            holder = static_cast<platform::PropertySheet&>(dialog).GetPage(page);
        auto* widget = platform::GetDlgItemAs<Widget>(holder, id);
        EXPECT_NE(widget, nullptr) << "control " << id;
        return widget;
    }
    static void Click(QDialog& dialog, int id, int page = -1) {
        Item<QAbstractButton>(dialog, id, page)->click();
    }
    // A key of "Config.ini"; def when it is missing.
    int Ini(const char* section, const char* key, int def = -999) const {
        return platform::GetPrivateProfileInt(section, key, def, settings.path);
    }
    std::vector<UINT> Shown() const {
        std::vector<UINT> ids;
        for (const auto& request : boxes.Asked())
            ids.push_back(request.textId);
        return ids;
    }

    ScratchFolder folder;
    ConfigSettings settings;
    std::unique_ptr<platform::ResourceBundle> strings = shelltest::OpenProgramBundle();
    std::unique_ptr<COstraDoc> document;
    CMusic* song = nullptr;
    platform::testing::ScriptedDialogs dialogs;
    platform::testing::ScriptedMessageBoxes boxes;
    platform::testing::ScriptedFileDialogs files;
    platform::testing::RecordingHelp help;
};
