#pragma once
// One resource of a module, found by name and type in the module's resource bundle: the bundle
// file "data/<type>/<name>". This object holds its bytes for as long as a reader needs them.

#include <records/WinTypes.h>

#include <QByteArray>

#include <cstdint>

namespace platform {
class ResourceBundle;
}

// A module as far as its resources go: its resource bundle.
using ResourceModule = const platform::ResourceBundle*;

class ModuleResource {
public:
    // Finds resource `name` of `type` in `module`; 0 when any of them is missing.
    int Find(ResourceModule module, const char* name, const char* type);
    void Release();
    const BYTE* Data() const { return reinterpret_cast<const BYTE*>(m_bytes.constData()); }
    std::int64_t Size() const { return m_bytes.size(); }

private:
    QByteArray m_bytes;
};
