#pragma once
// Test doubles of the user-facing services of the GUI library: modal dialogs, file and colour
// choosers and help. Like those of ScriptedServices.h, each installs itself for as long as it
// lives, records what it was asked and answers from a queue filled by the test.

#include "platform/ColorDialog.h"
#include "platform/FileDialogs.h"
#include "platform/Help.h"
#include "platform/ModalDialogs.h"
#include "platform/testing/ScriptedServices.h"

#include <QDialog>
#include <QPointer>

#include <deque>
#include <functional>
#include <vector>

namespace platform::testing {

// Shows each dialog without a modal loop, lets the next queued handler act on it (fill in
// controls, press OK) and returns the handler's result; with none queued, IDCANCEL.
class ScriptedDialogs final : public Installed<DialogRunner, &InstallDialogRunner> {
public:
    using Handler = std::function<int(QDialog&)>;
    struct Seen {
        QString className;
        QString title;
        int result;
    };

    void Then(Handler handler) { m_handlers.push_back(std::move(handler)); }
    const std::vector<Seen>& Runs() const { return m_runs; }

    // Fills the dialog in, then presses OK: IDOK when the dialog accepted it, IDCANCEL when its
    // own OK step refused (the dialog stayed open).
    static Handler Accept(std::function<void(QDialog&)> fill = {}) {
        return [fill = std::move(fill)](QDialog& dialog) {
            if (fill)
                fill(dialog);
            dialog.accept();
            return DialogResultFromExec(dialog.result());
        };
    }
    static Handler Cancel() {
        return [](QDialog& dialog) {
            dialog.reject();
            return IDCANCEL;
        };
    }

    int Run(QDialog& dialog) override {
        const QString className = QString::fromLatin1(dialog.metaObject()->className());
        const QString title = dialog.windowTitle();
        QPointer<QDialog> alive(&dialog);
        dialog.setResult(QDialog::Rejected);
        dialog.show();
        const int result = Next(m_handlers, Handler(Cancel()))(dialog);
        if (alive)
            alive->hide();
        m_runs.push_back({className, title, result});
        return result;
    }

private:
    std::deque<Handler> m_handlers;
    std::vector<Seen> m_runs;
};

// Answers with the queued results; with none queued, as if cancelled.
class ScriptedFileDialogs final : public Installed<FileDialogService, &InstallFileDialogService> {
public:
    void Answer(const QString& path, int filterIndex = 1) {
        m_answers.push_back({true, path, filterIndex});
    }
    void AnswerCancel() { m_answers.push_back({}); }
    const std::vector<FileDialogRequest>& Asked() const { return m_asked; }

    FileDialogResult Choose(const FileDialogRequest& request) override {
        m_asked.push_back(request);
        return Next(m_answers, FileDialogResult{});
    }

private:
    std::deque<FileDialogResult> m_answers;
    std::vector<FileDialogRequest> m_asked;
};

// Answers with the queued colours (nothing: cancelled); with none queued, as if cancelled.
class ScriptedColorDialog final : public Installed<ColorDialogService, &InstallColorDialogService> {
public:
    void Answer(std::optional<QColor> colour) { m_answers.push_back(colour); }
    const std::vector<QColor>& Initial() const { return m_initial; }

    std::optional<QColor> Choose(QWidget*, const QColor& initial) override {
        m_initial.push_back(initial);
        return Next(m_answers, std::optional<QColor>());
    }

private:
    std::deque<std::optional<QColor>> m_answers;
    std::vector<QColor> m_initial;
};

// Records each help request and reports it shown.
class RecordingHelp final : public Installed<HelpService, &InstallHelpService> {
public:
    const std::vector<HelpRequest>& Asked() const { return m_asked; }

    bool Show(const HelpRequest& request) override {
        m_asked.push_back(request);
        return true;
    }

private:
    std::vector<HelpRequest> m_asked;
};

} // namespace platform::testing
