// Profile files over arbitrary bytes: reads of the section and key that the input's first line
// names ("section key"), then a write of that key, which must read back while a value of
// another section stays as it was.
#include "FuzzSong.h"

#include "platform/Profile.h"

#include <strings.h>

#include <string>

namespace {

// A name a profile file can hold: printable, no brackets, separators or comment marks, and no
// blanks at either end.
bool Writable(const std::string& name) {
    if (name.empty() || name.front() == ' ' || name.back() == ' ')
        return false;
    for (char c : name) {
        if (c < ' ' || c > '~' || std::string("[]=;#").find(c) != std::string::npos)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string first = text.substr(0, text.find('\n'));
    const std::size_t blank = first.find(' ');
    const std::string section = first.substr(0, blank);
    const std::string key = blank == std::string::npos ? "Key" : first.substr(blank + 1);
    const std::string path = fuzz::WriteInput("Config.ini", data, size);

    platform::GetPrivateProfileInt(section.c_str(), key.c_str(), 7, path);
    char small[8];
    platform::GetPrivateProfileString(section.c_str(), key.c_str(), "default", small, sizeof small,
                                      path);
    const std::string other = platform::GetPrivateProfileString("Other", "Value", "", path);

    if (!Writable(section) || !Writable(key) || strcasecmp(section.c_str(), "Other") == 0 ||
        !platform::WritePrivateProfileString(section.c_str(), key.c_str(), "fuzz value", path))
        return 0;
    if (platform::GetPrivateProfileString(section.c_str(), key.c_str(), "", path) != "fuzz value" ||
        platform::GetPrivateProfileString("Other", "Value", "", path) != other)
        std::abort();
    return 0;
}
