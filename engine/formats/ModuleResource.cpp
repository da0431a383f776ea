#include "formats/ModuleResource.h"

int ModuleResource::Find(HINSTANCE module, const char* name, const char* type) {
    Release();
    if (!module || !name || !type)
        return 0;
    // Module resources are served by the platform's resource bundles; a module without a
    // bundle has no resources.
    return 0;
}

void ModuleResource::Release() {
    m_hold.reset();
    m_data = nullptr;
    m_size = 0;
}
