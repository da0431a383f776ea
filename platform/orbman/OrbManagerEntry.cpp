// The bank manager library's one entry point, on the process's card.

#include "platform/OrbManager.h"
#include "platform/SoundFontCard.h"

extern "C" __attribute__((visibility("default"))) std::uint32_t
OrbManager(platform::OrbConnection* connection, std::uint32_t command, std::intptr_t arg,
           void* out) {
    return platform::SystemSoundFontCard().Command(connection, command, arg, out);
}
