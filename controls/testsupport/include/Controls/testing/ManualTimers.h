#pragma once
// A timer service for tests: the controls' timers tick only when the test advances time.
// Installs itself for its lifetime.

#include "Controls/CControlBase.h"
#include "Controls/ControlTimers.h"

#include <QPointer>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace controls::testing {

class ManualTimers final : public TimerService {
public:
    ManualTimers() { SetTimerService(this); }
    ~ManualTimers() override { SetTimerService(nullptr); }
    ManualTimers(const ManualTimers&) = delete;
    ManualTimers& operator=(const ManualTimers&) = delete;

    void Start(CControlBase& control, UINT id, UINT periodMs) override {
        Stop(control, id);
        const UINT period = std::max<UINT>(1, periodMs);
        m_timers.push_back({&control, id, period, m_now + period});
    }

    void Stop(CControlBase& control, UINT id) override {
        std::erase_if(m_timers,
                      [&](const Timer& t) { return t.control == &control && t.id == id; });
    }

    bool IsRunning(const CControlBase& control, UINT id) const {
        return std::any_of(m_timers.begin(), m_timers.end(),
                           [&](const Timer& t) { return t.control == &control && t.id == id; });
    }

    // Moves time on by ms, firing every tick that falls due, in time order.
    void Advance(std::int64_t ms) {
        const std::int64_t end = m_now + ms;
        for (;;) {
            std::erase_if(m_timers, [](const Timer& t) { return t.control.isNull(); });
            auto next =
                std::min_element(m_timers.begin(), m_timers.end(),
                                 [](const Timer& a, const Timer& b) { return a.due < b.due; });
            if (next == m_timers.end() || next->due > end) {
                break;
            }
            m_now = next->due;
            next->due += next->period;
            // The tick may start or stop timers, so copy what it needs first.
            CControlBase* control = next->control.data();
            const UINT id = next->id;
            Tick(*control, id);
        }
        m_now = end;
    }

private:
    struct Timer {
        QPointer<CControlBase> control;
        UINT id;
        UINT period;
        std::int64_t due;
    };

    std::vector<Timer> m_timers;
    std::int64_t m_now = 0;
};

} // namespace controls::testing
