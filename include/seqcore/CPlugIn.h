#pragma once
// One loaded plug-in: its library, the name it shows in the song windows' plug-in menu, its
// version and its four entry points. Plug-ins are chained in load order by the plug-in manager.

#include "records/WinTypes.h"
#include "seqcore/PlugInApi.h"

#include <memory>

namespace platform {
class SharedLibrary;
}

class CPlugIn {
public:
    CPlugIn();
    // Frees the library, then the plug-ins chained after this one.
    virtual ~CPlugIn();
    CPlugIn(const CPlugIn&) = delete;
    CPlugIn& operator=(const CPlugIn&) = delete;

    // Loads the library at path and keeps it when it exports the four entry points, reports a
    // version from 100 to 199 and initialises with the engine's module handle. A refused
    // initialisation shows "PlugIn Initialize fail.". On failure the library is freed, the name
    // and entry points are cleared and the result is false.
    BOOL Load(const char* path);

    // The name, also copied to out when given (PLUGIN_NAME_SIZE bytes at most).
    char* GetName(char* out);
    int GetVersion() const { return m_version; }

    // The entry points of a loaded plug-in; Run gives 0 and Exit does nothing when none is loaded.
    int Run(CMusic* music, HWND window);
    void Exit();

    // The chain of plug-ins in load order; this object owns the ones after it.
    void Link(CPlugIn* next);
    CPlugIn* GetNext() const { return m_next; }

private:
    void Unload();

    CPlugIn* m_next = nullptr;
    std::unique_ptr<platform::SharedLibrary> m_module;
    char m_name[PLUGIN_NAME_SIZE] = {};
    int m_version = 0;
    VLX_GetVersionProc m_getVersion = nullptr;
    VLX_InitializeProc m_initialize = nullptr;
    VLX_RunProc m_run = nullptr;
    VLX_ExitProc m_exit = nullptr;
};
