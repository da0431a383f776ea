// The token viewer: the fields it shows for tokens and attributes, and its stepping buttons,
// driven by mouse clicks on the modal dialog that RunHTMLTokenTestDlg opens.
#include "TokenViewDialog.h"
#include "MarkupTestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Finds a line edit by its dynamic property ctrlId. A missing id records a failure without ending
// the test and gives a null string. A widget without the property reads as 0, so 0 is no usable
// id.
QString Field(QWidget* dialog, int id) {
    for (QLineEdit* field : dialog->findChildren<QLineEdit*>()) {
        if (field->property("ctrlId").toInt() == id)
            return field->text();
    }
    ADD_FAILURE() << "no field " << id;
    return {};
}

// Delivers press and release before it returns, so the fields can be read on the next line.
void Click(QWidget* dialog, int id) {
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->property("ctrlId").toInt() == id) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    }
    ADD_FAILURE() << "no button " << id;
}

// In order: tag name, text, number of the first attribute, number of the last attribute, text
// length. FONT with attributes 1 and 2 shows 00000001 and 00000002; HR, whose one attribute is 3,
// shows 00000003 twice.
QStringList TokenFields(QWidget* d) {
    return {Field(d, 1006), Field(d, 1004), Field(d, 1007), Field(d, 1013), Field(d, 1009)};
}

// In order: name, value, the attribute's own number, the number of the next one (00000000 after
// the last), value length.
QStringList AttributeFields(QWidget* d) {
    return {Field(d, 1015), Field(d, 1014), Field(d, 1016), Field(d, 1018), Field(d, 1017)};
}

// Runs `check` on the modal viewer once it shows, then presses OK.
void WithViewer(const std::function<void(QWidget*)>& check) {
    bool shown = false;
    // Queued before the viewer opens, because RunHTMLTokenTestDlg returns only once the dialog is
    // closed; the dialog's own event loop then fires the timer.
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        // A failed ASSERT leaves only this lambda, so the flag `shown` carries the failure out to
        // the test body.
        ASSERT_NE(dialog, nullptr);
        shown = true;
        check(dialog);
        Click(dialog, 1); // OK
    });
    RunHTMLTokenTestDlg(nullptr);
    EXPECT_TRUE(shown);
}

TEST(TokenViewer, StepsThroughTokensAndAttributes) {
    ParsePage("<FONT COLOR=red SIZE=3>x<HR NOSHADE>y");
    WithViewer([](QWidget* d) {
        EXPECT_EQ(d->windowTitle(), "View Token List");
        EXPECT_EQ(TokenFields(d), QStringList({"FONT", "x", "00000001", "00000002", "1"}));
        EXPECT_EQ(AttributeFields(d), QStringList({"COLOR", "red", "00000001", "00000002", "3"}));
        Click(d, 1005);
        EXPECT_EQ(AttributeFields(d), QStringList({"SIZE", "3", "00000002", "00000000", "1"}));
        Click(d, 1005); // no further attribute
        EXPECT_EQ(Field(d, 1015), "SIZE");
        Click(d, 1003);
        Click(d, 1003); // none before the first
        EXPECT_EQ(Field(d, 1015), "COLOR");

        Click(d, 1002);
        EXPECT_EQ(TokenFields(d), QStringList({"HR", "y", "00000003", "00000003", "1"}));
        // An attribute without a value shows a single space and length 0, and its next number is 0
        // because the chain ends with its token.
        EXPECT_EQ(AttributeFields(d), QStringList({"NOSHADE", " ", "00000003", "00000000", "0"}));
        Click(d, 1002);
        EXPECT_EQ(TokenFields(d), QStringList({"PARSER_END", " ", "00000000", "00000000", "0"}));
        EXPECT_EQ(AttributeFields(d), QStringList({"Not exist", " ", "00000000", "00000000", "0"}));
        Click(d, 1002); // the last token stays
        EXPECT_EQ(Field(d, 1006), "PARSER_END");
        // Two clicks lead from the end token over HR back to FONT; the third must change nothing.
        Click(d, 1001);
        Click(d, 1001);
        Click(d, 1001); // nothing before the first
        EXPECT_EQ(Field(d, 1006), "FONT");
    });
}

TEST(TokenViewer, OpensOnlyForADocumentWithTokens) {
    QWidget* opened = nullptr;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            opened = dialog;
            dialog->close();
        }
    });
    // Fires on each pass of an event loop, so a dialog opened by mistake is noted and closed
    // instead of blocking the test.
    watcher.start(0);
    MarkreaderToNULL();
    RunHTMLTokenTestDlg(nullptr);
    // The first call had no document at all; this one has a document whose token list is empty.
    ParsePage("");
    RunHTMLTokenTestDlg(nullptr);
    // Gives the watcher a turn even if neither call ran an event loop.
    QCoreApplication::processEvents();
    EXPECT_EQ(opened, nullptr);
}

} // namespace
