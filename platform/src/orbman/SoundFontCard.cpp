/*
 * Answers commands that load SoundFont 2 files into numbered user banks of a FluidSynth
 * synthesizer. Command checks the connection and the arguments; a load then goes through
 * CheckSoundFont2, the synthesizer that m_finder gives and, for a font at an offset inside a file,
 * CopyOut. Banks and synth mode belong to the card and not to a connection, so closing one leaves
 * them as they are. Command, IsLoaded and the destructor take m_mutex; Load and Free count on
 * their caller to hold it.
 */
#include "platform/SoundFontCard.h"

#include "../midi/FluidApi.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

namespace platform {
namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Reads a little-endian number whatever the machine's own byte order: 10 02 00 00 gives 0x210, or
// 528.
std::uint32_t U32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

bool ValidBank(std::intptr_t bank) {
    return bank >= ORB_FIRST_USER_BANK && bank <= ORB_LAST_USER_BANK;
}

} // namespace

SoundFontCard::SoundFontCard(SynthFinder finder) : m_finder(std::move(finder)) {}

SoundFontCard::~SoundFontCard() {
    std::lock_guard lock(m_mutex);
    // Free erases the entry, which would invalidate an iterator kept across the call, so each
    // round starts again from the first bank.
    while (!m_banks.empty())
        Free(m_banks.begin()->first);
    if (!m_folder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    for (OrbConnection* c : m_connections)
        delete c;
}

bool SoundFontCard::IsLoaded(int bank) const {
    std::lock_guard lock(m_mutex);
    return m_banks.count(bank) != 0;
}

std::uint32_t SoundFontCard::Command(OrbConnection* connection, std::uint32_t command,
                                     std::intptr_t arg, void* out) {
    // Held for the whole command, file copying and font loading included, so commands run one
    // after another.
    std::lock_guard lock(m_mutex);
    // Opening comes before the connection check because the caller has no connection yet; arg is
    // the address that receives it.
    if (command == ORB_OPEN) {
        auto** into = reinterpret_cast<OrbConnection**>(arg);
        if (!into)
            return ORB_BAD_ARGUMENT;
        *into = new OrbConnection{};
        m_connections.insert(*into);
        return ORB_OK;
    }
    // The pointer is only looked up, not followed, so one that was already closed is refused
    // without touching its memory.
    if (!m_connections.count(connection))
        return ORB_NO_CONNECTION;
    switch (command) {
    case ORB_CLOSE:
        m_connections.erase(connection);
        delete connection;
        return ORB_OK;
    case ORB_QUERY: {
        auto* query = reinterpret_cast<OrbQuery*>(arg);
        if (!query || query->kind != ORB_QUERY_SYNTH_MODE)
            return ORB_BAD_ARGUMENT;
        query->synthMode = m_synthMode;
        return ORB_OK;
    }
    case ORB_QUERY_INFO: {
        auto* info = reinterpret_cast<OrbInfo*>(arg);
        if (!info)
            return ORB_BAD_ARGUMENT;
        info->userBanks = ORB_LAST_USER_BANK;
        // The fields are filled in even when the result says that there is no synthesizer.
        info->loadedBanks = std::uint32_t(m_banks.size());
        return m_finder().synth ? ORB_OK : ORB_NO_SYNTH;
    }
    case ORB_LOAD_USER_BANK: {
        // This command reads from out: it carries the request, since arg already holds the bank
        // number.
        const auto* request = static_cast<const OrbLoadRequest*>(out);
        if (!ValidBank(arg) || !request || !request->path)
            return ORB_BAD_ARGUMENT;
        return Load(int(arg), *request);
    }
    case ORB_FREE_USER_BANK:
        return ValidBank(arg) ? Free(int(arg)) : ORB_BAD_ARGUMENT;
    case ORB_SET_SYNTH_MODE:
        if (arg < 0 || arg > 2)
            return ORB_BAD_ARGUMENT;
        m_synthMode = std::uint16_t(arg);
        return ORB_OK;
    }
    return ORB_BAD_COMMAND;
}

std::uint32_t SoundFontCard::CheckSoundFont2(const std::filesystem::path& path,
                                             std::uint64_t offset, std::uint64_t* length) {
    std::error_code ec;
    const std::uint64_t fileSize = std::filesystem::file_size(path, ec);
    File f(ec ? nullptr : std::fopen(path.c_str(), "rb"));
    if (!f)
        return ORB_CANNOT_READ;
    // RIFF size "sfbk" LIST size "INFO" "ifil" 4 major minor
    std::uint8_t head[32];
    // The offset is compared first: past the end of the file, the unsigned subtraction would wrap
    // to a huge number and pass the second test.
    if (offset > fileSize || fileSize - offset < sizeof head)
        return ORB_NOT_SOUNDFONT2;
    if (fseeko(f.get(), off_t(offset), SEEK_SET) != 0 ||
        std::fread(head, 1, sizeof head, f.get()) != sizeof head)
        return ORB_CANNOT_READ;
    // The size stored in a RIFF header leaves out the 8 bytes of the tag and the size itself: 1000
    // stored means 1008 in the file. In 64 bits the sum cannot overflow.
    const std::uint64_t riffLength = std::uint64_t(U32(head + 4)) + 8;
    const bool sfbk = std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "sfbk", 4) == 0 &&
                      std::memcmp(head + 12, "LIST", 4) == 0 &&
                      std::memcmp(head + 20, "INFO", 4) == 0 &&
                      std::memcmp(head + 24, "ifil", 4) == 0;
    if (!sfbk || riffLength > fileSize - offset)
        return ORB_NOT_SOUNDFONT2;
    std::uint8_t version[4];
    if (std::fread(version, 1, 4, f.get()) != 4)
        return ORB_CANNOT_READ;
    // Only the major version counts, the first two bytes in little-endian order: 02 00 01 00 is
    // accepted whatever its last two bytes say.
    if ((version[0] | version[1] << 8) != 2)
        return ORB_NOT_SOUNDFONT2;
    if (length)
        *length = riffLength;
    return ORB_OK;
}

