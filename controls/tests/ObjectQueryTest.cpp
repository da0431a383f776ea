// The object query, templates that name the controls by class, and what every control does
// with presses and moves it passes on (to its parent, to its tooltip link).
#include "ControlTestSupport.h"

#include "Controls/CZelAdvertise.h"
#include "Controls/CZelBtn.h"
#include "Controls/CZelCheck.h"
#include "Controls/CZelCheckBox.h"
#include "Controls/CZelDial.h"
#include "Controls/CZelLevel.h"
#include "Controls/CZelMetaBtn.h"
#include "Controls/CZelProg.h"
#include "Controls/CZelProgVol.h"
#include "Controls/CZelRegion.h"
#include "Controls/CZelSlider.h"
#include "Controls/CZelText.h"

#include "platform/DialogItems.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>

using namespace controls::testing;

namespace {

// The index doubles as the key into the dialog template: entry i has to be the class of item 1000
// + i, so CZelRegion at index 9 is item 1009.
const char* const kClasses[] = {"CZelAdvertise", "CZelBtn",    "CZelCheck",   "CZelCheckBox",
                                "CZelDial",      "CZelLevel",  "CZelMetaBtn", "CZelProg",
                                "CZelProgVol",   "CZelRegion", "CZelSlider",  "CZelText"};

// The dialog is loaded without a parent, so the caller owns it, and with it the controls inside.
std::unique_ptr<QWidget> LoadAllControls() {
    return std::unique_ptr<QWidget>(TestBundle()->LoadDialog(300, nullptr));
}

TEST(TemplateTest, EveryControlIsMadeByItsClassNameAndAnswersTheQuery) {
    auto dialog = LoadAllControls();
    ASSERT_TRUE(dialog);
    for (int i = 0; i < 12; ++i) {
        QWidget* item = platform::GetDlgItem(dialog.get(), 1000 + i);
        ASSERT_NE(item, nullptr) << kClasses[i];
        CControlBase* object = nullptr;
        // The answer comes back through the pointer carried in the LPARAM; the return value only
        // says whether the query was answered.
        EXPECT_TRUE(SendCommand(item, CONTROL_QUERY_OBJECT, reinterpret_cast<LPARAM>(&object)))
            << kClasses[i];
        // The object must be the item itself. A null object stops the test here, before it is
        // dereferenced below.
        ASSERT_EQ(object, item) << kClasses[i];
        EXPECT_STREQ(object->metaObject()->className(), kClasses[i]);
        // Four controls to a row at a pitch of 110: i = 9 is column 1 of row 2, so its corner is
        // expected at (120, 230).
        EXPECT_EQ(object->geometry(), QRect(10 + (i % 4) * 110, 10 + (i / 4) * 110, 100, 100));
    }
    EXPECT_NE(QueryControl<CZelRegion>(platform::GetDlgItem(dialog.get(), 1009)), nullptr);
    // The typed query refuses a control of another class.
    EXPECT_EQ(QueryControl<CZelSlider>(platform::GetDlgItem(dialog.get(), 1009)), nullptr);
}

TEST(ObjectQueryTest, OnlyControlsAnswerAndOnlyTheQuery) {
    QLabel label;
    CControlBase* object = nullptr;
    EXPECT_FALSE(SendCommand(&label, CONTROL_QUERY_OBJECT, reinterpret_cast<LPARAM>(&object)));
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(QueryControl(&label), nullptr);

    CZelText text;
    // The object is still null from the label's refusal, so the next check shows that an unknown
    // command writes nothing through the pointer.
    EXPECT_FALSE(SendCommand(&text, 0x1234, reinterpret_cast<LPARAM>(&object)));
    EXPECT_EQ(object, nullptr);
    // A query with nowhere to put its answer has to be refused, not written through null.
    EXPECT_FALSE(SendCommand(&text, CONTROL_QUERY_OBJECT, 0));
}

TEST(ObjectQueryTest, ControlsGoWithTheirDialog) {
    auto dialog = LoadAllControls();
    // QPointer clears itself when its object is destroyed, which lets the test look at the control
    // after the dialog is gone.
    QPointer<CControlBase> region = QueryControl(platform::GetDlgItem(dialog.get(), 1009));
    ASSERT_FALSE(region.isNull());
    dialog.reset();
    EXPECT_TRUE(region.isNull());
}

// A parent that records the left presses it receives.
class PressRecorder : public QWidget {
public:
    std::vector<QPoint> presses;

protected:
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton) {
            presses.push_back(e->position().toPoint());
        }
    }
};

// The control sits at (20, 30) and is pressed at (5, 6), so a forwarded press must reach the
// parent as (25, 36) in the parent's own coordinates. Comparing the whole list also catches a
// press that arrives twice.
template <class Control>
void ExpectForwarded(bool forwarded) {
    PressRecorder parent;
    // The parent owns the control and deletes it at the end of the function.
    auto* control = new Control(&parent);
    control->setGeometry(20, 30, 60, 60);
    Press(control, QPoint(5, 6));
    Release(control, QPoint(5, 6));
    const std::vector<QPoint> expected =
        forwarded ? std::vector<QPoint>{QPoint(25, 36)} : std::vector<QPoint>{};
    EXPECT_EQ(parent.presses, expected) << Control::staticMetaObject.className();
}

TEST(ForwardingTest, PassiveControlsPassLeftPressesToTheirParent) {
    ExpectForwarded<CZelAdvertise>(true);
    ExpectForwarded<CZelText>(true);
    ExpectForwarded<CZelLevel>(true);
    ExpectForwarded<CZelMetaBtn>(true);
    ExpectForwarded<CZelRegion>(true);
    ExpectForwarded<CZelBtn>(false);
    ExpectForwarded<CZelCheck>(false);
    ExpectForwarded<CZelCheckBox>(false);
    ExpectForwarded<CZelDial>(false);
    ExpectForwarded<CZelProg>(false);
    ExpectForwarded<CZelProgVol>(false);
    ExpectForwarded<CZelSlider>(false);
}

// Records the moves relayed to it, as a tooltip would.
class MoveRecorder : public QObject {
public:
    std::vector<QPoint> moves;

protected:
    // A plain QObject has no mouse handlers to override, so moves are picked out here by type;
    // that check is also what makes the cast valid.
    bool event(QEvent* e) override {
        if (e->type() == QEvent::MouseMove) {
            moves.push_back(static_cast<QMouseEvent*>(e)->position().toPoint());
        }
        return QObject::event(e);
    }
};

TEST(TooltipLinkTest, MovesAreRelayedWhileTheLinkLives) {
    CZelBtn button;
    button.resize(24, 16);
    // No link is set yet, so this move has to pass without a receiver.
    Move(&button, QPoint(3, 4), Qt::NoButton);
    auto* tip = new MoveRecorder;
    button.m_pToolTip = tip;
    Move(&button, QPoint(5, 6), Qt::NoButton);
    // Moves are relayed with and without the explicit NoButton, and the positions arrive
    // unchanged, in the button's coordinates.
    Move(&button, QPoint(7, 8));
    EXPECT_EQ(tip->moves, (std::vector<QPoint>{QPoint(5, 6), QPoint(7, 8)}));
    // The test does not reset m_pToolTip, so the link has to notice the deletion by itself.
    delete tip;
    Move(&button, QPoint(9, 9)); // the link is gone: nothing to relay to
}

} // namespace
