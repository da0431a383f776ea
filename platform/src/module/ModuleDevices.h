#pragma once
// Devices that a module of the platform layer adds to a device list: the module is loaded when a
// list is first built, and without it the list keeps what it holds.

#include "platform/SharedLibrary.h"

namespace platform {

// Calls the module's entry point `entry`, void entry(List*), on the list.
template <typename List>
void AddModuleDevices(List* list, const char* module, const char* entry) {
    const SharedLibrary* library = PlatformModule(module);
    auto add = library ? reinterpret_cast<void (*)(List*)>(library->Symbol(entry)) : nullptr;
    if (add != nullptr)
        add(list);
}

} // namespace platform
