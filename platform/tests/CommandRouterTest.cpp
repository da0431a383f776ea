#include "platform/CommandRouter.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::CommandMap;
using platform::CommandRouter;
using platform::CommandTarget;
using platform::CommandUI;

// A target that records the commands it ran, handles 100..102 and 200, updates 100 and 200.
class Recorder : public CommandTarget {
public:
    explicit Recorder(std::string name) : name(std::move(name)) {}

    bool OnCmdMsg(UINT id, CommandUI* ui) override {
        static const CommandMap<Recorder> map{
            {100, 102, &Recorder::OnRange, &Recorder::OnUpdateRange},
            {200, 200, &Recorder::OnSingle, &Recorder::OnUpdateSingle},
            {300, 300, nullptr, &Recorder::OnUpdateSingle},
        };
        return map.Dispatch(this, id, ui);
    }

    void OnRange(UINT id) { ran.push_back(name + ":" + std::to_string(id)); }
    void OnSingle(UINT id) { ran.push_back(name + ":" + std::to_string(id)); }
    void OnUpdateRange(CommandUI& ui) {
        ui.Enable(enabled);
        if (ui.id == 101)
            ui.SetCheck(true);
    }
    void OnUpdateSingle(CommandUI& ui) { ui.SetText(QString::fromStdString(name)); }

    std::string name;
    bool enabled = true;
    std::vector<std::string> ran;
};

// Handles 200 without an update handler.
class Plain : public CommandTarget {
public:
    bool OnCmdMsg(UINT id, CommandUI* ui) override {
        static const CommandMap<Plain> map{{200, 200, &Plain::On200, nullptr},
                                           {400, 400, &Plain::On200, nullptr}};
        return map.Dispatch(this, id, ui);
    }
    void On200(UINT) { ++count; }
    int count = 0;
};

TEST(CommandRouter, TheFirstTargetOfTheChainThatHandlesACommandTakesIt) {
    Recorder view("view");
    Plain document;
    Recorder app("app");
    CommandTarget* active = &view;
    CommandRouter router([&] { return std::vector<CommandTarget*>{active, &document, &app}; });

    router.Action(101)->trigger();
    router.Action(200)->trigger();
    EXPECT_EQ(view.ran, (std::vector<std::string>{"view:101", "view:200"}));
    EXPECT_EQ(document.count, 0);

    active = nullptr; // no active view: the document, then the application
    EXPECT_TRUE(router.Execute(200));
    EXPECT_TRUE(router.Execute(102));
    EXPECT_FALSE(router.Execute(999));
    EXPECT_EQ(document.count, 1);
    EXPECT_EQ(app.ran, (std::vector<std::string>{"app:102"}));
    // An update handler alone does not take the command: the next target does.
    EXPECT_FALSE(router.Execute(300));
}

TEST(CommandRouter, UpdateHandlersSetTheActionsState) {
    Recorder view("view");
    Plain document;
    CommandRouter router([&] { return std::vector<CommandTarget*>{&view, &document}; });
    QAction* a100 = router.Action(100, QStringLiteral("Hundred"));
    QAction* a101 = router.Action(101);
    QAction* a400 = router.Action(400);
    QAction* a999 = router.Action(999);
    QAction* a200 = router.Action(200);

    view.enabled = false;
    router.UpdateAll();
    EXPECT_FALSE(a100->isEnabled());
    EXPECT_EQ(a100->text(), QStringLiteral("Hundred"));
    EXPECT_TRUE(a101->isCheckable());
    EXPECT_TRUE(a101->isChecked());
    EXPECT_TRUE(a400->isEnabled());  // a handler without an update handler
    EXPECT_FALSE(a999->isEnabled()); // nobody handles it
    EXPECT_EQ(a200->text(), QStringLiteral("view"));
    EXPECT_EQ(router.Action(100), a100); // one action per command
}

// A window may rule when a command of its document is enabled: the update handler is found
// along the chain even when an earlier target runs the command.
TEST(CommandRouter, AnUpdateHandlerLaterInTheChainRulesACommandAnEarlierTargetRuns) {
    Plain document;
    Recorder window("window");
    CommandRouter router([&] { return std::vector<CommandTarget*>{&document, &window}; });
    window.enabled = false;
    const CommandUI ui = router.Query(200);
    EXPECT_TRUE(ui.enabled); // the update handler only sets the text
    EXPECT_EQ(ui.text, QStringLiteral("window"));
    EXPECT_TRUE(router.Execute(200));
    EXPECT_EQ(document.count, 1);
    EXPECT_TRUE(window.ran.empty());
}

TEST(CommandRouter, MenusUpdateBeforeTheyShowAndToolBarsOnATimer) {
    Recorder view("view");
    CommandRouter router([&] { return std::vector<CommandTarget*>{&view}; });
    QMenu menu;
    QMenu* sub = menu.addMenu(QStringLiteral("Sub"));
    menu.addAction(router.Action(100));
    sub->addAction(router.Action(102));
    router.WatchMenu(&menu);

    view.enabled = false;
    EXPECT_TRUE(router.Action(102)->isEnabled());
    QMetaObject::invokeMethod(sub, "aboutToShow");
    EXPECT_FALSE(router.Action(102)->isEnabled());
    EXPECT_TRUE(router.Action(100)->isEnabled()); // its menu did not show
    QMetaObject::invokeMethod(&menu, "aboutToShow");
    EXPECT_FALSE(router.Action(100)->isEnabled());

    view.enabled = true;
    router.UpdateEvery(5);
    QSignalSpy changed(router.Action(100), &QAction::changed);
    EXPECT_TRUE(changed.wait(1000));
    EXPECT_TRUE(router.Action(100)->isEnabled());
    router.UpdateEvery(0);
}

} // namespace
