#pragma once
// The folders of one media kind as "config.ini" keeps them ("Count", "Dir%d", "File%d" of the
// kind's section), and the list files the settings write for them beside "config.ini".
// Plain C++; the settings sheet's thread.

#include <filesystem>
#include <string>
#include <vector>

class CDirList {
public:
    CDirList(int kind, std::filesystem::path configPath);

    // The kind's folders in key order; a "Dir%d" that is missing or begins with '@' is passed over.
    void LoadFolders();
    void Clear() { m_folders.clear(); }
    void Append(std::string folder) { m_folders.push_back(std::move(folder)); }
    const std::vector<std::string>& Folders() const { return m_folders; }

    // Replaces the kind's old list files and keys with one list per folder, numbered from 1; a
    // folder whose list cannot be written is dropped and the next takes its number. False when
    // a folder was dropped.
    bool WriteLists() const;

private:
    // Writes list file number for folder, then its "Dir%d" and "File%d"; false, leaving neither,
    // when the file cannot be written.
    bool WriteListFile(const std::string& folder, int number) const;

    int m_kind;
    std::filesystem::path m_configPath;
    std::vector<std::string> m_folders;
};
