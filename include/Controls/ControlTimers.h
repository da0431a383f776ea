#pragma once
// Window timers of the controls. A control numbers its timers; each tick calls its OnTimer with
// that number. The program runs them on Qt timers; tests install a hand-driven service.

#include "records/WinTypes.h"

class CControlBase;

namespace controls {

class TimerService {
public:
    virtual ~TimerService() = default;
    // Starts timer id of the control, or restarts it with the new period when it runs.
    virtual void Start(CControlBase& control, UINT id, UINT periodMs) = 0;
    // Stops timer id of the control; a timer that does not run is left alone.
    virtual void Stop(CControlBase& control, UINT id) = 0;

protected:
    // Delivers one tick of timer id to the control.
    static void Tick(CControlBase& control, UINT id);
};

// The service every control uses from now on; nullptr brings back the Qt timers. GUI thread.
void SetTimerService(TimerService* service);
TimerService& GetTimerService();

} // namespace controls
