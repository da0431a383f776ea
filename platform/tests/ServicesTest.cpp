/*
 * Exercises the calls by which a program asks the user something or reaches outside itself:
 * message boxes, modal dialogs, file and colour choosers, help pages and starting other programs.
 * By default these calls open real Qt windows or start real processes. Creating a scripted or
 * recording double diverts them for as long as it lives, and it keeps a list of what was asked. A
 * test with a real window arms its action through WhenModalShows first, because the call that
 * follows blocks until the window closes. A test with a double queues its answers, makes the calls
 * and then reads the record.
 */
#include "platform/ResourceBundle.h"
#include "platform/testing/ScriptedDialogs.h"

#include "ModalHelper.h"
#include "TempFolder.h"
#include "platform/testing/EventLoop.h"

#include <gtest/gtest.h>

#include <QColorDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>

namespace {

using namespace platform;
using platform::testing::ScriptedDialogs;

// One style number carries the button set, the default button and the icon. MB_OKCANCEL with
// MB_DEFBUTTON2 gives the list IDOK, IDCANCEL, and its second entry, IDCANCEL, becomes the
// default. Escape picks IDCANCEL where the set has it and otherwise the last button, so MB_YESNO
// gives IDNO and MB_ABORTRETRYIGNORE gives IDIGNORE.
TEST(MessageBoxStyle, ButtonsDefaultButtonAndEscapeButton) {
    const struct {
        UINT style;
        std::vector<int> buttons;
        int defaultButton;
        int escapeButton;
    } cases[] = {
        {MB_OK, {IDOK}, IDOK, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, {IDOK, IDCANCEL}, IDCANCEL, IDCANCEL},
        {MB_YESNOCANCEL | MB_ICONQUESTION, {IDYES, IDNO, IDCANCEL}, IDYES, IDCANCEL},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, {IDYES, IDNO, IDCANCEL}, IDCANCEL, IDCANCEL},
        {MB_YESNO | MB_DEFBUTTON3, {IDYES, IDNO}, IDYES, IDNO}, // no third button: the first
        {MB_ABORTRETRYIGNORE, {IDABORT, IDRETRY, IDIGNORE}, IDABORT, IDIGNORE},
        {MB_RETRYCANCEL | MB_ICONERROR, {IDRETRY, IDCANCEL}, IDRETRY, IDCANCEL},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MessageBoxButtons(c.style), c.buttons) << c.style;
        EXPECT_EQ(DefaultButtonOf(c.style), c.defaultButton) << c.style;
        EXPECT_EQ(EscapeButtonOf(c.style), c.escapeButton) << c.style;
    }
}

