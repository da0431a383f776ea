#pragma once
// A default implementation of a core service that this library registers for as long as it is
// loaded: programs that link the GUI library get widget boxes and media playback without a call.

namespace platform {

template <typename Implementation, typename Service, Service* (*Register)(Service*)>
class Registered {
public:
    Registered() { Register(&m_service); }
    ~Registered() { Register(nullptr); }
    Registered(const Registered&) = delete;
    Registered& operator=(const Registered&) = delete;

private:
    Implementation m_service;
};

} // namespace platform
