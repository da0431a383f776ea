// The lyric text dialog: what each button ends it with, text files loaded through the file
// chooser (cut at a NUL, refused when too long), help, and the text box following the size.

#include "editors/score/CLyricTextDlg.h"

#include "ScratchFolder.h"
#include "ShellTestSupport.h"

#include "platform/DialogItems.h"
#include "platform/testing/Screens.h"
#include "platform/testing/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

constexpr UINT IDS_TEXT_FILE_TOO_LONG = 61340;

// Fixture for tests that each open a real dialog and drive it from a script. The recorders are
// members, so what they hold adds up over all the dialogs one test runs.
class LyricTextDialog : public ::testing::Test {
protected:
    // Runs the dialog over `initial`, lets `act` work on it and returns DoModal's answer.
    int Run(CLyricTextDlg& dialog, const std::function<void(QDialog&)>& act) {
        // The script is queued before DoModal, which does not return until the dialog ends. `act`
        // is captured by value, so the queued script holds its own copy. The Qt result is read
        // only after `act` has pressed a button or rejected the dialog.
        dialogs.Then([act](QDialog& d) {
            act(d);
            return platform::DialogResultFromExec(d.result());
        });
        return dialog.DoModal();
    }
    static QPlainTextEdit* Edit(QDialog& d) {
        return platform::GetDlgItemAs<QPlainTextEdit>(&d, CLyricTextDlg::IDC_TEXT);
    }
    // The ASSERT leaves only this helper, which must return void for it; the calling test goes on
    // after a missing button.
    static void Press(QDialog& d, int id) {
        auto* button = platform::GetDlgItemAs<QPushButton>(&d, id);
        ASSERT_NE(button, nullptr) << id;
        button->click();
    }
    // The file is opened without the Text flag, so "\r\n" and NUL bytes reach the disk as given.
    // QFile closes when it goes out of scope, so the bytes are written out before the dialog opens
    // the path.
    QString WriteFile(const char* name, const QByteArray& bytes) {
        const QString path = QString::fromStdString(folder.File(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    std::unique_ptr<platform::ResourceBundle> strings = shelltest::OpenProgramBundle();
    ScratchFolder folder;
    platform::testing::ScriptedDialogs dialogs;
    platform::testing::ScriptedFileDialogs files;
    platform::testing::ScriptedMessageBoxes boxes;
    platform::testing::RecordingHelp help;
};

TEST_F(LyricTextDialog, EachButtonEndsItWithItsResultAndTheTypedText) {
    struct Case {
        int button;
        int modal;
        int result;
        QString text;
    };
    // Every row types the same "new/text". Only the cancel row expects "la", the text the dialog
    // was built with: cancelling drops what was typed.
    const Case cases[] = {
        {CLyricTextDlg::IDC_SPREAD, IDOK, CLyricTextDlg::RESULT_SPREAD, "new/text"},
        {CLyricTextDlg::IDC_ONE_SYLLABLE, IDOK, CLyricTextDlg::RESULT_ONE_SYLLABLE, "new/text"},
        {IDCANCEL, IDCANCEL, CLyricTextDlg::RESULT_CANCELLED, "la"},
    };
    for (const Case& c : cases) {
        CLyricTextDlg dialog(*strings, QStringLiteral("la"));
        const int modal = Run(dialog, [&](QDialog& d) {
            EXPECT_EQ(Edit(d)->toPlainText(), "la");
            Edit(d)->setPlainText(QStringLiteral("new/text"));
            Press(d, c.button);
        });
        EXPECT_EQ(modal, c.modal) << c.button;
        EXPECT_EQ(dialog.Result(), c.result) << c.button;
        EXPECT_EQ(dialog.Text(), c.text) << c.button;
    }
    EXPECT_EQ(dialogs.Runs().front().title, "Lyric Text");
}

TEST_F(LyricTextDialog, LoadsATextFileUpToItsLimitAndRefusesALongerOne) {
    struct Case {
        const char* name;
        QByteArray bytes;
        bool loaded;
        QString text; // what the text box shows after the load
    };
    // Exactly at the limit, which still loads; the "long.txt" row adds one byte and is refused,
    // leaving "old" in the box.
    const QByteArray full(CLyricTextDlg::kMaxFileBytes, 'x');
    // The NUL row passes its length of 5 because QByteArray would otherwise stop at the NUL, and
    // the file would hold just "ab" and prove nothing about the cut.
    const Case cases[] = {
        {"song.txt", "twin/kle\r\nlit/tle", true, "twin/kle\r\nlit/tle"},
        {"nul.txt", QByteArray("ab\0cd", 5), true, "ab"},
        {"utf8.txt", "s\xc3\xbc\xc3\x9f", true, QString::fromUtf8("s\xc3\xbc\xc3\x9f")},
        {"full.txt", full, true, QString::fromLatin1(full)},
        {"long.txt", full + "y", false, "old"},
    };
    for (const Case& c : cases) {
        // The boxes of earlier rows stay recorded, so each row compares against the count from
        // before its own load: one more for a refused file, no more for a loaded one.
        const size_t shown = boxes.Asked().size();
        CLyricTextDlg dialog(*strings, QStringLiteral("old"));
        // The answer must be queued before Load is pressed, since the chooser asks for it during
        // the click.
        files.Answer(WriteFile(c.name, c.bytes));
        Run(dialog, [&](QDialog& d) {
            Press(d, CLyricTextDlg::IDC_LOAD);
            // The text box shows line ends as typed ones.
            QString expected = c.text;
            // `c` is const, so the line ends are replaced in a copy: "twin/kle\r\nlit/tle" in the
            // file reads back with a single "\n".
            EXPECT_EQ(Edit(d)->toPlainText(), expected.replace("\r\n", "\n")) << c.name;
            Press(d, CLyricTextDlg::IDC_ONE_SYLLABLE);
        });
        EXPECT_EQ(boxes.Asked().size(), shown + (c.loaded ? 0 : 1)) << c.name;
        if (!c.loaded) {
            EXPECT_EQ(boxes.Asked().back().textId, IDS_TEXT_FILE_TOO_LONG);
        }
    }
    ASSERT_FALSE(files.Asked().empty());
    EXPECT_EQ(files.Asked().front().filterId, 9u);
    EXPECT_FALSE(files.Asked().front().save);
    EXPECT_TRUE(files.Asked().front().filter.contains("*.txt"));
}

TEST_F(LyricTextDialog, AChooserCancelledOrAFileMissingChangesNothing) {
    CLyricTextDlg dialog(*strings, QStringLiteral("kept"));
    // Answers are used in order: the first Load gets the cancel, the second a path where no file
    // was written. Neither may raise a message box.
    files.AnswerCancel();
    files.Answer(QString::fromStdString(folder.File("missing.txt")));
    Run(dialog, [&](QDialog& d) {
        Press(d, CLyricTextDlg::IDC_LOAD);
        Press(d, CLyricTextDlg::IDC_LOAD);
        EXPECT_EQ(Edit(d)->toPlainText(), "kept");
        // Ending with Spread makes Text() come from the text box. After a cancel it would be
        // "kept" whatever the loads had done.
        Press(d, CLyricTextDlg::IDC_SPREAD);
    });
    EXPECT_EQ(dialog.Text(), "kept");
    EXPECT_TRUE(boxes.Asked().empty());
}

TEST_F(LyricTextDialog, HelpAndSizeFollowTheTemplate) {
    CLyricTextDlg dialog(*strings, QString());
    Run(dialog, [&](QDialog& d) {
        // No other button is pressed in this test, so this click accounts for the one help request
        // checked at the end.
        Press(d, 1227);
        // The text box keeps its left and top offsets and leaves the same margin on the right
        // and at the bottom, whatever the size.
        for (const QSize size : {QSize(500, 300), QSize(900, 700)}) {
            d.resize(size);
            // Delivers pending layout requests, so the geometry read next belongs to the new size.
            QCoreApplication::sendPostedEvents();
            // mapTo gives the box's place in the dialog's own coordinates, even if a widget in
            // between holds it.
            const QRect box(Edit(d)->mapTo(&d, QPoint(0, 0)), Edit(d)->size());
            // QRect::right() is the last pixel inside, hence the - 1. In a dialog 500 wide, a box
            // from 10 with width 480 has right() 489, and 499 - 489 leaves a margin of 10.
            EXPECT_EQ(d.width() - 1 - box.right(), box.left()) << size.width();
            EXPECT_EQ(d.height() - 1 - box.bottom(), box.left()) << size.width();
            EXPECT_GT(box.top(), box.left()); // the buttons stand above it
        }
        d.reject();
    });
    ASSERT_EQ(help.Asked().size(), 1u);
    EXPECT_EQ(help.Asked().front().context, 1021u);
    EXPECT_EQ(help.Asked().front().command, HELP_CONTEXT);
    EXPECT_EQ(shelltest::OpenedPage(help.Asked().front()), shelltest::ManualPage(1021));
}

// The dialog over a verse, with its picture for a screens run.
TEST_F(LyricTextDialog, LyricScreen) {
    const QString verse = QStringLiteral("Twin/kle, twin/kle, lit/tle star,\n"
                                         "how I won/der what you are.\n"
                                         "Up a/bove the world so high,\n"
                                         "like a dia/mond in the sky.");
    CLyricTextDlg dialog(*strings, verse);
    Run(dialog, [&](QDialog& d) {
        d.resize(480, 260);
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(platform::testing::SaveScreen(d.grab().toImage(), "lyric-text-dialog"));
        // The verse to edit, and the buttons that spread it or keep it as one syllable.
        ASSERT_NE(Edit(d), nullptr);
        EXPECT_EQ(Edit(d)->toPlainText(), verse);
        // isVisible() is true only while the dialog itself is shown, so this has to be checked
        // inside the script and not after Run.
        EXPECT_TRUE(Edit(d)->isVisible());
        for (int id : {CLyricTextDlg::IDC_SPREAD, CLyricTextDlg::IDC_ONE_SYLLABLE})
            EXPECT_TRUE(platform::GetDlgItemAs<QPushButton>(&d, id)->isVisible()) << id;
        d.reject();
    });
}

} // namespace
