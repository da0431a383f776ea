#pragma once
// How a dialog's accept() and reject() reach its own OK and Cancel steps: called from outside
// they run the step, which may refuse; called again from inside the step they end the dialog.

namespace platform {

class DialogEndStep {
public:
    template <typename Step, typename End>
    void Run(Step&& step, End&& end) {
        if (m_inStep) {
            end();
            return;
        }
        m_inStep = true;
        step();
        m_inStep = false;
    }

private:
    bool m_inStep = false;
};

} // namespace platform
