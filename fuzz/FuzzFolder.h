#pragma once
// A private folder of the fuzz process for its inputs and what is saved from them.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzz {

// The private folder of this process, removed at its end.
inline const std::string& Folder() {
    struct Scratch {
        std::string path;
        Scratch() {
            char pattern[] = "/tmp/velotta-fuzz-XXXXXX";
            if (mkdtemp(pattern) == nullptr)
                std::abort();
            path = pattern;
        }
        ~Scratch() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const Scratch scratch;
    return scratch.path;
}

// Writes the input to `name` in the private folder and returns its path.
inline std::string WriteInput(const char* name, const std::uint8_t* data, std::size_t size) {
    const std::string path = Folder() + "/" + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr || (size > 0 && std::fwrite(data, 1, size, file) != size) ||
        std::fclose(file) != 0)
        std::abort();
    return path;
}

} // namespace fuzz
