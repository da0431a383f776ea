/*
 * Keeps NRPN definitions in memory and converts them to and from the bytes of "nrpn.dat".
 * Serialize and Parse must agree field by field, since the format has no field tags to
 * resynchronise on. Parse builds a separate vector and installs it only after the last field has
 * been read. Read and Write add the file access around the two.
 */
#include "NrpnTable.h"

#include "ByteCursor.h"

#include "platform/AtomicFile.h"
#include "platform/Profile.h"

#include <cstring>

namespace {

constexpr std::string_view MAGIC = "VELOTTA NRPN DATA";
constexpr WORD VERSION = 100;
// 32 + 4 + 1 + 1 + 2 = 40 bytes, the least an entry takes in the file, when its extension is
// empty.
constexpr std::size_t ENTRY_BYTES = NRPN_NAME_LENGTH + 4 + 1 + 1 + 2;
// A definition's least size in the file: name, extension count and two list counts.
constexpr std::size_t DEFINITION_BYTES = NRPN_NAME_LENGTH + 2 + 4 + 4;

// Cuts to 32 bytes first and then at the first NUL. A name that fills all 32 bytes has no NUL;
// find then gives npos and the whole piece is kept.
std::string CutName(std::string_view name) {
    name = name.substr(0, NRPN_NAME_LENGTH);
    return std::string(name.substr(0, name.find('\0')));
}

bool ReadName(ByteReader& in, std::string& name) {
    char raw[NRPN_NAME_LENGTH];
    if (!in.Raw(raw, sizeof raw))
        return false;
    name = CutName(std::string_view(raw, sizeof raw));
    return true;
}

// Passes over the counted extra bytes after a name or entry, so files that carry such data still
// load; Serialize writes a count of 0.
bool SkipExtension(ByteReader& in) {
    WORD n = 0;
    return in.U16(n) && in.Skip(n);
}

bool ReadList(ByteReader& in, std::vector<NrpnEntry>& list) {
    DWORD count = 0;
    // The count comes from the file, so it is tested against the least entry size before resize
    // can allocate memory for it.
    if (!in.U32(count) || !in.CanHold(count, ENTRY_BYTES))
        return false;
    list.resize(count);
    for (auto& entry : list) {
        if (!ReadName(in, entry.name) || !in.U32(entry.flags) || !in.U8(entry.msb) ||
            !in.U8(entry.lsb) || !SkipExtension(in))
            return false;
    }
    return true;
}

} // namespace

const NrpnDefinition* NrpnTable::GetDefinition(int index) const {
    if (index < 0 || index >= GetNumDefinitions())
        return nullptr;
    return &m_definitions[std::size_t(index)];
}

int NrpnTable::AddDefinition(std::string_view name) {
    NrpnDefinition definition;
    definition.name = CutName(name);
    m_definitions.push_back(std::move(definition));
    return GetNumDefinitions() - 1;
}

int NrpnTable::RemoveDefinition(int index) {
    // GetDefinition doubles as the range check here and in the entry methods. Definitions after
    // the erased one move down, so indices held for them must be lowered by one.
    if (!GetDefinition(index))
        return 0;
    m_definitions.erase(m_definitions.begin() + index);
    return 1;
}

int NrpnTable::AddEntry(int definition, int list, DWORD flags, BYTE msb, BYTE lsb,
                        std::string_view name) {
    if (!GetDefinition(definition) || list < 0 || list > 1)
        return -1;
    auto& entries = m_definitions[std::size_t(definition)].lists[std::size_t(list)];
    entries.push_back({flags, msb, lsb, CutName(name)});
    return int(entries.size()) - 1;
}

int NrpnTable::RemoveEntry(int definition, int list, int entry) {
    if (!GetDefinition(definition) || list < 0 || list > 1)
        return 0;
    auto& entries = m_definitions[std::size_t(definition)].lists[std::size_t(list)];
    if (entry < 0 || entry >= int(entries.size()))
        return 0;
    entries.erase(entries.begin() + entry);
    return 1;
}

std::string NrpnTable::Serialize() const {
    ByteWriter out;
    out.Text(MAGIC);
    // The header size covers the four bytes of "NHDR" and the two-byte version.
    out.U32(6);
    out.Text("NHDR");
    out.U16(VERSION);
    out.U32(0);
    out.Text("DATA");
    out.U32(DWORD(m_definitions.size()));
    for (const auto& definition : m_definitions) {
        out.Padded(definition.name, NRPN_NAME_LENGTH);
        out.U16(0);
        for (const auto& list : definition.lists) {
            out.U32(DWORD(list.size()));
            for (const auto& entry : list) {
                out.Padded(entry.name, NRPN_NAME_LENGTH);
                out.U32(entry.flags);
                out.U8(entry.msb);
                out.U8(entry.lsb);
                out.U16(0);
            }
        }
    }
    return out.Bytes();
}

bool NrpnTable::Parse(std::string_view bytes) {
    ByteReader in(bytes);
    DWORD headerSize = 0;
    WORD version = 0;
    if (!in.Expect(MAGIC) || !in.U32(headerSize))
        return false;
    // The header size counts from here, after the size field itself. Seeking by it, not just
    // reading on, steps over whatever a longer header holds after the version.
    const std::size_t headerStart = in.Position();
    if (!in.Expect("NHDR") || !in.U16(version) || version < 100 || version > 199)
        return false;
    DWORD dataSize = 0;
    DWORD count = 0;
    // The data size must be read to reach "DATA", but its value is not used; Serialize writes 0
    // there.
    if (!in.Seek(headerStart + headerSize) || !in.U32(dataSize) || !in.Expect("DATA") ||
        !in.U32(count) || !in.CanHold(count, DEFINITION_BYTES))
        return false;
    std::vector<NrpnDefinition> definitions(count);
    for (auto& definition : definitions) {
        if (!ReadName(in, definition.name) || !SkipExtension(in) ||
            !ReadList(in, definition.lists[0]) || !ReadList(in, definition.lists[1]))
            return false;
    }
    m_definitions = std::move(definitions);
    return true;
}

NrpnReadResult NrpnTable::Read(const std::filesystem::path& path) {
    std::error_code error;
    // The error_code overload reports failure without throwing, and a failed query returns false,
    // so it also counts as MISSING.
    if (!std::filesystem::exists(path, error))
        return NrpnReadResult::MISSING;
    const auto bytes = ReadSmallFile(path);
    // A file that exists but cannot be read gives DAMAGED, the same as one that Parse refuses.
    return bytes && Parse(*bytes) ? NrpnReadResult::READ : NrpnReadResult::DAMAGED;
}

bool NrpnTable::Write(const std::filesystem::path& path) const {
    return platform::WriteFileAtomically(path, Serialize());
}

std::filesystem::path NrpnTable::DefaultPath() {
    return platform::SettingsFolder() / "nrpn.dat";
}
