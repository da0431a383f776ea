// The groove quantize dialog: its groove sources, files, the preview and OK.
#include "SongEditFixture.h"

#include "dialogs/CGrooveQuantizeDlg.h"

#include "seqcore/CEngine.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <fstream>

using platform::testing::ScriptedDialogs;

// Drives the dialog by control id against a song of known notes. A handler is queued with
// dialogs.Then first and DoModal then runs it, so a test must queue before it opens the dialog.
class GrooveDialogTest : public SongEditFixture {
protected:
    // Notes on the first beat of measure 2 copied to the clipboard; a late note to quantize.
    void SetUpSongAndClipboard() {
        Add(2, 480, 0x90, 60, 90, 100);
        Add(2, 720, 0x90, 62, 40, 50);
        SelectTrack(2, true);
        // Copy takes ticks 480 to 959, so the groove is 480 long with onsets at 0 (length 100,
        // velocity 90) and 240 (length 50, velocity 40).
        ASSERT_TRUE(song->SetFromThru(480, 959, 0));
        ASSERT_TRUE(song->Copy(1));
        SelectTrack(2, false);
        Add(1, 250, 0x90, 64, 100, 20);
        SelectTrack(1, true);
        ASSERT_TRUE(song->SetFromThru(0, 479, 0));
    }
    // Looked up as the base class, so that one helper serves push buttons, check boxes and radio
    // buttons alike.
    static QAbstractButton* Button(QDialog& d, int id) { return Item<QAbstractButton>(d, id); }
};

TEST_F(GrooveDialogTest, QuantizesToTheClipboardsGrooveAsOneUndoStep) {
    SetUpSongAndClipboard();
    dialogs.Then(ScriptedDialogs::Accept([&](QDialog& d) {
        EXPECT_TRUE(Button(d, 1289)->isChecked());
        EXPECT_TRUE(Button(d, IDOK)->isEnabled());
        EXPECT_FALSE(Button(d, 1294)->isEnabled()); // load only with the file source
        for (int i = 0; i < 9; ++i)
            EXPECT_FALSE(Button(d, 1600 + i)->icon().isNull()) << "grid note " << i;
        EXPECT_EQ(Button(d, 1603)->text(), "Quarter triplet");
        Button(d, 1267)->click(); // velocity off
        Button(d, 1266)->click(); // length on
        Item<QSpinBox>(d, 1279)->setValue(50);
    }));
    ExpectOneUndoStep([&] {
        CGrooveQuantizeDlg dialog(*strings, song);
        ASSERT_EQ(dialog.DoModal(), IDOK);
    });
    CGrooveQuantizeDlg again(*strings, song);
    // A new dialog starts from its defaults, not from the last run's settings; otherwise these two
    // clicks would switch velocity back on and length off.
    dialogs.Then(ScriptedDialogs::Accept([&](QDialog& d) {
        Button(d, 1267)->click();
        Button(d, 1266)->click();
        Item<QSpinBox>(d, 1279)->setValue(50);
    }));
    ASSERT_EQ(again.DoModal(), IDOK);
    // The onset at 240 of the groove: full strength on the position, half on the length.
    const tagEVENT* moved = Find(1, 240, 0x90);
    ASSERT_NE(moved, nullptr);
    // Length 20 moves half of the way to 50: 20 + 30 * 50 / 100 = 35. Starting from the first
    // run's 35 would give 42, so the first step has been undone by now.
    EXPECT_EQ(moved->duration, 35);
    EXPECT_EQ((moved->msg >> 16) & 0xFF, 100u);
}

