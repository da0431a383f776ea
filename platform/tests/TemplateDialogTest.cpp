/*
 * Exercises dialogs built from numbered templates in a resource bundle, with controls looked up by
 * number as in Win32. The fixture opens the bundle before each test, and a dialog takes it
 * together with a template number. Modal runs don't wait for a user: a test queues a step with
 * ScriptedDialogs, then calls DoModal, which runs that step against the open dialog and returns
 * IDOK or IDCANCEL. TitleDialog supplies the init and OK steps whose order and effects are
 * checked.
 */
#include "platform/TemplateDialog.h"

#include "platform/ResourceBundle.h"
#include "platform/WidgetFactory.h"
#include "platform/testing/ScriptedDialogs.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <memory>

#include <gtest/gtest.h>

namespace {

const QString kTemplatesBin = QStringLiteral(VELOTTA_BIN_DIR);

// Takes the title on OK, refusing an empty one.
class TitleDialog : public platform::TemplateDialog {
public:
    using TemplateDialog::TemplateDialog;
    QString title;
    int initialised = 0;

protected:
    // Counts its runs, so a test can tell that one DoModal initialises the dialog once. The text
    // it sets shows the scripted step that init came first.
    bool OnInitDialog() override {
        ++initialised;
        GetDlgItemAs<QLineEdit>(1001)->setText(QStringLiteral("first"));
        return true;
    }
    void OnOK() override {
        title = GetDlgItemAs<QLineEdit>(1001)->text();
        // The base class's OnOK is what closes the dialog with success. Leaving it out is how a
        // dialog refuses OK: it stays open and its result stays 0.
        if (!title.isEmpty())
            TemplateDialog::OnOK();
    }
};

class TemplateDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        bundle =
            platform::ResourceBundle::Open(QStringLiteral("rPlatformTest"), nullptr, kTemplatesBin);
        ASSERT_TRUE(bundle);
        // Runs before a test builds its dialogs, so the class name is known by the time a template
        // is turned into widgets. TearDown removes the name again, and the next test registers it
        // afresh.
        platform::RegisterWidgetClass(QStringLiteral("CTestSwatch"),
                                      [](QWidget* parent) { return new QWidget(parent); });
    }
    void TearDown() override { platform::UnregisterWidgetClass(QStringLiteral("CTestSwatch")); }
    const platform::ResourceBundle& Bundle() const { return *bundle; }

    std::unique_ptr<platform::ResourceBundle> bundle;
};

TEST_F(TemplateDialogTest, ControlsOfTheTemplateAnswerByNumber) {
    TitleDialog dialog(Bundle(), 101);
    ASSERT_TRUE(dialog.HasTemplate());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Recognition"));
    EXPECT_NE(dialog.GetDlgItemAs<QLineEdit>(1001), nullptr);
    EXPECT_NE(dialog.GetDlgItem(1007), nullptr);
    EXPECT_EQ(dialog.GetDlgItem(4242), nullptr);
    // The page holding the controls is a child inside the dialog and not a window of its own.
    EXPECT_FALSE(dialog.Page()->isWindow());

    // A template number the bundle lacks still gives a usable object: HasTemplate is false and
    // lookups by number answer null.
    TitleDialog missing(Bundle(), 4711);
    EXPECT_FALSE(missing.HasTemplate());
    EXPECT_EQ(missing.GetDlgItem(1001), nullptr);
}

// A control the class asks for that the template lacks, or has as another class, is a fault of
// the build: a debug build stops there naming it; the quiet lookup answers null.
TEST_F(TemplateDialogTest, AControlTheTemplateLacksIsLoudInADebugBuild) {
    TitleDialog dialog(Bundle(), 101);
    EXPECT_EQ(dialog.FindDlgItemAs<QLineEdit>(4242), nullptr);
    EXPECT_EQ(dialog.FindDlgItemAs<QPushButton>(1001), nullptr) << "1001 is an edit";
#ifndef NDEBUG
    // The threadsafe style runs the test program anew for the dying child instead of continuing in
    // a bare fork, which matters once a process may have other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(dialog.GetDlgItemAs<QLineEdit>(4242), "has no QLineEdit numbered 4242");
    EXPECT_DEATH(dialog.GetDlgItemAs<QPushButton>(1001),
                 "has no QPushButton numbered 1001: the control is a QLineEdit");
#endif
}

