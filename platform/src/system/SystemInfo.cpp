/*
 * Takes the major version from the kernel release, so "6.8.0" gives 6; a failed query gives 0.
 */
#include "platform/SystemInfo.h"

#include <sys/utsname.h>

#include <cstdlib>

namespace platform {

int SystemMajorVersion() {
    utsname name{};
    if (uname(&name) != 0)
        return 0;
    return std::atoi(name.release);
}

} // namespace platform
