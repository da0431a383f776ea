#pragma once
// Test doubles of the user-facing services of the core library (those of the dialogs are in
// ScriptedDialogs.h). Each installs itself for as long as it lives (and puts back what was
// installed before), records what it was asked, and answers from a queue filled by the test, so
// that no test blocks on a modal window.

#include "platform/MessageBox.h"
#include "platform/ProcessLauncher.h"

#include <deque>
#include <vector>

namespace platform::testing {

template <typename Service, Service* (*Install)(Service*)>
class Installed : public Service {
public:
    Installed() : m_previous(Install(this)) {}
    ~Installed() override { Install(m_previous); }
    Installed(const Installed&) = delete;
    Installed& operator=(const Installed&) = delete;

private:
    Service* m_previous;
};

// Pops the next scripted answer, or gives fallback when none is left.
template <typename Answer>
Answer Next(std::deque<Answer>& answers, Answer fallback) {
    if (answers.empty())
        return fallback;
    Answer answer = std::move(answers.front());
    answers.pop_front();
    return answer;
}

// Answers with the queued buttons; with none queued, with the box's default button (Enter).
class ScriptedMessageBoxes final : public Installed<MessageBoxService, &InstallMessageBoxService> {
public:
    void Answer(int id) { m_answers.push_back(id); }
    const std::vector<MessageBoxRequest>& Asked() const { return m_asked; }

    int Show(const MessageBoxRequest& request) override {
        m_asked.push_back(request);
        return Next(m_answers, DefaultButtonOf(request.style));
    }

private:
    std::deque<int> m_answers;
    std::vector<MessageBoxRequest> m_asked;
};

// Records what would have been started; starts nothing and reports success unless told.
class RecordingLauncher final : public Installed<ProcessLauncher, &InstallProcessLauncher> {
public:
    struct Started {
        QString program;
        QStringList arguments;
        QString workingFolder;
    };
    bool succeed = true;
    const std::vector<Started>& Starts() const { return m_starts; }

    bool Start(const QString& program, const QStringList& arguments,
               const QString& workingFolder) override {
        m_starts.push_back({program, arguments, workingFolder});
        return succeed;
    }

private:
    std::vector<Started> m_starts;
};

} // namespace platform::testing
