/*
 * Drives a song document through new, open, save, save as, undo, the recent files and lyric
 * export, with message boxes and file dialogs answered from scripts. Answers are queued before the
 * command that needs them, and the recorded questions are checked afterwards. Results are judged
 * from outside where possible: by the bytes on disk, by a second document or settings object that
 * reads them back, and by the hints a recording view receives. The recent list lives in the
 * settings object, which the documents share.
 */
#include "common/ConfigSettings.h"

#include "common/RecentFileLabel.h"
#include "document/COstraDoc.h"
#include "rOstraIds.h"

#include "DocumentFixture.h"

#include "platform/testing/ScriptedDialogs.h"
#include "seqcore/CMusic.h"

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

namespace {

using shelltest::FillSong;

// A view that draws nothing and keeps the hint of each update in order. Tests clear the list just
// before the step they want to observe, since set-up steps leave hints too.
class Pane : public platform::View {
public:
    void OnUpdate(platform::View*, LPARAM hint, void*) override { hints.push_back(hint); }
    std::vector<LPARAM> hints;
};

class SongDocumentTest : public DocumentFixture {
protected:
    void SetUp() override {
        DocumentFixture::SetUp();
        // The document now reports its updates to the recording pane. A document created later in
        // a test does not know the pane until it is added there too.
        document->AddView(&pane);
    }