TEST(MessageBoxDefault, ReturnsThePressedButtonAndEscapeAnswersCancelOrTheLastButton) {
    // Armed before the call, since MessageBox returns only once the box has been closed from
    // inside its own event loop.
    WhenModalShows([](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_TRUE(box);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Song"));
        EXPECT_EQ(box->text(), QStringLiteral("Save changes?"));
        EXPECT_EQ(box->icon(), QMessageBox::Question);
        EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Yes));
        // No is pressed while Yes is the default, so the result can only come from the button
        // itself.
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(MessageBox(nullptr, QStringLiteral("Save changes?"), QStringLiteral("Song"),
                         MB_YESNOCANCEL | MB_ICONQUESTION),
              IDNO);

    const struct {
        UINT style;
        int escape;
    } cases[] = {
        {MB_OKCANCEL, IDCANCEL}, {MB_YESNOCANCEL, IDCANCEL}, {MB_YESNO, IDNO}, {MB_OK, IDOK}};
    for (const auto& c : cases) {
        // Armed again for each box. The expected answers follow the same rule as EscapeButtonOf,
        // here reached through a real key press.
        WhenModalShows([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
        EXPECT_EQ(MessageBox(nullptr, QStringLiteral("?"), {}, c.style), c.escape) << c.style;
    }
}

TEST(MessageBoxScripted, RecordsStringNumbersAndAnswersFromItsQueue) {
    auto bundle = ResourceBundle::Open(QStringLiteral("rPlatformTest"), nullptr,
                                       QStringLiteral(VELOTTA_BIN_DIR));
    ASSERT_TRUE(bundle);
    // Stands in for message boxes outside the inner block. It must be created first and destroyed
    // last, because each double puts back the one it replaced.
    platform::testing::ScriptedMessageBoxes outer;
    {
        platform::testing::ScriptedMessageBoxes boxes;
        // One answer for two boxes: the first takes it and the second finds the queue empty.
        boxes.Answer(IDNO);
        // This overload takes string numbers and looks up the text and caption in the bundle. The
        // double records both the numbers and the resolved strings.
        EXPECT_EQ(MessageBox(nullptr, *bundle, 19, 1000, MB_YESNOCANCEL | MB_ICONQUESTION), IDNO);
        EXPECT_EQ(MessageBox(nullptr, QStringLiteral("plain"), {}, MB_OKCANCEL | MB_DEFBUTTON2),
                  IDCANCEL)
            << "an empty queue presses the default button";
        ASSERT_EQ(boxes.Asked().size(), 2u);
        EXPECT_EQ(boxes.Asked()[0].textId, 19u);
        EXPECT_EQ(boxes.Asked()[0].captionId, 1000u);
        EXPECT_EQ(boxes.Asked()[0].text, QStringLiteral("Save changes to the song?"));
        EXPECT_EQ(boxes.Asked()[0].caption, bundle->LoadString(1000));
        // A box asked with plain text has no string number, which is recorded as 0.
        EXPECT_EQ(boxes.Asked()[1].textId, 0u);
    }
    MessageBox(nullptr, QStringLiteral("after"));
    // A count of one also shows that the two boxes asked in the inner block never reached the
    // outer double.
    ASSERT_EQ(outer.Asked().size(), 1u) << "the inner double put the outer one back";
    EXPECT_EQ(outer.Asked()[0].text, QStringLiteral("after"));
}

TEST(ModalDialogs, ExecResultsMapToDialogResults) {
    // Qt's Accepted and IDOK are both 1, but Rejected is 0 where IDCANCEL is 2, so that value has
    // to be translated. Other codes, such as those passed to done(), go through unchanged.
    EXPECT_EQ(DialogResultFromExec(QDialog::Accepted), IDOK);
    EXPECT_EQ(DialogResultFromExec(QDialog::Rejected), IDCANCEL);
    EXPECT_EQ(DialogResultFromExec(IDNO), IDNO);

    const struct {
        std::function<void(QDialog*)> end;
        int result;
    } cases[] = {{[](QDialog* d) { d->accept(); }, IDOK},
                 {[](QDialog* d) { d->reject(); }, IDCANCEL},
                 {[](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); }, IDCANCEL},
                 {[](QDialog* d) { d->done(IDYES); }, IDYES}};
    for (const auto& c : cases) {
        QDialog dialog;
        // Capturing c by reference is fine because the action runs inside DoModal, before this
        // pass of the loop ends.
        WhenModalShows([&](QWidget* modal) { c.end(qobject_cast<QDialog*>(modal)); });
        EXPECT_EQ(DoModal(dialog), c.result);
    }
}

// A dialog whose OK step refuses an empty name, as the editing dialogs refuse bad input.
class NameDialog : public QDialog {
public:
    NameDialog() {
        setWindowTitle(QStringLiteral("Name"));
        name = new QLineEdit(this);
    }
    // Returning without calling the base class leaves the dialog open, which is how a refusal
    // looks to whoever pressed OK.
    void accept() override {
        if (!name->text().isEmpty())
            QDialog::accept();
    }
    // Owned by the dialog as its Qt child, and public so that a test can fill it in.
    QLineEdit* name;
};

TEST(ModalDialogs, ScriptedRunsFillInPressOkAndRecord) {
    ScriptedDialogs dialogs;
    // The step fills in the dialog before OK is pressed. Its static_cast holds because steps are
    // used in the order they were queued and the first dialog run is a NameDialog.
    dialogs.Then(ScriptedDialogs::Accept(
        [](QDialog& d) { static_cast<NameDialog&>(d).name->setText(QStringLiteral("Verse")); }));
    dialogs.Then(ScriptedDialogs::Accept()); // OK with an empty name: refused
    NameDialog first, second, third;
    EXPECT_EQ(DoModal(first), IDOK);
    EXPECT_EQ(first.name->text(), QStringLiteral("Verse"));
    // The refused OK leaves the dialog without a result, and the scripted run then counts as
    // cancelled instead of waiting for input.
    EXPECT_EQ(DoModal(second), IDCANCEL);
    EXPECT_EQ(DoModal(third), IDCANCEL) << "nothing queued: cancelled";
    // Each run is recorded, including the refused one and the one with nothing queued.
    ASSERT_EQ(dialogs.Runs().size(), 3u);
    EXPECT_EQ(dialogs.Runs()[0].title, QStringLiteral("Name"));
    EXPECT_EQ(dialogs.Runs()[0].result, IDOK);
    EXPECT_FALSE(first.isVisible());
}

// The filter alternates labels and patterns between bars. A pattern list in the label is replaced
// by the real patterns, joined with spaces: "SoundFont (*.sf2, *.sbk)" with "*.sf2;*.sbk" becomes
// "SoundFont (*.sf2 *.sbk)". A label without one, such as "MIDI files", gets it appended. "*.*"
// becomes "*", since as a glob it would match only names with a dot. A label with no pattern after
// it is dropped.
TEST(FileDialogs, WindowsFiltersBecomeQtNameFilters) {
    const struct {
        const char* filter;
        QStringList expected;
    } cases[] = {
        {"Songs (*.ze4)|*.ze4|All files (*.*)|*.*||",
         {QStringLiteral("Songs (*.ze4)"), QStringLiteral("All files (*)")}},
        {"MIDI files|*.mid; *.midi|", {QStringLiteral("MIDI files (*.mid *.midi)")}},
        {"SoundFont (*.sf2, *.sbk)|*.sf2;*.sbk||", {QStringLiteral("SoundFont (*.sf2 *.sbk)")}},
        {"", {}},
        {"Dangling|", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NameFiltersOf(QString::fromUtf8(c.filter)), c.expected) << c.filter;
}

TEST(FileDialogs, TheDefaultChooserAddsTheExtensionAndReportsTheFilter) {
    TempFolder folder;
    FileDialogRequest request;
    request.save = true;
    request.folder = QString::fromStdString(folder.Path().string());
    request.filter = QStringLiteral("Songs (*.ze4)|*.ze4|All files (*.*)|*.*||");
    // Filters count from 1, so 2 selects "All files", and the result reports the choice in the
    // same way.
    request.filterIndex = 2;
    request.defaultExtension = QStringLiteral("ze4");
    WhenModalShows([](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->selectedNameFilter(), QStringLiteral("All files (*)"));
        // The name has no extension, so the default one has to be added: "new song" comes back as
        // "new song.ze4" although the filter is "All files".
        dialog->selectFile(QStringLiteral("new song"));
        // QFileDialog declares accept() protected. Calling it through QDialog is allowed, and as
        // it is virtual the file dialog's own version still runs.
        static_cast<QDialog*>(dialog)->accept(); // as the Save button does
    });
    const FileDialogResult result = ChooseFile(request);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.path, QString::fromStdString((folder / "new song.ze4").string()));
    EXPECT_EQ(result.filterIndex, 2);

    WhenModalShows([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    EXPECT_FALSE(ChooseFile(request).ok);
}

TEST(FileDialogs, ScriptedChooserRecordsTheRequest) {
    platform::testing::ScriptedFileDialogs files;
    // A single answer is queued, so the second request below finds nothing and comes back as
    // cancelled, though it is still recorded.
    files.Answer(QStringLiteral("/songs/a.ze4"), 2);
    FileDialogRequest request;
    request.filterId = 16;
    const auto chosen = ChooseFile(request);
    EXPECT_TRUE(chosen.ok);
    EXPECT_EQ(chosen.path, QStringLiteral("/songs/a.ze4"));
    EXPECT_EQ(chosen.filterIndex, 2);
    EXPECT_FALSE(ChooseFile(request).ok);
    ASSERT_EQ(files.Asked().size(), 2u);
    EXPECT_EQ(files.Asked()[0].filterId, 16u);
}

TEST(ColorDialog, DefaultAndScriptedChoosers) {
    WhenModalShows([](QWidget* modal) {
        auto* dialog = qobject_cast<QColorDialog*>(modal);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->currentColor(), QColor(255, 255, 0));
        // Differs from the starting colour, so returning the initial value would not pass.
        dialog->setCurrentColor(QColor(0, 128, 255));
        dialog->accept();
    });
    EXPECT_EQ(ChooseColor(nullptr, QColor(255, 255, 0)), QColor(0, 128, 255));

    platform::testing::ScriptedColorDialog colours;
    colours.Answer(QColor(1, 2, 3));
    EXPECT_EQ(ChooseColor(nullptr, Qt::red), QColor(1, 2, 3));
    // An empty queue means the chooser was cancelled, which is no colour at all and not the
    // initial one.
    EXPECT_EQ(ChooseColor(nullptr, Qt::blue), std::nullopt);
    // The initial colour is recorded for both calls, including the cancelled one.
    EXPECT_EQ(colours.Initial(), (std::vector<QColor>{Qt::red, Qt::blue}));
}

TEST(Help, ContextNumbersOpenPagesOfTheManualBesideTheHelpFile) {
    TempFolder folder;
    std::filesystem::create_directory(folder / "Velotta.help");
    TempFolder::Write(folder / "Velotta.help" / "3004.html", "<p>score</p>");
    TempFolder::Write(folder / "Velotta.help" / "index.html", "<p>contents</p>");
    // The .hlp file is never created. Its path only serves to find the folder of the same name
    // ending in .help, where page 3004 is the file 3004.html.
    const QString helpFile = QString::fromStdString((folder / "Velotta.hlp").string());
    const QString pages = QString::fromStdString((folder / "Velotta.help").string());

    EXPECT_EQ(HelpFolder(helpFile), pages);
    EXPECT_EQ(HelpPagePath(helpFile, HELP_CONTEXT, 3004), pages + QStringLiteral("/3004.html"));
    // A context number without a page gives an empty path, and so does HELP_QUIT below, which asks
    // for no page. WinHelp returns FALSE when it finds no page to show.
    EXPECT_EQ(HelpPagePath(helpFile, HELP_CONTEXT, 3005), QString());
    EXPECT_EQ(HelpPagePath(helpFile, HELP_FINDER, 0), pages + QStringLiteral("/index.html"));
    EXPECT_EQ(HelpPagePath(helpFile, HELP_CONTENTS, 0), pages + QStringLiteral("/index.html"));
    EXPECT_EQ(HelpPagePath(helpFile, HELP_QUIT, 0), QString());
    EXPECT_EQ(HelpPagePath(QString(), HELP_CONTEXT, 3004), QString()) << "no help file";
    EXPECT_EQ(WinHelp(nullptr, helpFile, HELP_CONTEXT, 3005), FALSE) << "no page, nothing opens";

    // Created only now, so the failed WinHelp call above is not in its record and the count below
    // is two.
    platform::testing::RecordingHelp help;
    EXPECT_EQ(WinHelp(nullptr, helpFile, HELP_CONTEXT, 3004), TRUE);
    EXPECT_EQ(OpenHelpPage(nullptr, pages + QStringLiteral("/index.html")), TRUE);
    ASSERT_EQ(help.Asked().size(), 2u);
    EXPECT_EQ(help.Asked()[0].context, 3004u);
    EXPECT_EQ(help.Asked()[0].helpFile, helpFile);
    EXPECT_EQ(help.Asked()[0].page, pages + QStringLiteral("/3004.html"));
    // A page opened directly by its path has no context number and is recorded as a contents
    // request.
    EXPECT_EQ(help.Asked()[1].command, UINT(HELP_CONTENTS));
    EXPECT_EQ(help.Asked()[1].page, pages + QStringLiteral("/index.html"));
}

// The help window shows the page asked for, follows the manual's links, goes back and to the
// contents, and closes on HELP_QUIT.
TEST(Help, TheHelpWindowShowsThePageAndFollowsItsLinks) {
    TempFolder folder;
    std::filesystem::create_directory(folder / "Velotta.help");
    TempFolder::Write(folder / "Velotta.help" / "1005.html",
                      "<html><head><title>Quantize</title></head><body><p>Grid</p>"
                      "<a href=\"index.html\">Contents</a></body></html>");
    TempFolder::Write(folder / "Velotta.help" / "index.html",
                      "<html><head><title>Contents</title></head><body>"
                      "<a href=\"1005.html\">Quantize</a></body></html>");
    const QString helpFile = QString::fromStdString((folder / "Velotta.hlp").string());

    QWidget owner;
    owner.show();
    ASSERT_EQ(WinHelp(&owner, helpFile, HELP_CONTEXT, 1005), TRUE);
    // The window is a Qt child of the asking window, so it can be found by object name and is
    // deleted with its owner. It is still a top-level window, as isWindow() confirms.
    auto* window = owner.findChild<QWidget*>(QStringLiteral("HelpWindow"));
    ASSERT_NE(window, nullptr) << "the help window opens over the window that asked";
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isWindow());
    // The title comes from the page's own title element followed by " - Help", so it shows which
    // page is open.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quantize - Help"));
    auto* browser = window->findChild<QTextBrowser*>();
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->toPlainText().contains(QStringLiteral("Grid")));

    ASSERT_EQ(WinHelp(&owner, helpFile, HELP_FINDER, 0), TRUE);
    EXPECT_EQ(owner.findChildren<QWidget*>(QStringLiteral("HelpWindow")).size(), 1)
        << "one help window, reused";
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Contents - Help"));
    // Going back works because the second request loaded its page into the same browser, which
    // kept the first in its history. The window title has to follow this move too.
    browser->backward();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quantize - Help"));

    // A QPointer turns null when its object is destroyed, which tells a deleted window from one
    // that is merely hidden.
    QPointer<QWidget> closing(window);
    ASSERT_EQ(WinHelp(&owner, helpFile, HELP_QUIT, 0), TRUE);
    // The window is deleted through a deferred delete event. No event loop is running here to
    // deliver it, so the test sends it by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closing.isNull());
}

