#pragma once
// One list of background media of one kind (pictures, AVI/FLC clips, MPEG clips): the folders
// that "config.ini" names under the kind's section, each with the file names of its list file
// ("iList001.dat", ...). At start the lists whose folder now holds a different number of
// matching files are written anew; the display picks files at random from the lists or from
// one explicit folder.
//
// A list file keeps the number of its folder key: "Dir3" is always read from and written to
// list number 3 ("File3").
//
// Thread: built and read on the user-interface thread; the picking operations and SetFolder
// may also run on a worker thread (a mutex guards the lists).

#include "media/MediaListFile.h"
#include "media/RandomUnit.h"

#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Clock;
}

// What a rebuild of the lists shows while it runs (the list progress dialog).
class ListProgress {
public:
    virtual ~ListProgress() = default;
    virtual void ShowFolder(const std::string& folder) = 0;
    virtual void ShowName(const std::string& name) = 0;
    virtual void SetRange(int count) = 0;
    virtual void SetPos(int position) = 0;
};

class CMediaList {
public:
    // The longest folder or path the list takes or gives.
    static constexpr std::size_t kMaxPath = 4095;
    // At most this many characters of a "File%d" value are read.
    static constexpr std::size_t kMaxListName = 31;
    // Tries of a pick from the lists before giving up.
    static constexpr int kPickTries = 11;

    struct Folder {
        std::string path; // as "Dir%d" holds it
        int number = 0;   // n of "Dir%d" and "File%d"
        std::vector<std::string> entries;
    };

    // configPath: "config.ini"; clock: the millisecond clock of the picks and the random seed.
    CMediaList(int kind, std::filesystem::path configPath, platform::Clock& clock);

    int Kind() const { return m_kind; }
    // Reads the folders and their lists and writes the stale lists anew; true when the kind's
    // "Build" is 1 (the caller then rebuilds all).
    bool ReadFolders(ListProgress* progress = nullptr);
    // Writes every list of the kind anew, then deletes the kind's "Build" key.
    void RebuildAll(ListProgress* progress = nullptr);
    // Forgets all folders and entries; the total stays.
    void Clear();
    // The sum of the entry counts of all folders, as of the last ReadFolders.
    int Total() const;
    // A copy of the folders and their entries.
    std::vector<Folder> Folders() const;

    // A path of a list entry that exists, a folder chosen in proportion to its entries; false
    // when the lists are empty or 11 picks missed.
    bool PickFromList(std::string& path);
    // A random file of the explicit folder, pattern by pattern from a random one; false without
    // an explicit folder or a match.
    bool PickFromFolder(std::string& path);
    // Makes path the explicit folder; false when it is longer than kMaxPath.
    bool SetFolder(std::string_view path);
    std::string ExplicitFolder() const;
    // The path of the first entry named name (compared without regard to ASCII case), over the
    // folders in order.
    bool FindByName(std::string_view name, std::string& path) const;

    // The list file of folder key n, in the folder of "config.ini"; empty when "File%d" names
    // none or a name that would leave that folder.
    std::filesystem::path ListFilePath(int number) const;

private:
    bool ReadListFile(Folder& folder, ListProgress* progress);
    bool BuildListFile(const Folder& folder, ListProgress* progress);
    static std::string JoinPath(const std::string& folder, const std::string& name);

    int m_kind;
    std::filesystem::path m_configPath;
    platform::Clock& m_clock;
    mutable std::mutex m_mutex;
    std::vector<Folder> m_folders;
    int m_total = 0;
    std::string m_explicitFolder;
    RandomUnit m_random;
};
