/*
 * Ties a directory's life to an object: the constructor obtains the path, the destructor deletes
 * the tree. Tests name files in it with the slash operator and move whole files through the static
 * Write and Read.
 */
#pragma once
// A private folder for one test, removed with everything in it afterwards.

#include "platform/Folders.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

class TempFolder {
public:
    TempFolder() : m_path(platform::MakePrivateTempFolder("velotta-test-")) {}
    ~TempFolder() {
        // With an error code remove_all reports a failure instead of throwing, which in a
        // destructor would end the program.
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    // A copy would delete the folder while the first object still uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

    // Binary mode keeps bytes such as line ends and zeros as given.
    static void Write(const std::filesystem::path& file, const std::string& text) {
        std::ofstream(file, std::ios::binary) << text;
    }
    static std::string Read(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    std::filesystem::path m_path;
};
