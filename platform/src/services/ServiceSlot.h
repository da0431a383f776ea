#pragma once
// The installed implementation of one injectable service, or its default.

#include <utility>

namespace platform {

template <typename Service>
class ServiceSlot {
public:
    explicit ServiceSlot(Service& fallback) : m_fallback(fallback) {}
    Service& Current() const { return m_installed ? *m_installed : m_fallback; }
    Service* Install(Service* service) { return std::exchange(m_installed, service); }

private:
    Service& m_fallback;
    Service* m_installed = nullptr;
};

// The process's slot of Service, falling back to a Default made on first use.
template <typename Service, typename Default>
ServiceSlot<Service>& SlotOf() {
    static Default fallback;
    static ServiceSlot<Service> slot(fallback);
    return slot;
}

} // namespace platform
