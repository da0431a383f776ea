#pragma once
// The parsed copies of profile files, shared by the profile functions. A copy is used while the
// file on disk keeps its size, time stamp and inode; a file changed so recently that a second
// change could hide within the same time-stamp tick is compared byte for byte before its copy is
// used again. Writes to a file may be held back by a batch and written once at its end.

#define SI_NO_CONVERSION
#include <SimpleIni.h>

#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace platform {

// Case-insensitive sections and keys; duplicates kept so that the first one wins, as on Windows;
// values kept as written (quotes are handled by the readers).
class ProfileIni : public CSimpleIniA {
public:
    ProfileIni() : CSimpleIniA(false, true, false) {
        SetSpaces(false);
        SetQuotes(false);
    }
};

class ProfileCache {
public:
    static ProfileCache& Instance();

    // Runs read on the file's current contents (empty when the file is missing).
    void Read(const std::filesystem::path& file,
              const std::function<void(const ProfileIni&)>& read);

    // Runs change on the file's contents; when it reports a change, writes the file atomically
    // (or later, inside a batch). False only when the file had to be written and could not be.
    bool Modify(const std::filesystem::path& file, const std::function<bool(ProfileIni&)>& change);

    // Holds back the writes to file until as many EndBatch calls; the last one writes the file
    // when it changed meanwhile and says whether that worked.
    void BeginBatch(const std::filesystem::path& file);
    bool EndBatch(const std::filesystem::path& file);

private:
    struct Stamp {
        bool exists = false;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified{};
        bool operator==(const Stamp& other) const;
    };
    struct Entry {
        Stamp stamp;
        timespec seenAt{}; // when the copy last matched the file on disk
        std::string text;  // the bytes the copy was parsed from or written as
        std::unique_ptr<ProfileIni> ini;
        int batches = 0;
        bool pending = false; // changed inside a batch, not yet written
    };

    static Stamp StampOf(const std::filesystem::path& file);
    static bool IsSettled(const Entry& entry);
    Entry& Current(const std::filesystem::path& file);
    bool Write(const std::filesystem::path& file, Entry& entry);

    std::mutex m_mutex;
    std::map<std::filesystem::path, Entry> m_files;
};

} // namespace platform