std::filesystem::path SoundFontCard::CopyOut(const std::filesystem::path& path,
                                             std::uint64_t offset, std::uint64_t length) {
    // The folder is made at the first copy and shared by later ones; mkdtemp writes the final name
    // into pattern.
    if (m_folder.empty()) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "velotta-banks-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            return {};
        m_folder = pattern;
    }
    std::string name = (m_folder / "bank-XXXXXX").string();
    const int fd = mkstemp(name.data());
    if (fd < 0)
        return {};
    File to(fdopen(fd, "wb"));
    File from(std::fopen(path.c_str(), "rb"));
    bool ok = to && from && fseeko(from.get(), off_t(offset), SEEK_SET) == 0;
    std::vector<char> buffer(256 * 1024);
    while (ok && length > 0) {
        // The last piece may be shorter than the buffer: 600 KiB goes over as 256, 256 and 88.
        const std::size_t n = std::size_t(std::min<std::uint64_t>(length, buffer.size()));
        ok = std::fread(buffer.data(), 1, n, from.get()) == n &&
             std::fwrite(buffer.data(), 1, n, to.get()) == n;
        length -= n;
    }
    // Flushing brings out write errors that stdio still holds back, before the copy's name is
    // given to anyone.
    ok = to && std::fflush(to.get()) == 0 && ok;
    if (!ok) {
        std::error_code ignored;
        std::filesystem::remove(name, ignored);
        return {};
    }
    return name;
}

std::uint32_t SoundFontCard::Load(int bank, const OrbLoadRequest& request) {
    const std::uint64_t offset = request.atOffset ? request.offset : 0;
    std::uint64_t length = 0;
    const std::uint32_t check = CheckSoundFont2(request.path, offset, &length);
    if (check != ORB_OK)
        return check;
    Synth synth = m_finder();
    if (!synth.synth)
        return ORB_NO_SYNTH;
    std::filesystem::path file = request.path;
    std::filesystem::path copy;
    // FluidSynth is given a path and no offset, so a font inside another file needs a file of its
    // own. One at offset 0 is loaded in place.
    if (offset != 0) {
        copy = CopyOut(file, offset, length);
        if (copy.empty())
            return ORB_CANNOT_READ;
        file = copy;
    }
    // The old font goes only after the new one has passed its checks and any copying, so those
    // failures leave the bank as it was. If FluidSynth itself refuses the new font, the bank ends
    // up empty.
    if (m_banks.count(bank))
        Free(bank);
    // A synthesizer exists only where FluidSynth was loaded.
    const FluidApi& fluid = *Fluid();
    const int id = fluid.fluid_synth_sfload(synth.synth, file.c_str(), 1);
    if (id == FLUID_FAILED) {
        if (!copy.empty()) {
            std::error_code ignored;
            std::filesystem::remove(copy, ignored);
        }
        return ORB_LOAD_FAILED;
    }
    // The offset is set after the load: channels choose their presets again afterwards.
    fluid.fluid_synth_set_bank_offset(synth.synth, id, bank);
    fluid.fluid_synth_program_reset(synth.synth);
    // The entry keeps the synthesizer that loaded the font, because m_finder may give a different
    // one by the time Free runs, and the font's id means something only to its own.
    m_banks[bank] = {std::move(synth), id, std::move(copy)};
    return ORB_OK;
}

std::uint32_t SoundFontCard::Free(int bank) {
    const auto it = m_banks.find(bank);
    if (it == m_banks.end())
        return ORB_NOT_LOADED;
    // The font is unloaded before its copy is deleted.
    Fluid()->fluid_synth_sfunload(it->second.synth.synth, it->second.fontId, 1);
    if (!it->second.copy.empty()) {
        std::error_code ignored;
        std::filesystem::remove(it->second.copy, ignored);
    }
    m_banks.erase(it);
    return ORB_OK;
}

} // namespace platform