TEST(ProcessLauncher, StartsAProgramWithItsArgumentsUntouchedByAShell) {
    TempFolder folder;
    const auto script = folder / "record.sh";
    const auto output = folder / "arguments.txt";
    // The script writes to a .part file and then renames it. The wait below looks only for the
    // final name, so it never sees a half-written file.
    TempFolder::Write(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
                                  output.string() + ".part\"\nmv \"" + output.string() +
                                  ".part\" \"" + output.string() + "\"\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    // A shell would split the first argument at the semicolon and run touch, and it would expand
    // $HOME. Passed directly, both reach the script letter for letter.
    const QStringList arguments{QStringLiteral("a b; touch pwned"), QStringLiteral("$HOME")};
    ASSERT_EQ(StartProgram(QString::fromStdString(script.string()), arguments,
                           QString::fromStdString(folder.Path().string())),
              TRUE);
    // TRUE says only that the program was started, so the test waits for its output before reading
    // it.
    ASSERT_TRUE(ProcessEventsUntil([&] { return std::filesystem::exists(output); }));
    EXPECT_EQ(TempFolder::Read(output), "a b; touch pwned\n$HOME\n");
    EXPECT_FALSE(std::filesystem::exists(folder / "pwned"));

    EXPECT_EQ(StartProgram(QString::fromStdString((folder / "missing").string())), FALSE);

    platform::testing::RecordingLauncher launcher;
    // With the recorder in place nothing is started, so no such program has to exist.
    EXPECT_EQ(StartProgram(QStringLiteral("/opt/velotta/Tuno32")), TRUE);
    ASSERT_EQ(launcher.Starts().size(), 1u);
    EXPECT_EQ(launcher.Starts()[0].program, QStringLiteral("/opt/velotta/Tuno32"));
    EXPECT_TRUE(launcher.Starts()[0].arguments.isEmpty());
}

} // namespace
