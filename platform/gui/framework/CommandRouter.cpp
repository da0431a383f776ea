/*
 * Routes commands by numeric id through a chain of targets and keeps actions and controls in step
 * with what those targets report. Triggering an action walks the chain to run the command;
 * refreshing walks it with a CommandUI to fill in. Refreshes come from a menu about to show, a
 * timer or a direct UpdateAll.
 */
#include "platform/CommandRouter.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

namespace platform {

CommandRouter::CommandRouter(Chain chain, QObject* parent)
    : QObject(parent), m_chain(std::move(chain)) {}

CommandRouter::~CommandRouter() = default;

// One action exists per id, so repeated calls share it; an empty text leaves the existing label
// alone.
QAction* CommandRouter::Action(UINT id, const QString& text) {
    auto found = m_actions.find(id);
    if (found != m_actions.end()) {
        if (!text.isEmpty())
            found->second->setText(text);
        return found->second;
    }
    auto* action = new QAction(text, this);
    action->setData(id);
    connect(action, &QAction::triggered, this, [this, id] { Execute(id); });
    m_actions.emplace(id, action);
    return action;
}

bool CommandRouter::Execute(UINT id) {
    for (CommandTarget* target : m_chain()) {
        if (target != nullptr && target->OnCmdMsg(id, nullptr))
            return true;
    }
    return false;
}

CommandUI CommandRouter::Query(UINT id) const {
    CommandUI ui;
    ui.id = id;
    // The same ui passes down the chain until a target returns true. If none does, enabled is
    // overwritten with handled, so an unclaimed command ends up disabled unless some target set
    // handled.
    for (CommandTarget* target : m_chain()) {
        if (target != nullptr && target->OnCmdMsg(id, &ui))
            return ui;
    }
    ui.enabled = ui.handled;
    return ui;
}

void CommandRouter::Apply(QAction* action, UINT id) const {
    const CommandUI ui = Query(id);
    action->setEnabled(ui.enabled);
    if (ui.checkable) {
        action->setCheckable(true);
        action->setChecked(ui.checked);
    }
    // A null text keeps the label, while an empty but non-null one clears it.
    if (!ui.text.isNull())
        action->setText(ui.text);
}

void CommandRouter::UpdateMenu(QMenu* menu) {
    for (QAction* action : menu->actions()) {
        if (action->menu() != nullptr)
            continue;
        // Data that is no number converts to 0, so the pointer comparison keeps out actions this
        // router did not create.
        const auto found = m_actions.find(action->data().toUInt());
        if (found != m_actions.end() && found->second == action)
            Apply(action, found->first);
    }
}

void CommandRouter::WatchMenu(QMenu* menu) {
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateMenu(menu); });
    // Submenus are hooked up recursively, but only those present at this call.
    for (QAction* action : menu->actions()) {
        if (action->menu() != nullptr)
            WatchMenu(action->menu());
    }
}

void CommandRouter::WatchControl(QWidget* control, UINT id) {
    if (control != nullptr)
        m_controls.emplace_back(control, id);
}

void CommandRouter::UpdateAll() {
    for (const auto& [id, action] : m_actions)
        Apply(action, id);
    for (const auto& [control, id] : m_controls) {
        if (control != nullptr)
            control->setEnabled(Query(id).enabled);
    }
}

void CommandRouter::UpdateEvery(int intervalMs) {
    if (intervalMs <= 0) {
        delete m_timer;
        m_timer = nullptr;
        return;
    }
    if (m_timer == nullptr) {
        m_timer = new QTimer(this);
        connect(m_timer, &QTimer::timeout, this, &CommandRouter::UpdateAll);
    }
    m_timer->start(intervalMs);
}

} // namespace platform
