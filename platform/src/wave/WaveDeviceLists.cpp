#include "platform/Clock.h"
#include "platform/WaveInDevice.h"
#include "platform/WaveOutDevice.h"

#include "../module/ModuleDevices.h"

#include <mutex>
#include <optional>

namespace platform {
namespace {

// A device list built from the system on first use, which a replacement may stand in for.
template <typename List>
class DeviceListSlot {
public:
    explicit DeviceListSlot(List (*build)()) : m_build(build) {}

    List Get() {
        std::lock_guard lock(m_mutex);
        if (m_replacement)
            return *m_replacement;
        if (!m_system)
            m_system = m_build();
        return *m_system;
    }
    void Replace(std::optional<List> list) {
        std::lock_guard lock(m_mutex);
        m_replacement = std::move(list);
    }

private:
    List (*m_build)();
    std::mutex m_mutex;
    std::optional<List> m_system;
    std::optional<List> m_replacement;
};

// The sound card's devices come from a module of their own beside this library, loaded when a
// list is first built: RtAudio and the sound servers it reaches stay out of programs that never
// play or record a wave. Without the module the lists hold only the null devices.
WaveOutDeviceList BuildOutputs() {
    WaveOutDeviceList list;
    AddModuleDevices(&list, PLATFORM_AUDIO_MODULE, "RtAudioWaveOutputs");
    if (list.empty())
        list.push_back(std::make_shared<NullWaveOutDevice>(SystemClock()));
    return list;
}

// A machine without a capture device still has the null input, as it has the null output, so
// programs that listen start quietly and run headless.
WaveInDeviceList BuildInputs() {
    WaveInDeviceList list;
    AddModuleDevices(&list, PLATFORM_AUDIO_MODULE, "RtAudioWaveInputs");
    if (list.empty())
        list.push_back(std::make_shared<NullWaveInDevice>(SystemClock()));
    return list;
}

DeviceListSlot<WaveOutDeviceList>& Outputs() {
    static DeviceListSlot<WaveOutDeviceList> slot(&BuildOutputs);
    return slot;
}

DeviceListSlot<WaveInDeviceList>& Inputs() {
    static DeviceListSlot<WaveInDeviceList> slot(&BuildInputs);
    return slot;
}

} // namespace

WaveOutDeviceList WaveOutDevices() {
    return Outputs().Get();
}
void SetWaveOutDevices(WaveOutDeviceList devices) {
    Outputs().Replace(std::move(devices));
}
void UseSystemWaveOutDevices() {
    Outputs().Replace(std::nullopt);
}

WaveInDeviceList WaveInDevices() {
    return Inputs().Get();
}
void SetWaveInDevices(WaveInDeviceList devices) {
    Inputs().Replace(std::move(devices));
}
void UseSystemWaveInDevices() {
    Inputs().Replace(std::nullopt);
}

} // namespace platform
