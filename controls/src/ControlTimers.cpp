/*
 * Gives controls numbered timers through a replaceable service, with QTimer as the default.
 * Whichever service runs, a tick reaches the control's OnTimer through TimerService::Tick.
 */
#include "Controls/ControlTimers.h"

#include "Controls/CControlBase.h"

#include <QTimer>

namespace controls {
namespace {

constexpr const char* kTimerId = "controlTimerId";

// Each running timer is a QTimer child of its control, so it goes with the control.
class QtTimerService final : public TimerService {
public:
    void Start(CControlBase& control, UINT id, UINT periodMs) override {
        QTimer* timer = Find(control, id);
        if (timer == nullptr) {
            timer = new QTimer(&control);
            timer->setProperty(kTimerId, id);
            QObject::connect(timer, &QTimer::timeout, &control,
                             [&control, id] { Tick(control, id); });
        }
        // Starting an id that already runs restarts it with the new period, so an id has one
        // QTimer per control; Stop leaves that object for reuse.
        timer->start(int(periodMs));
    }

    void Stop(CControlBase& control, UINT id) override {
        if (QTimer* timer = Find(control, id)) {
            timer->stop();
        }
    }

private:
    static QTimer* Find(CControlBase& control, UINT id) {
        for (QTimer* timer : control.findChildren<QTimer*>(Qt::FindDirectChildrenOnly)) {
            const QVariant tag = timer->property(kTimerId);
            // Without the validity check a QTimer that carries no tag would read as id 0.
            if (tag.isValid() && tag.toUInt() == id) {
                return timer;
            }
        }
        return nullptr;
    }
};

QtTimerService& QtTimers() {
    static QtTimerService service;
    return service;
}

// Not owned. Null selects the QTimer service, and timers already running are not moved when it
// changes.
TimerService* g_service = nullptr;

} // namespace

void TimerService::Tick(CControlBase& control, UINT id) {
    control.OnTimer(id);
}

void SetTimerService(TimerService* service) {
    g_service = service;
}

TimerService& GetTimerService() {
    return g_service != nullptr ? *g_service : QtTimers();
}

} // namespace controls
