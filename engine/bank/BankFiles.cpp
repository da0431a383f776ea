/*
 * Gives temporary bank copies a private folder and finds the file a linked bank names. A
 * BankTempFolder makes its folder when built, derives one path per bank number and removes the
 * folder at its end unless kept. A kept folder is left to its holder, who can test it with
 * IsBankFolder before removing it.
 */
#include "bank/BankFiles.h"

#include "platform/Folders.h"

#include <strings.h>

#include <cstdio>
#include <filesystem>

namespace seqcore {
namespace {
constexpr const char* FOLDER_PREFIX = "velotta-bank-";
}

BankTempFolder::BankTempFolder()
    : m_path(platform::MakePrivateTempFolder(FOLDER_PREFIX).string()) {}

BankTempFolder::~BankTempFolder() {
    if (m_keep || m_path.empty())
        return;
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::string BankTempFolder::BankPath(BYTE bank) const {
    if (m_path.empty())
        return {};
    char name[16];
    std::snprintf(name, sizeof name, "~~~TMP__.%03u", unsigned(bank));
    return m_path + "/" + name;
}

bool BankTempFolder::IsBankFolder(const std::string& folder) {
    const std::filesystem::path path(folder);
    std::error_code ec;
    // Without a temporary folder the call yields an empty path, which the empty parent of a bare
    // name would equal; the test of ec turns that case down.
    return path.parent_path() == std::filesystem::temp_directory_path(ec) && !ec &&
           path.filename().string().rfind(FOLDER_PREFIX, 0) == 0;
}

std::string LinkedBankPath(const std::string& songPath, const std::string& storedName) {
    const std::size_t cut = storedName.find_last_of("/\\");
    const std::string name = cut == std::string::npos ? storedName : storedName.substr(cut + 1);
    if (name.empty() || name == "." || name == "..")
        return {};
    const std::size_t slash = songPath.find_last_of("/\\");
    const std::filesystem::path folder =
        std::filesystem::path(slash == std::string::npos ? "." : songPath.substr(0, slash));
    const std::filesystem::path exact = folder / name;
    std::error_code ec;
    if (std::filesystem::exists(exact, ec))
        return exact.string();
    // If the folder can't be read, ec is set and the loop has no entries, so the exact path comes
    // back although no such file was found.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (strcasecmp(entry.path().filename().c_str(), name.c_str()) == 0)
            return entry.path().string();
    }
    return exact.string();
}

} // namespace seqcore
