/*
 * Keeps parsed INI files in memory and reads one again when its stamp on disk has changed or is
 * too fresh to rely on. Read and Modify get their entry from Current; a change is written at once,
 * or marked pending while a batch is open and written when the last batch ends. One mutex covers
 * the whole cache and stays locked during callbacks and file access, so what a callback gets from
 * the parsed file must not be kept after it returns.
 */
#include "ProfileCache.h"

#include "platform/AtomicFile.h"

#include <fstream>
#include <iterator>

namespace platform {
namespace {

std::string ReadWhole(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

timespec Now() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now;
}

} // namespace

ProfileCache& ProfileCache::Instance() {
    static ProfileCache cache;
    return cache;
}

// The inode is part of the stamp because a file replaced by a rename can have the same size and
// time as the old one.
bool ProfileCache::Stamp::operator==(const Stamp& other) const {
    return exists == other.exists && device == other.device && inode == other.inode &&
           size == other.size && modified.tv_sec == other.modified.tv_sec &&
           modified.tv_nsec == other.modified.tv_nsec;
}

ProfileCache::Stamp ProfileCache::StampOf(const std::filesystem::path& file) {
    Stamp stamp;
    struct stat info {};
    if (stat(file.c_str(), &info) == 0) {
        stamp.exists = true;
        stamp.device = info.st_dev;
        stamp.inode = info.st_ino;
        stamp.size = info.st_size;
        stamp.modified = info.st_mtim;
    }
    return stamp;
}

// File time stamps advance in coarse ticks: a change made in the same tick as the one the copy
// saw leaves the stamp as it was.
bool ProfileCache::IsSettled(const Entry& entry) {
    // With whole seconds, a file modified at 100 and seen at 101 is still unsettled; seen at 102
    // it is settled.
    return !entry.stamp.exists || entry.stamp.modified.tv_sec + 1 < entry.seenAt.tv_sec;
}

ProfileCache::Entry& ProfileCache::Current(const std::filesystem::path& file) {
    Entry& entry = m_files[file];
    if (entry.pending)
        return entry; // held-back changes win over the file until the batch writes them
    // Taken before the file is read: if the file changes in between, the older stamp no longer
    // matches at the next call and the file is read again.
    const Stamp stamp = StampOf(file);
    if (entry.ini && entry.stamp == stamp && IsSettled(entry))
        return entry;
    std::string text = stamp.exists ? ReadWhole(file) : std::string();
    // An unsettled file is read again but parsed again only if its text differs.
    if (!entry.ini || !(entry.stamp == stamp) || text != entry.text) {
        entry.ini = std::make_unique<ProfileIni>();
        entry.ini->LoadData(text);
        entry.text = std::move(text);
    }
    entry.stamp = stamp;
    entry.seenAt = Now();
    return entry;
}

bool ProfileCache::Write(const std::filesystem::path& file, Entry& entry) {
    std::string text;
    const bool written =
        entry.ini->Save(text) >= 0 && WriteFileAtomically(file, text, LinkRule::OwnLinks);
    entry.pending = false;
    if (written) {
        entry.text = std::move(text);
        entry.stamp = StampOf(file);
        entry.seenAt = Now();
    } else {
        // Changes that could not be saved are dropped with the parsed copy, those held back by a
        // batch included.
        entry.ini.reset(); // the next call reads the file as it still is on disk
    }
    return written;
}

void ProfileCache::Read(const std::filesystem::path& file,
                        const std::function<void(const ProfileIni&)>& read) {
    std::lock_guard lock(m_mutex);
    read(*Current(file).ini);
}

bool ProfileCache::Modify(const std::filesystem::path& file,
                          const std::function<bool(ProfileIni&)>& change) {
    std::lock_guard lock(m_mutex);
    Entry& entry = Current(file);
    // The callback returns false when it changed nothing, and then there is nothing to save.
    if (!change(*entry.ini))
        return true;
    if (entry.batches > 0) {
        entry.pending = true;
        return true;
    }
    return Write(file, entry);
}

void ProfileCache::BeginBatch(const std::filesystem::path& file) {
    std::lock_guard lock(m_mutex);
    ++m_files[file].batches;
}

bool ProfileCache::EndBatch(const std::filesystem::path& file) {
    std::lock_guard lock(m_mutex);
    Entry& entry = m_files[file];
    // With two batches open, the first call only lowers the count and the second one writes. A
    // call without an open batch does nothing and returns true.
    if (entry.batches > 0 && --entry.batches == 0 && entry.pending)
        return Write(file, entry);
    return true;
}

} // namespace platform