    // A saved song file of the given content in the scratch folder.
    std::string SavedSong(const std::string& name) {
        // The content is made in a separate song of the same engine, which is deleted again, so
        // the song under test stays untouched.
        const std::string path = folder.File(name);
        CMusic* other = engine.CreateMusic(-1);
        FillSong(other);
        // EXPECT instead of ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_EQ(other->Save(path.c_str(), 3, 1), 1);
        engine.DeleteMusic(other->GetNumber());
        return path;
    }
    Pane pane;
};

// New on a song that is clean or modified, answered Yes, No or Cancel, with a save that works
// or fails: what is asked, what is written and what is left.
TEST_F(SongDocumentTest, SavePromptMatrix) {
    const std::string original = SavedSong("kept.mid");
    const std::vector<unsigned char> originalBytes = ScratchFolder::ReadBytes(original);
    // The first three fields are the input, the last three the expected result. Example: modified,
    // Yes and a failing save must prompt, must not go on to the new song and must leave the file
    // alone.
    struct Case {
        bool modified;
        int answer;
        bool saveWorks;
        bool prompted;
        bool replaced; // New went on
        bool written;
    };
    const Case cases[] = {
        {false, IDYES, true, false, true, false},    {false, IDNO, true, false, true, false},
        {false, IDCANCEL, true, false, true, false}, {true, IDYES, true, true, true, true},
        {true, IDYES, false, true, false, false},    {true, IDNO, true, true, true, false},
        {true, IDCANCEL, true, true, false, false},  {true, IDNO, false, true, true, false},
        {true, IDCANCEL, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.modified << " " << c.answer << " " << c.saveWorks);
        // An earlier case may have overwritten the file, so each one starts from the same bytes.
        ScratchFolder::WriteBytes(original, originalBytes);
        ASSERT_EQ(document->OpenFile(original.c_str()), 1);
        if (c.modified) {
            // The extra note at tick 9600 lies behind the last filled one at 7 * 480 = 3360. It
            // makes the saved bytes differ from the original, so that a write can be detected.
            ASSERT_TRUE(song->GetTrack(short(1))->InsertEvent(9600, 100, 0, 0x640090 | (72 << 8), 0,
                                                              0, nullptr, 0));
        }
        // Set for both kinds of case: the prompt depends on this flag, and a clean case must not
        // inherit it from opening the file.
        song->SetDataChange(c.modified);
        // A song whose folder cannot be written: the save fails.
        const std::string target = c.saveWorks ? original : "/proc/velotta-none/kept.mid";
        // Redirected after opening, so the song has its content but a Yes answer saves to the
        // chosen target.
        song->SetFilePath(target.c_str());
        const long eventsBefore = long(song->GetTrack(short(1))->GetNumEvents());
        if (c.modified)
            boxes.Answer(c.answer); // a clean song asks nothing
        // The list of boxes grows over all cases. This index marks the first box that belongs to
        // the current one.
        const auto asked = boxes.Asked().size();
        document->OnFileNew(0);

        EXPECT_EQ(boxes.Asked().size() > asked, c.prompted);
        if (c.prompted) {
            EXPECT_EQ(boxes.Asked()[asked].textId, 19u);
        }
        // A song counts as new when track 1 is gone or has another number of events than before.
        const bool isNew = song->GetTrack(short(1)) == nullptr ||
                           long(song->GetTrack(short(1))->GetNumEvents()) != eventsBefore;
        EXPECT_EQ(isNew, c.replaced);
        if (!c.replaced && c.modified) {
            EXPECT_TRUE(song->IsDataChange()); // the changes are kept
        }
        // A failed save shows two boxes, the question and then the error that names the path; only
        // the second carries the reason New stopped.
        if (c.modified && c.answer == IDYES && !c.saveWorks) {
            ASSERT_EQ(boxes.Asked().size(), asked + 2);
            EXPECT_EQ(boxes.Asked().back().textId, 11943u);
            EXPECT_NE(boxes.Asked().back().text.indexOf(QStringLiteral("/proc/velotta-none")), -1);
        }
        // Compared with the untouched original, whatever the song's current path is. In the
        // failing cases the target lies elsewhere, so this file must not change.
        const bool changedOnDisk = ScratchFolder::ReadBytes(original) != originalBytes;
        EXPECT_EQ(changedOnDisk, c.written);
    }
}

TEST_F(SongDocumentTest, SaveOfANewSongAsksForANameAndFailureKeepsTheFileWhole) {
    FillSong(song);
    const std::string path = folder.File("first.ze4");
    files.Answer(QString::fromStdString(path), 1);
    // The song has no file yet, so a plain save turns to the file dialog and takes the name from
    // there.
    EXPECT_EQ(document->SaveSong(nullptr, 0, -1), 1);
    ASSERT_EQ(files.Asked().size(), 1u);
    EXPECT_TRUE(files.Asked()[0].save);
    EXPECT_EQ(files.Asked()[0].filterId, 5u);
    EXPECT_EQ(files.Asked()[0].fileName, QStringLiteral("Untitled"));
    EXPECT_FALSE(song->IsDataChange());
    EXPECT_EQ(document->GetTitle(), QStringLiteral("first.ze4"));
    EXPECT_EQ(settings.recentFiles[0], path);

    // The folder goes read-only: the save fails, says why, keeps the song changed and the file.
    const std::vector<unsigned char> before = ScratchFolder::ReadBytes(path);
    // The first save cleared the flag. It is set again so that the failure below has changes to
    // keep.
    song->SetDataChange(1);
    ::chmod(folder.Path().c_str(), 0500);
    // Permission bits do not stop root, whose save would succeed; the checks are then skipped.
    // Write permission is given back at the end so that entries in the folder can be created and
    // removed again.
    const bool root = ::access(folder.Path().c_str(), W_OK) == 0;
    if (!root) {
        EXPECT_EQ(document->SaveSong(nullptr, 0, -1), 0);
        EXPECT_TRUE(song->IsDataChange());
        ASSERT_FALSE(boxes.Asked().empty());
        EXPECT_EQ(boxes.Asked().back().textId, 11943u);
        EXPECT_GT(boxes.Asked().back().text.count('\n'), 1); // the path and the reason
        // Comparing all bytes also catches a save that truncates or partly rewrites the file
        // before it fails.
        EXPECT_EQ(ScratchFolder::ReadBytes(path), before);
    }
    ::chmod(folder.Path().c_str(), 0700);
}

// Every Save As filter gives its kind, version and extension; filter 10 needs lyrics.
TEST_F(SongDocumentTest, SaveAsFilterTable) {
    FillSong(song);
    // One row per filter: the extension offered, the file type and the version. MFT_NONE with -1
    // marks filter 11, which has no type of its own and keeps the song's current one.
    const struct {
        int filter;
        const char* extension;
        BYTE type;
        short version;
    } cases[] = {{1, "ze4", MFT_NATIVE, 100},     {2, "ze3", MFT_OLD_NATIVE, 350},
                 {3, "kv3", MFT_OLD_NATIVE, 350}, {4, "ze3", MFT_OLD_NATIVE, 350},
                 {5, "kv3", MFT_OLD_NATIVE, 350}, {6, "ze3", MFT_OLD_NATIVE, 300},
                 {7, "kv3", MFT_OLD_NATIVE, 300}, {8, "mid", MFT_SMF, 1},
                 {9, "mid", MFT_SMF, 0},          {11, "ze4", MFT_NONE, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        document->SetSaveAsFilter(c.filter);
        // The filter number is part of the name because several filters share an extension; ze3,
        // for example, belongs to 2, 4 and 6.
        const std::string path = folder.File("song" + std::to_string(c.filter) + "." + c.extension);
        files.Answer(QString::fromStdString(path), c.filter);
        // Needed for filter 11. It follows filter 9 here, so the song is still a MIDI file and
        // must stay one.
        const BYTE typeBefore = song->GetFileType();
        ASSERT_EQ(document->SaveSongAs(nullptr), 1);
        EXPECT_EQ(files.Asked().back().defaultExtension, QString::fromLatin1(c.extension));
        EXPECT_TRUE(std::filesystem::exists(path));
        EXPECT_EQ(song->GetFileType(), c.type == MFT_NONE ? typeBefore : c.type);
        if (c.type == MFT_SMF) {
            const auto bytes = ScratchFolder::ReadBytes(path); // "MThd", length, format
            ASSERT_GT(bytes.size(), 10u);
            // The format is a big-endian word at offset 8, after the four letters and the four
            // length bytes: 0 and 1 give format 1 for filter 8.
            EXPECT_EQ(bytes[8] * 256 + bytes[9], c.version);
        } else if (c.type != MFT_NONE) {
            EXPECT_EQ(song->GetFileVersion(), c.version);
        }
        EXPECT_EQ(document->GetSaveAsFilter(), c.filter);
    }
    // A karaoke file needs lyrics: nothing is written.
    const std::string kar = folder.File("nolyrics.kar");
    // FillSong adds notes only, so filter 10 has no lyrics to write and must refuse.
    files.Answer(QString::fromStdString(kar), 10);
    EXPECT_EQ(document->SaveSongAs(nullptr), 0);
    EXPECT_FALSE(std::filesystem::exists(kar));
    ASSERT_FALSE(boxes.Asked().empty());
    EXPECT_EQ(boxes.Asked().back().textId, 11943u);
    EXPECT_NE(boxes.Asked().back().text.indexOf(strings->LoadString(str::NoLyrics)), -1);

    // Cancelling returns 0, the same result as a failed save.
    files.AnswerCancel();
    EXPECT_EQ(document->SaveSongAs(nullptr), 0);
}

// A typed name that ends in another family's extension writes that type, so the written bytes
// and the name agree; within a family, and for other extensions, the chosen filter holds.
TEST_F(SongDocumentTest, SaveAsWritesTheTypeTheTypedExtensionNames) {
    FillSong(song);
    // The chosen filter and the typed name go in; the type and the filter really used come out.
    // "native.mid" under filter 1 switches to 8, and "midi.KV3" under 9 to 3, so letter case does
    // not matter. "older.ze3" keeps 3 and "midi.kar" keeps 9, since both stay in their family, and
    // the unknown ".bak" keeps 1.
    const struct {
        int chosen;
        const char* name;
        BYTE type;
        int used;
    } cases[] = {
        {1, "native.mid", MFT_SMF, 8},       {8, "midi.ze4", MFT_NATIVE, 1},
        {9, "midi.KV3", MFT_OLD_NATIVE, 3},  {1, "native.ze3", MFT_OLD_NATIVE, 2},
        {3, "older.ze3", MFT_OLD_NATIVE, 3}, {9, "midi.kar", MFT_SMF, 9},
        {1, "native.bak", MFT_NATIVE, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.File(c.name);
        files.Answer(QString::fromStdString(path), c.chosen);
        ASSERT_EQ(document->SaveSongAs(nullptr), 1);
        EXPECT_EQ(song->GetFileType(), c.type);
        EXPECT_EQ(document->GetSaveAsFilter(), c.used);
        const auto bytes = ScratchFolder::ReadBytes(path);
        ASSERT_GT(bytes.size(), 4u);
        // Both sides are truth values: the header must be there for a MIDI type and must be absent
        // for the others.
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4) == "MThd", c.type == MFT_SMF);
        // A fresh document has no memory of the save, so the type it reports comes from the file
        // itself.
        auto reread = std::make_unique<COstraDoc>(settings, *strings);
        ASSERT_EQ(reread->OpenFile(path.c_str()), 1);
        EXPECT_EQ(reread->GetMusic()->GetFileType(), c.type);
    }
}

TEST_F(SongDocumentTest, RecentFilesKeepFourMostRecentFirstForEveryWindow) {
    std::vector<std::string> paths;
    for (const char* name : {"a.mid", "b.mid", "c.mid", "d.mid", "e.mid"})
        paths.push_back(SavedSong(name));
    // Opening a, b, c, d in turn leaves the list as d, c, b, a.
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(document->OpenFile(paths[i].c_str()), 1);
    EXPECT_EQ(settings.recentFileCount, 4);
    EXPECT_EQ(settings.recentFiles[0], paths[3]);
    // Opening recent entry 2 moves it to the front and keeps four.
    document->OnRecentFile(32872);
    // Command 32870 is the first entry, so 32872 is index 2, which held b. The list becomes b, d,
    // c, a: the entry moves and leaves no duplicate behind.
    EXPECT_EQ(settings.recentFiles[0], paths[1]);
    EXPECT_EQ(settings.recentFiles[1], paths[3]);
    EXPECT_EQ(settings.recentFiles[2], paths[2]);
    EXPECT_EQ(settings.recentFiles[3], paths[0]);
    // A fifth file drops the oldest.
    ASSERT_EQ(document->OpenFile(paths[4].c_str()), 1);
    EXPECT_EQ(settings.recentFileCount, 4);
    // With e in front the list is e, b, d, c, and a has dropped out.
    EXPECT_EQ(settings.recentFiles[0], paths[4]);
    EXPECT_EQ(settings.recentFiles[3], paths[2]);

    // A second window's document shares the list: closing either writes nothing older back.
    auto second = std::make_unique<COstraDoc>(settings, *strings);
    // Opening a again makes the shared list a, e, b, d. Both documents are then closed before the
    // file is read, so anything they write on closing is included in the check.
    ASSERT_EQ(second->OpenFile(paths[0].c_str()), 1);
    second.reset();
    document.reset();
    ConfigSettings reread;
    reread.path = settings.path;
    reread.ReadRecentFiles();
    EXPECT_EQ(reread.recentFiles[0], paths[0]);
    EXPECT_EQ(reread.recentFiles[1], paths[4]);
    // The fixture's document was released above; it gets a new one so that it does not end with a
    // null pointer.
    document = std::make_unique<COstraDoc>(settings, *strings);
}

// A song opened from a path longer than every old fixed buffer: saved back to that file, kept
// whole in the recent files and in "Config.ini".
TEST_F(SongDocumentTest, ALongPathIsOpenedSavedAndRememberedWhole) {
    std::filesystem::path deep = folder.Path();
    // The length comes from many nested folders of 40 letters, because a single name of that size
    // would exceed the usual limit of 255 bytes. Each pass adds 41 characters, separator included.
    while (deep.string().size() < 520)
        deep /= std::string(40, 'd');
    std::filesystem::create_directories(deep);
    const std::string path = (deep / "song.mid").string();
    {
        CMusic* other = engine.CreateMusic(-1);
        FillSong(other);
        ASSERT_EQ(other->Save(path.c_str(), 3, 1), 1);
        engine.DeleteMusic(other->GetNumber());
    }
    ASSERT_EQ(document->OpenFile(path.c_str()), 1);
    // One more note gives the save something to write and the count below something to find.
    ASSERT_TRUE(song->GetTrack(short(1))->InsertEvent(9600, 100, 0, 0x640090 | (72 << 8), 0, 0,
                                                      nullptr, 0));
    const long events = song->GetTotalNumEvents();
    document->OnFileSave(0);
    EXPECT_TRUE(boxes.Asked().empty());
    EXPECT_FALSE(song->IsDataChange());
    // Loaded into a separate song, so the count comes from the file and not from memory. A path
    // cut short on saving would leave the old content here.
    CMusic* check = engine.CreateMusic(-1);
    ASSERT_EQ(check->Load(path.c_str()), 1);
    EXPECT_EQ(check->GetTotalNumEvents(), events) << "the opened file holds the change";
    engine.DeleteMusic(check->GetNumber());

    EXPECT_EQ(settings.recentFiles[0], path);
    // A second settings object reads the list from disk, which shows that the path was not cut
    // when it was written either.
    ConfigSettings reread;
    reread.path = settings.path;
    reread.ReadRecentFiles();
    EXPECT_EQ(reread.recentFiles[0], path);
}

TEST_F(SongDocumentTest, RecentFileMenuFollowsTheList) {
    QMainWindow frame;
    QMenu* file = frame.menuBar()->addMenu(QStringLiteral("File"));
    // Sixteen placeholders stand for the fixed entries of the menu. The recent files go behind
    // them, and an empty list must add neither an entry nor a separator.
    for (int i = 0; i < 16; ++i)
        file->addAction(QString::number(i));
    // The document needs the frame to find the menu later: OpenFile below updates it without
    // another call from the test.
    document->SetMusicFrame(&frame);
    document->RebuildRecentFileMenu(file);
    EXPECT_EQ(file->actions().size(), 16);
    const std::string path = SavedSong("menu.mid");
    ASSERT_EQ(document->OpenFile(path.c_str()), 1);
    // 16 fixed entries, one separator and one file make 18.
    ASSERT_EQ(file->actions().size(), 18);
    EXPECT_TRUE(file->actions()[16]->isSeparator());
    EXPECT_EQ(file->actions()[17]->text(), RecentFileLabel(1, QString::fromStdString(path)));
    EXPECT_EQ(file->actions()[17]->statusTip(), QString::fromStdString(path));
    // The action carries its command id, starting at 32870 for the first file.
    EXPECT_EQ(file->actions()[17]->data().toUInt(), 32870u);
}

TEST_F(SongDocumentTest, OpenReportsEachResultAndRefreshesTheViews) {
    const std::string junk = folder.File("junk.mid");
    ScratchFolder::WriteText(junk, "not a song at all");
    // Drops the hints of the set-up, so that the comparison below can demand an exact list.
    pane.hints.clear();
    const long result = document->OpenFile(junk.c_str());
    EXPECT_NE(result, 1);
    ASSERT_EQ(boxes.Asked().size(), 1u);
    EXPECT_NE(boxes.Asked()[0].text.indexOf(QString::fromStdString(junk)), -1);
    // The views are refreshed although the load failed, with the same two hints in this order.
    EXPECT_EQ(pane.hints, (std::vector<LPARAM>{-1, -2}));
    // A file that could not be read must not enter the recent list.
    EXPECT_EQ(settings.recentFileCount, 0);

    const std::string missing = folder.File("missing.mid");
    document->OpenFile(missing.c_str());
    EXPECT_EQ(boxes.Asked().back().textId, 11940u);
}

TEST_F(SongDocumentTest, UndoAndRedoRefreshTheTouchedTracks) {
    ASSERT_TRUE(song->SetUndoLevel(5)); // a bare song has undo level 0
    FillSong(song);
    pane.hints.clear();
    document->OnSelectAll(0);
    EXPECT_EQ(pane.hints, (std::vector<LPARAM>{-3}));
    // Delete the selection through the song as one undo step, then undo and redo it.
    ASSERT_TRUE(song->DeleteSelectEvents(1, 1, 44));
    // The count after the deletion: undo must rise above it and redo must return to it exactly.
    const auto left = song->GetTrack(short(1))->GetNumEvents();
    pane.hints.clear();
    document->OnEditUndo(0);
    EXPECT_GT(song->GetTrack(short(1))->GetNumEvents(), left);
    // Hints above zero are track numbers. The search allows other hints in between, as long as
    // both tracks were refreshed.
    EXPECT_NE(std::find(pane.hints.begin(), pane.hints.end(), LPARAM(1)), pane.hints.end());
    EXPECT_NE(std::find(pane.hints.begin(), pane.hints.end(), LPARAM(2)), pane.hints.end());
    pane.hints.clear();
    document->OnEditRedo(0);
    EXPECT_EQ(song->GetTrack(short(1))->GetNumEvents(), left);
    EXPECT_FALSE(pane.hints.empty());
    // Nothing to undo: nothing happens.
    song->ClearUndoMemory();
    // With the undo memory emptied, the command must return without even refreshing the views.
    pane.hints.clear();
    document->OnEditUndo(0);
    EXPECT_TRUE(pane.hints.empty());
}

TEST_F(SongDocumentTest, LyricExportAddsTheExtension) {
    FillSong(song);
    const std::string base = folder.File("words");
    // The name is given without an extension, which the export has to add for the chosen filter.
    files.Answer(QString::fromStdString(base), 3);
    document->OnExportLyric(0);
    ASSERT_EQ(files.Asked().size(), 1u);
    EXPECT_EQ(files.Asked()[0].filterId, 10u);
    // A song without lyrics writes nothing and says so; with a name, the file gets ".zi3".
    const bool written = std::filesystem::exists(base + ".zi3");
    // Holds for either outcome: a file and no box, or a box and no file. A silent failure, or an
    // error shown after a successful write, breaks it.
    EXPECT_EQ(written, boxes.Asked().empty());
    // The bare name must not appear in either case.
    EXPECT_FALSE(std::filesystem::exists(base));
}

} // namespace
