// A plug-in for the host's tests, built in several variants (see engine/CMakeLists.txt):
//   PLUGIN_VERSION   the version it reports (default 100)
//   PLUGIN_NAME      the menu name it reports
//   PLUGIN_REFUSES   its initialisation fails
//   PLUGIN_NO_EXIT   it lacks the exit entry point
// It binds the engine's functions by name on the handle it is given. Run returns the song's
// active track plus 1000 for every exit call so far, so that a test sees both entry points work.
// (A .cc file: the test program's glob takes only .cpp files.)

#include "seqcore/PlugInApi.h"

#include <dlfcn.h>

#include <cstring>

#ifndef PLUGIN_VERSION
#define PLUGIN_VERSION 100
#endif

namespace {

decltype(&VLX_GetActiveTrack) g_getActiveTrack = nullptr;
int g_exits = 0;

} // namespace

extern "C" {

int VLX_GetVersion(char* name, int size) {
    std::strncpy(name, PLUGIN_NAME, size_t(size) - 1);
    name[size - 1] = '\0';
    return PLUGIN_VERSION;
}

int VLX_Initialize(HINSTANCE engine) {
#ifdef PLUGIN_REFUSES
    (void)engine;
    return 0;
#else
    g_getActiveTrack =
        engine ? reinterpret_cast<decltype(g_getActiveTrack)>(dlsym(engine, "VLX_GetActiveTrack"))
               : nullptr;
    return g_getActiveTrack ? 1 : 0;
#endif
}

int VLX_Run(CMusic* music, HWND) {
    return g_getActiveTrack(music) + 1000 * g_exits;
}

#ifndef PLUGIN_NO_EXIT
void VLX_Exit() {
    ++g_exits;
}
#endif

} // extern "C"
