#pragma once
// What the running system says about itself.

namespace platform {

// The major number of the running kernel's release ("6" of "6.1.0-18-amd64"); 0 when unknown.
int SystemMajorVersion();

} // namespace platform
