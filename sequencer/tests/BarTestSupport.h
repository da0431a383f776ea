#pragma once
// What the tests of the tool bars share: the skinned controls' library, a song document whose
// song is 4/4 at 480 ticks a quarter with two tracks of notes, a view that records the
// document's hints, and editing dialogs that answer as cancelled unless a test says otherwise.

#include "ControlsLibrarySuite.h"
#include "common/ConfigSettings.h"
#include "document/COstraDoc.h"
#include "document/EditingDialogs.h"

#include "EngineFixture.h"
#include "ShellTestSupport.h"

#include "platform/Document.h"
#include "seqcore/CMusic.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace shelltest {

class ViewHints : public platform::View {
public:
    void OnUpdate(platform::View*, LPARAM hint, void*) override { hints.push_back(hint); }
    std::vector<LPARAM> hints;
};

// Installed for as long as it lives; every dialog is cancelled. Tests override what they need.
class CancelledEditingDialogs : public EditingDialogs {
public:
    CancelledEditingDialogs() { m_previous = InstallEditingDialogs(this); }
    ~CancelledEditingDialogs() override { InstallEditingDialogs(m_previous); }

    std::optional<RangeChoices> CutRange(QWidget*, CMusic*, int) override { return {}; }
    std::optional<RangeChoices> CopyRange(QWidget*, CMusic*) override { return {}; }
    std::optional<PasteChoices> Paste(QWidget*, CMusic*, const PasteProposal&) override {
        return {};
    }
    bool SelectEvents(QWidget*, CMusic*) override { return false; }
    bool SelectBeats(QWidget*, CMusic*) override { return false; }
    bool FromThru(QWidget*, CMusic*) override { return false; }
    bool SyncWait(QWidget*, CMusic*) override { return false; }
    void StepInput(QWidget*, CMusic*) override {}
    std::optional<RecordRegionChoices> RecordRegion(QWidget*, CMusic*,
                                                    const RecordRegionChoices&) override {
        return {};
    }

private:
    EditingDialogs* m_previous = nullptr;
};

class BarFixture : public ControlsLibrarySuite<EngineFixture> {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        settings.path = folder.Path() / "Config.ini";
        document = std::make_unique<COstraDoc>(settings, *strings);
        ASSERT_TRUE(document->IsValid());
        song = document->GetMusic();
        ASSERT_TRUE(song->SetTimebase(480, 1));
        ASSERT_TRUE(song->SetTempo(0, 120.0f));
        FillSong(song);
        document->AddView(&views);
    }
    void TearDown() override {
        document->RemoveView(&views);
        document.reset();
        EngineFixture::TearDown();
    }

    ScratchFolder folder;
    ConfigSettings settings;
    std::unique_ptr<platform::ResourceBundle> strings = OpenProgramBundle();
    std::unique_ptr<COstraDoc> document;
    CMusic* song = nullptr;
    ViewHints views;
};

} // namespace shelltest