TEST_F(GrooveDialogTest, WithoutClipboardNotesOnlyAFileGrooveServes) {
    Add(1, 250, 0x90, 64, 100, 20);
    SelectTrack(1, true);
    ScratchFolder folder;
    const auto good = folder.Path() / "good.grv";
    Groove groove;
    groove.length = 480;
    // One onset pulls the note from 250 to 240, and its velocity of 10 is easy to tell from the
    // note's 100.
    groove.entries = {{240, 10, 10}};
    ASSERT_TRUE(WriteGrooveFile(good, groove, 120));
    const auto bad = folder.Path() / "bad.grv";
    std::ofstream(bad, std::ios::binary) << "VELOTTA GROOVE DATA";

    files.Answer(QString::fromStdString(bad.string()));
    // Answers are used up in order, so the first click on 1294 gets the damaged file and the
    // second the good one.
    files.Answer(QString::fromStdString(good.string()));
    dialogs.Then(ScriptedDialogs::Accept([&](QDialog& d) {
        EXPECT_FALSE(Button(d, 1289)->isEnabled());
        EXPECT_TRUE(Button(d, 1291)->isChecked());
        EXPECT_FALSE(Button(d, IDOK)->isEnabled());
        EXPECT_FALSE(Button(d, 1299)->isEnabled());
        Button(d, 1294)->click(); // the damaged file
        ASSERT_EQ(boxes.Asked().size(), 1u);
        EXPECT_EQ(boxes.Asked()[0].textId, 11940u);
        EXPECT_TRUE(boxes.Asked()[0].text.endsWith(QString::fromStdString(bad.string())));
        EXPECT_FALSE(Button(d, IDOK)->isEnabled());
        Button(d, 1294)->click();
        EXPECT_EQ(Item<QLabel>(d, 1295)->text(), "good.grv");
        EXPECT_TRUE(Button(d, IDOK)->isEnabled());
    }));
    CGrooveQuantizeDlg dialog(*strings, song);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(files.Asked().at(0).defaultExtension, "grv");
    const tagEVENT* moved = Find(1, 240, 0x90);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ((moved->msg >> 16) & 0xFF, 10u);
}

TEST_F(GrooveDialogTest, SaveWritesTheClipboardsGroove) {
    SetUpSongAndClipboard();
    ScratchFolder folder;
    const auto path = folder.Path() / "clip.grv";
    files.Answer(QString::fromStdString(path.string()));
    CGrooveQuantizeDlg dialog(*strings, song);
    dialogs.Then([&](QDialog& d) {
        // Saving happens at the click, so the file exists although the dialog is then rejected.
        Button(d, 1299)->click();
        d.reject();
        return IDCANCEL;
    });
    dialog.DoModal();
    Groove read;
    ASSERT_TRUE(ReadGrooveFile(path, 120, read));
    EXPECT_EQ(read.length, 480);
    ASSERT_EQ(read.entries.size(), 2u);
    EXPECT_EQ(read.entries[1].offset, 240);
}

TEST_F(GrooveDialogTest, ThePreviewIsTakenBackWhenPlaybackStops) {
    SetUpSongAndClipboard();
    // The digests must match exactly, so measures and song length are brought up to date before
    // the first one is taken.
    for (int i = 0; i < song->GetNumTracks(); ++i)
        RemeasureTrack(song->GetUseTrack(i));
    song->UpdateMaxLength(0, 0);
    const auto before = songdigest::OfSong(*song);
    const int top = song->GetUndoStackTop();
    dialogs.Then([&](QDialog& d) {
        Button(d, 1272)->click();
        EXPECT_TRUE(song->IsPlay());
        EXPECT_NE(Find(1, 240, 0x90), nullptr);
        EXPECT_EQ(Button(d, 1272)->text(), "&Stop");
        song->Stop(1, 0);
        // Runs the event loop for a moment so that the dialog can react to a stop that did not
        // come from its own button.
        QTest::qWait(20);
        EXPECT_EQ(Button(d, 1272)->text(), "&Listen");
        // Compared while the dialog is still open: the stop itself takes the preview back, not the
        // closing.
        EXPECT_EQ(songdigest::OfSong(*song), before);
        d.reject();
        return IDCANCEL;
    });
    CGrooveQuantizeDlg dialog(*strings, song);
    dialog.DoModal();
    EXPECT_EQ(song->GetUndoStackTop(), top);
    EXPECT_EQ(songdigest::OfSong(*song), before);
}
