#pragma once
// The implementation of one injectable service in use: the one installed (by a test or a
// program), else the default that a library registers (platform_gui registers its widget
// implementations when it is loaded), else the core's own fallback.

#include <utility>

namespace platform {

template <typename Service>
class ServiceSlot {
public:
    explicit ServiceSlot(Service& fallback) : m_fallback(fallback) {}
    // registeredUsable: whether the registered default can serve now (a widget service needs a
    // GUI application).
    Service& Current(bool registeredUsable = true) const {
        if (m_installed)
            return *m_installed;
        return m_registered && registeredUsable ? *m_registered : m_fallback;
    }
    Service* Install(Service* service) { return std::exchange(m_installed, service); }
    Service* Register(Service* service) { return std::exchange(m_registered, service); }

private:
    Service& m_fallback;
    Service* m_installed = nullptr;
    Service* m_registered = nullptr;
};

// The process's slot of Service, falling back to a Default made on first use.
template <typename Service, typename Default>
ServiceSlot<Service>& SlotOf() {
    static Default fallback;
    static ServiceSlot<Service> slot(fallback);
    return slot;
}

} // namespace platform
