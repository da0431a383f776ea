#pragma once
// Helpers of the sequencer's tests: a private program folder, the program's bundle, small songs.

#include "ScratchFolder.h"

#include "common/ConfigSettings.h"
#include "editwindow/EditPane.h"

#include "platform/Help.h"
#include "platform/ResourceBundle.h"
#include "seqcore/CMusic.h"
#include "seqcore/CTrack.h"

#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>

namespace shelltest {

// A program folder of links to the build's program files, so that the program's settings file
// is the test's own. Files may be left out or linked to another file of the build.
class ProgramFolder {
public:
    explicit ProgramFolder(const std::set<std::string>& leaveOut = {},
                           const std::map<std::string, std::string>& replace = {}) {
        namespace fs = std::filesystem;
        for (const auto& entry : fs::directory_iterator(VELOTTA_BIN_DIR)) {
            const std::string name = entry.path().filename().string();
            if (leaveOut.count(name) || name == "Config.ini")
                continue;
            const auto swapped = replace.find(name);
            const fs::path target = swapped == replace.end()
                                        ? entry.path()
                                        : fs::path(VELOTTA_BIN_DIR) / swapped->second;
            fs::create_symlink(target, m_folder.Path() / name);
        }
    }
    QString Path() const { return QString::fromStdString(m_folder.Path().string()); }
    std::string File(const std::string& name) const { return m_folder.File(name); }

private:
    ScratchFolder m_folder;
};

// The program's bundle, for as long as the caller keeps it (tests of the start-up register
// bundles of the same name from other files).
inline std::unique_ptr<platform::ResourceBundle> OpenProgramBundle() {
    QString error;
    auto opened = platform::ResourceBundle::Open(QStringLiteral("rOstra"), &error,
                                                 QStringLiteral(VELOTTA_BIN_DIR));
    EXPECT_TRUE(opened) << error.toStdString();
    return opened;
}

// Two tracks of a few notes each; the song counts as changed.
inline void FillSong(CMusic* song) {
    for (BYTE number : {BYTE(1), BYTE(2)}) {
        ASSERT_TRUE(song->InsertTrack(number, 0, 0));
        CTrack* track = song->GetTrack(short(number));
        ASSERT_NE(track, nullptr);
        for (int i = 0; i < 8; ++i) {
            const DWORD note = 0x640090u | (DWORD(60 + 2 * i + number) << 8) | (number - 1);
            ASSERT_TRUE(track->InsertEvent(long(i) * 480, 400, 0, note, 0, 0, nullptr, 0));
        }
    }
    song->SetDataChange(1);
}

// An edit window that asks nothing of its panes, for panes tested on their own.
class NullEditWindow : public EditWindow {
public:
    void MaximizeEventList() override {}
    void MaximizeStaff() override {}
    void MaximizePianoRoll() override {}
    void UpdateTitle() override {}
    void SetTimeZoom(short) override {}
    void SetSongPosition(long) override {}
    void UpdateTimeScrollRange() override {}
};

// The text of a settings file that names every key the program reads, each holding value.
inline std::string EveryKeySetTo(const std::filesystem::path& scratchFile, CMusic* song,
                                 const char* value) {
    ConfigSettings settings;
    settings.path = scratchFile;
    EXPECT_TRUE(song->SetNumOutPorts(2) && song->SetNumInPorts(1));
    settings.musicFrameShowType = 1;
    settings.trackFrameShowType = 1;
    settings.recentFileCount = 1;
    settings.WriteTimerSystem();
    settings.WriteSongSettings(song);
    settings.WriteOutPortMap(song);
    settings.WriteInPortMap(song);
    settings.WriteRecentFiles();
    settings.WriteMusicFrame();
    settings.WritePlayTool();
    settings.WriteTrackFrame();
    settings.WriteTrackView();
    settings.WriteMeasureView();
    settings.WriteEventListView();
    settings.WritePianoRollView();
    settings.WriteControllerView();
    std::istringstream lines(ScratchFolder::ReadText(scratchFile.string()));
    std::string text;
    for (std::string line; std::getline(lines, line);) {
        const std::size_t equals = line.find('=');
        text += (equals == std::string::npos ? line : line.substr(0, equals + 1) + value) + "\n";
    }
    return text;
}

// The manual's page of context as the build puts it beside the program (links resolved);
// empty when there is none.
inline QString ManualPage(DWORD context) {
    return QFileInfo(QStringLiteral(VELOTTA_BIN_DIR "/Velotta.help/%1.html").arg(context))
        .canonicalFilePath();
}

// The page a help request opens, links resolved, to compare with ManualPage.
inline QString OpenedPage(const platform::HelpRequest& request) {
    return request.page.isEmpty() ? QString() : QFileInfo(request.page).canonicalFilePath();
}

} // namespace shelltest
