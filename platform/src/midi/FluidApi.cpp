#include "FluidApi.h"

#include "platform/SharedLibrary.h"

#include <memory>

namespace platform {
namespace {

std::unique_ptr<FluidApi> Bind() {
    // Never closed: synthesizers made from it may live until the program ends.
    static SharedLibrary* const library = SharedLibrary::Open(FLUIDSYNTH_SONAME).release();
    if (library == nullptr)
        return nullptr;
    auto bound = std::make_unique<FluidApi>();
#define PLATFORM_FLUID_BIND(name)                                                                  \
    bound->name = reinterpret_cast<decltype(bound->name)>(library->Symbol(#name));                 \
    if (bound->name == nullptr)                                                                    \
        return nullptr;
    PLATFORM_FLUID_FUNCTIONS(PLATFORM_FLUID_BIND)
#undef PLATFORM_FLUID_BIND
    bound->snd_lib_error_set_handler = reinterpret_cast<decltype(bound->snd_lib_error_set_handler)>(
        library->Symbol("snd_lib_error_set_handler"));
    return bound;
}

} // namespace

const FluidApi* Fluid() {
    // Kept to the end of the program too: the synthesizer of the system's device list is
    // destroyed with the other statics and still needs its functions then.
    static const FluidApi* const api = Bind().release();
    return api;
}

} // namespace platform
