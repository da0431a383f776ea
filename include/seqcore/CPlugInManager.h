#pragma once
// The plug-ins of the program: every library of the "PlugIns" folder below the program folder
// that is a plug-in of a version the engine accepts, in the order of their file names. The main
// program loads them once at start, lists them in each song window's plug-in menu (commands
// PLUGIN_COMMAND_FIRST to PLUGIN_COMMAND_LAST run plug-ins 0 to 19) and calls every plug-in's
// exit entry before it deletes the manager.

#include "records/WinTypes.h"

#include <vector>

class CPlugIn;

inline constexpr UINT PLUGIN_COMMAND_FIRST = 10001;
inline constexpr UINT PLUGIN_COMMAND_LAST = 10020;

// The plug-in index a menu command runs; -1 for a command that runs none.
inline int PlugInIndexOfCommand(UINT command) {
    return command >= PLUGIN_COMMAND_FIRST && command <= PLUGIN_COMMAND_LAST
               ? int(command - PLUGIN_COMMAND_FIRST)
               : -1;
}

class CPlugInManager {
public:
    CPlugInManager() = default;
    ~CPlugInManager();
    CPlugInManager(const CPlugInManager&) = delete;
    CPlugInManager& operator=(const CPlugInManager&) = delete;

    // Loads every "*.so" of <folder>/PlugIns (a trailing '/' or '\' on folder makes no
    // difference), replacing what was loaded before. Libraries that are no plug-ins, report
    // another version or refuse to start are skipped. True also when none loads or there is no
    // such folder; false only without a folder name.
    BOOL LoadPlugIns(const char* folder);
    // Deletes every plug-in, which frees its library.
    void FreePlugIns();

    // The plug-in at index in load order; null past the count.
    CPlugIn* GetPlugIn(int index) const;
    int GetNumPlugIns() const { return m_count; }

private:
    int m_count = 0;
    CPlugIn* m_head = nullptr;
    std::vector<CPlugIn*> m_index;
};
