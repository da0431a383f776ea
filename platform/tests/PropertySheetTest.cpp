/*
 * Checks when a property sheet builds its pages and which of them take part when it is left,
 * confirmed or cancelled. The pages write each step to one shared log, so a test can compare the
 * exact order of calls across pages. DoModal does not wait for a user: a script queued beforehand
 * acts on the dialog while it is up and supplies its result. A script therefore has to be queued
 * before each DoModal.
 */
#include "platform/PropertySheet.h"

#include "platform/ResourceBundle.h"
#include "platform/testing/ScriptedDialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

using platform::testing::ScriptedDialogs;

// Records its steps in a shared log; refuses to be left while told to.
class LoggingPage : public platform::PropertyPage {
public:
    LoggingPage(const platform::ResourceBundle& bundle, UINT id, QString name, QStringList& log)
        : PropertyPage(bundle, id), m_name(std::move(name)), m_log(log) {}
    // Public so that a test can switch it while the sheet is open.
    bool refuse = false;

protected:
    bool OnInitDialog() override {
        m_log << m_name + " init";
        return true;
    }
    // The step is logged even when leaving is refused, so a "leave" entry shows that the page was
    // asked, not that it was left.
    bool OnKillActive() override {
        m_log << m_name + " leave";
        return !refuse;
    }
    void OnOK() override { m_log << m_name + " ok"; }
    void OnCancel() override { m_log << m_name + " cancel"; }

private:
    QString m_name;
    QStringList& m_log;
};

class PropertySheetTest : public ::testing::Test {
protected:
    // The body runs after all members are initialised, so both pages exist here although they are
    // declared further down.
    PropertySheetTest() {
        sheet.AddPage(first);
        sheet.AddPage(second);
    }
    QTabWidget* Tabs() { return sheet.findChild<QTabWidget*>(); }

    // Opened for each test only: the bundle tests see it go.
    std::unique_ptr<platform::ResourceBundle> bundle = platform::ResourceBundle::Open(
        QStringLiteral("rPlatformTest"), nullptr, QStringLiteral(VELOTTA_BIN_DIR));
    // Declared before the sheet and the pages, because the pages keep a reference to it; it is
    // also destroyed after the sheet.
    QStringList log;
    platform::PropertySheet sheet{QStringLiteral("Settings")};
    LoggingPage* first = new LoggingPage(*bundle, 301, QStringLiteral("first"), log);
    LoggingPage* second = new LoggingPage(*bundle, 302, QStringLiteral("second"), log);
    ScriptedDialogs dialogs;
};

TEST_F(PropertySheetTest, PagesAreBuiltWhenFirstShownAndOnlyOpenedPagesApply) {
    EXPECT_EQ(Tabs()->tabText(0), QStringLiteral("Name")) << "the template's title";
    EXPECT_EQ(Tabs()->tabText(1), QStringLiteral("Options"));
    EXPECT_FALSE(first->IsOpened()) << "nothing is built before the sheet shows";
    dialogs.Then(ScriptedDialogs::Accept([&](QDialog&) {
        EXPECT_TRUE(first->IsOpened());
        EXPECT_NE(first->GetDlgItemAs<QLineEdit>(1001), nullptr);
        EXPECT_FALSE(second->IsOpened());
        EXPECT_EQ(second->GetDlgItem(1002), nullptr);
    }));
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(log, QStringList({"first init", "first leave", "first ok"}));

    // A second run shows the second page: it is built once, and now both apply.
    log.clear();
    dialogs.Then(ScriptedDialogs::Accept([&](QDialog&) {
        EXPECT_TRUE(sheet.SetActivePage(1));
        ASSERT_NE(second->GetDlgItemAs<QCheckBox>(1002), nullptr);
        EXPECT_TRUE(second->GetDlgItem(1002)->isVisible()) << "shown without the event loop";
    }));
    EXPECT_EQ(sheet.DoModal(), IDOK);
    // Changing the page asks the first one to leave before the second is built. OK then asks only
    // the front page to leave, and afterwards every opened page applies in tab order. There is no
    // second "first init", since a page stays built between runs.
    EXPECT_EQ(log,
              QStringList({"first leave", "second init", "second leave", "first ok", "second ok"}));
}

TEST_F(PropertySheetTest, FirstPageChoosesWhichPageOpens) {
    // The last argument is the zero-based index of the page to open, so page a is never shown and
    // never built. Cancel does not ask the front page for leave, hence no "b leave" in the log.
    platform::PropertySheet other(QStringLiteral("Other"), nullptr, 1);
    auto* a = new LoggingPage(*bundle, 301, QStringLiteral("a"), log);
    auto* b = new LoggingPage(*bundle, 302, QStringLiteral("b"), log);
    other.AddPage(a);
    other.AddPage(b);
    dialogs.Then(ScriptedDialogs::Cancel());
    EXPECT_EQ(other.DoModal(), IDCANCEL);
    EXPECT_FALSE(a->IsOpened());
    EXPECT_TRUE(b->IsOpened());
    EXPECT_EQ(log, QStringList({"b init", "b cancel"})) << "Cancel reaches opened pages only";
}

// A page that refuses to be left keeps the front, and keeps the sheet open on OK.
TEST_F(PropertySheetTest, ARefusingPageHoldsTheFrontAndTheOk) {
    dialogs.Then([&](QDialog& d) {
        first->refuse = true;
        EXPECT_FALSE(sheet.SetActivePage(1));
        EXPECT_EQ(Tabs()->currentIndex(), 0);
        EXPECT_FALSE(second->IsOpened());
        // The front page's refusal stops accept before the dialog finishes, so its result stays
        // Rejected. Once the page gives way, the same call succeeds, and "first ok" appears once
        // because the refused attempt never got as far as applying.
        d.accept();
        EXPECT_EQ(d.result(), QDialog::Rejected) << "OK refused";
        first->refuse = false;
        d.accept();
        return platform::DialogResultFromExec(d.result());
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(log.count(QStringLiteral("first ok")), 1);
}

TEST_F(PropertySheetTest, HelpOpensTheFrontPagesContextAndThereIsNoApply) {
    platform::testing::RecordingHelp help;
    first->SetHelpContext(QStringLiteral("/p/Velotta.hlp"), 1210);
    second->SetHelpContext(QStringLiteral("/p/Velotta.hlp"), 1213);
    EXPECT_TRUE(sheet.HelpButton()->isHidden()) << "hidden unless asked for";
    sheet.SetHelpButton(true);
    // The button is clicked once on each page; the recorded contexts 1210 and 1213 show that the
    // page is looked up at the click.
    dialogs.Then([&](QDialog& d) {
        EXPECT_TRUE(sheet.HelpButton()->isVisible());
        sheet.HelpButton()->click();
        sheet.SetActivePage(1);
        sheet.HelpButton()->click();
        const auto* box = d.findChild<QDialogButtonBox*>();
        for (QAbstractButton* button : box->buttons())
            EXPECT_NE(box->buttonRole(button), QDialogButtonBox::ApplyRole);
        return IDCANCEL;
    });
    sheet.DoModal();
    ASSERT_EQ(help.Asked().size(), 2u);
    EXPECT_EQ(help.Asked()[0].context, 1210u);
    EXPECT_EQ(help.Asked()[1].context, 1213u);
    EXPECT_EQ(help.Asked()[1].command, UINT(HELP_CONTEXT));
    EXPECT_EQ(help.Asked()[1].helpFile, QStringLiteral("/p/Velotta.hlp"));
}

} // namespace
