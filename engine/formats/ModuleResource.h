#pragma once
// One resource of a loaded module, found by name and type: read-only bytes that stay with the
// module; this object only holds them for as long as a reader needs them.

#include <records/WinTypes.h>

#include <cstdint>
#include <memory>

struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*; // a loaded module with its resources

class ModuleResource {
public:
    // Finds resource `name` of `type` in `module`; 0 when any of them is missing.
    int Find(HINSTANCE module, const char* name, const char* type);
    void Release();
    const BYTE* Data() const { return m_data; }
    std::int64_t Size() const { return m_size; }

private:
    std::shared_ptr<const void> m_hold;
    const BYTE* m_data = nullptr;
    std::int64_t m_size = 0;
};