TEST_F(TemplateDialogTest, DoModalRunsInitAndOkThroughTheRunner) {
    // Has to exist before DoModal is called, since it answers the dialog in the user's place.
    platform::testing::ScriptedDialogs dialogs;
    TitleDialog dialog(Bundle(), 101);
    dialogs.Then([](QDialog& d) {
        // The cast holds because the one dialog run in this test is a TitleDialog.
        auto& td = static_cast<TitleDialog&>(d);
        EXPECT_EQ(td.GetDlgItemAs<QLineEdit>(1001)->text(), QStringLiteral("first"));
        td.GetDlgItemAs<QLineEdit>(1001)->clear();
        td.GetDlgItemAs<QPushButton>(IDOK)->click(); // refused: stays open
        // 0 is QDialog's result before an accept, so the refused click has left no trace. After
        // the second click the result is the accepted one, which DialogResultFromExec turns into
        // IDOK.
        EXPECT_EQ(td.result(), 0);
        td.GetDlgItemAs<QLineEdit>(1001)->setText(QStringLiteral("Song"));
        td.GetDlgItemAs<QPushButton>(IDOK)->click();
        return platform::DialogResultFromExec(td.result());
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.title, QStringLiteral("Song"));
    EXPECT_EQ(dialog.initialised, 1);
}

// A caller's accept() is the OK button: the dialog's own OK step may refuse it.
TEST_F(TemplateDialogTest, AcceptGoesThroughTheOkStep) {
    platform::testing::ScriptedDialogs dialogs;
    TitleDialog dialog(Bundle(), 101);
    dialogs.Then(platform::testing::ScriptedDialogs::Accept(
        [](QDialog& d) { static_cast<TitleDialog&>(d).GetDlgItemAs<QLineEdit>(1001)->clear(); }));
    EXPECT_EQ(dialog.DoModal(), IDCANCEL) << "an empty title is refused";
    // The same dialog runs a second time, so the earlier refusal must not stick to it.
    dialogs.Then(platform::testing::ScriptedDialogs::Accept([](QDialog& d) {
        static_cast<TitleDialog&>(d).GetDlgItemAs<QLineEdit>(1001)->setText(QStringLiteral("Song"));
    }));
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.title, QStringLiteral("Song"));
}

// Texts, checks and numbers go through the controls by number; a quiet number does not tell the
// box's listeners. Help opens the context set last, once a click, whenever it was set.
TEST_F(TemplateDialogTest, ControlsByNumberAndHelpOfTheCurrentContext) {
    platform::TemplateDialog dialog(Bundle(), 303);
    ASSERT_TRUE(dialog.HasTemplate());
    bool valid = false;
    // Blanks in front are skipped and reading stops at the first character that can't belong to
    // the number: "  -42 bars" gives -42.
    dialog.SetText(1001, QStringLiteral("  -42 bars"));
    EXPECT_EQ(dialog.GetInt(1001, &valid), -42);
    EXPECT_TRUE(valid);
    // Text without a leading number gives 0 as well, so `valid` is what tells it from a real 0.
    dialog.SetText(1001, QStringLiteral("bars"));
    EXPECT_EQ(dialog.GetInt(1001, &valid), 0);
    EXPECT_FALSE(valid);
    EXPECT_EQ(dialog.GetText(1001), QStringLiteral("bars"));

    dialog.SetCheck(1002, true);
    EXPECT_TRUE(dialog.IsChecked(1002));
    dialog.Enable(1002, false);
    EXPECT_FALSE(dialog.GetDlgItem(1002)->isEnabled());

    int told = 0;
    QObject::connect(dialog.GetDlgItemAs<QSpinBox>(1003), &QSpinBox::valueChanged,
                     [&told] { ++told; });
    // The range becomes 0 to 10 and 99 is cut to 10. The box's value changes, yet `told` stays 0
    // because SetSpin keeps the change from the listener.
    dialog.SetSpin(1003, 0, 10, 99);
    EXPECT_EQ(dialog.GetSpin(1003), 10) << "clamped into the range";
    EXPECT_EQ(told, 0);
    // The free function does tell listeners. The new value 5 has to differ from the 10 left above,
    // since QSpinBox sends no valueChanged for an unchanged value.
    platform::SetDlgItemNumber(dialog.Page(), 1003, 0, 10, 5);
    EXPECT_EQ(platform::GetDlgItemNumber(dialog.Page(), 1003), 5);
    EXPECT_EQ(told, 1);

    // Created before the click so that the request is recorded here.
    platform::testing::RecordingHelp help;
    const QString file = QStringLiteral("/nowhere/Velotta.hlp");
    dialog.SetHelpContext(file, 1005);
    // Setting the context twice must replace it. If each call added its own reaction to the
    // button, one click would ask for two pages, 1005 and 1020.
    dialog.SetHelpContext(file, 1020);
    dialog.GetDlgItemAs<QPushButton>(1227)->click();
    ASSERT_EQ(help.Asked().size(), 1u) << "one page a click";
    EXPECT_EQ(help.Asked()[0].helpFile, file);
    EXPECT_EQ(help.Asked()[0].command, HELP_CONTEXT);
    EXPECT_EQ(help.Asked()[0].context, 1020u);
}

} // namespace
