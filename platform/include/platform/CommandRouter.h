#pragma once
// Commands by number: one QAction per command id, routed to a chain of command targets (the
// active view, its child frame, the document, the song window, the application), first taker
// wins. Update handlers decide each action's enabled, checked and text state; they run when a
// menu is about to show and from a short timer for tool bars, since Qt has no idle pass.
//
// GUI thread.

#include <records/WinTypes.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <map>
#include <utility>
#include <vector>

class QAction;
class QMenu;
class QTimer;

namespace platform {

// The state an update handler sets for one command.
struct CommandUI {
    UINT id = 0;
    bool enabled = true;
    bool checked = false;
    bool checkable = false; // set once a handler calls SetCheck
    QString text;           // null: keep the action's text
    bool handled = false;   // a target of the chain has a command handler for the id

    void Enable(bool on) { enabled = on; }
    void SetCheck(bool on) {
        checkable = true;
        checked = on;
    }
    void SetText(const QString& newText) { text = newText; }
};

// Something that handles commands. OnCmdMsg runs the command when ui is null and answers
// whether it took it; with ui it runs the id's update handler and answers whether it had one.
// The update handler may belong to a later target of the chain than the command handler; a
// command with a handler and no update handler anywhere is enabled.
class CommandTarget {
public:
    virtual ~CommandTarget() = default;
    virtual bool OnCmdMsg(UINT id, CommandUI* ui) = 0;
};

// A class's table of command and update handlers, by id or by a range of ids.
template <typename Target>
class CommandMap {
public:
    struct Entry {
        UINT first;
        UINT last;
        void (Target::*command)(UINT id);
        void (Target::*update)(CommandUI& ui);
    };

    CommandMap(std::initializer_list<Entry> entries) : m_entries(entries) {}

    bool Dispatch(Target* target, UINT id, CommandUI* ui) const {
        for (const Entry& e : m_entries) {
            if (id < e.first || id > e.last)
                continue;
            if (ui == nullptr) {
                if (e.command == nullptr)
                    continue;
                (target->*e.command)(id);
                return true;
            }
            if (e.update != nullptr) {
                (target->*e.update)(*ui);
                return true;
            }
            ui->handled = ui->handled || e.command != nullptr;
        }
        return false;
    }

private:
    std::vector<Entry> m_entries;
};

// A plain QObject (no meta-object of its own): its actions and timer hang from it.
class CommandRouter : public QObject {
public:
    // chain: the targets to ask, in order, at the moment a command runs or updates.
    using Chain = std::function<std::vector<CommandTarget*>()>;

    explicit CommandRouter(Chain chain, QObject* parent = nullptr);
    ~CommandRouter() override;

    // The one action of a command (made on first use, parented to the router); triggering it
    // routes the command.
    QAction* Action(UINT id, const QString& text = {});
    bool HasAction(UINT id) const { return m_actions.count(id) != 0; }

    // Routes a command through the chain; false when no target took it.
    bool Execute(UINT id);
    // The state the first update handler of the chain gives a command; without one, a command
    // some target handles is enabled and any other disabled.
    CommandUI Query(UINT id) const;

    // Runs the update handlers of every action in the menu (and its submenus) before it shows.
    void WatchMenu(QMenu* menu);
    // A control that is no action (a skinned bar's button) and does what the command does: each
    // update pass enables it by the command's rule, for as long as it lives.
    void WatchControl(QWidget* control, UINT id);
    // Runs the update handlers of all actions now.
    void UpdateAll();
    // Runs them every intervalMs while the router lives (tool-bar buttons); 0 stops.
    void UpdateEvery(int intervalMs);

private:
    void Apply(QAction* action, UINT id) const;
    void UpdateMenu(QMenu* menu);

    Chain m_chain;
    std::map<UINT, QAction*> m_actions;
    std::vector<std::pair<QPointer<QWidget>, UINT>> m_controls;
    QTimer* m_timer = nullptr;
};

} // namespace platform
