/*
 * Makes a folder on construction, gives out paths inside it and deletes it on destruction. The
 * static helpers read and write whole files at any path; the text ones go through the byte ones,
 * so line ends pass unchanged.
 */
#pragma once
// A private folder for one test's files, removed with everything in it at the end.

#include "platform/Folders.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

class ScratchFolder {
public:
    ScratchFolder() : m_path(platform::MakePrivateTempFolder("velotta-")) {}
    ~ScratchFolder() {
        // Taking an error code keeps remove_all from reporting a failed removal by an exception,
        // which must not leave a destructor.
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }
    // Two copies would both remove the same folder, the first while the other still uses it.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string File(const std::string& name) const { return (m_path / name).string(); }
    const std::filesystem::path& Path() const { return m_path; }

    static void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    static std::vector<unsigned char> ReadBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        // A file that cannot be opened reads as empty.
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void WriteText(const std::string& path, const std::string& text) {
        WriteBytes(path, {text.begin(), text.end()});
    }
    static std::string ReadText(const std::string& path) {
        const std::vector<unsigned char> bytes = ReadBytes(path);
        return {bytes.begin(), bytes.end()};
    }

private:
    std::filesystem::path m_path;
};
