#pragma once
// The named sets of NRPN parameters that the NRPN dialog keeps in "nrpn.dat": each definition
// has two lists of parameters, each parameter a name, the parameter number's MSB and LSB (either
// may be absent) and a flag for 14-bit data. Names are cut to 32 characters.
//
// File layout (little-endian): the magic "VELOTTA NRPN DATA", a header chunk (size 6, "NHDR",
// version 100; versions 100..199 are read), a data chunk ("DATA", its size left 0) holding the
// definition count and the definitions: 32 name bytes, a 2-byte count of extension bytes, then
// for each list a 4-byte count and its 40-byte entries (32 name bytes, 4-byte flags, MSB, LSB,
// a 2-byte count of extension bytes).

#include <records/WinTypes.h>

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::size_t NRPN_NAME_LENGTH = 32;

enum NrpnFlags : DWORD {
    NRPN_MSB_GIVEN = 1,
    NRPN_LSB_GIVEN = 2,
    NRPN_14BIT = 4,
};

struct NrpnEntry {
    DWORD flags = 0;
    BYTE msb = 255; // 0..127 when NRPN_MSB_GIVEN is set
    BYTE lsb = 255; // 0..127 when NRPN_LSB_GIVEN is set
    std::string name;
};

struct NrpnDefinition {
    std::array<std::vector<NrpnEntry>, 2> lists;
    std::string name;
};

// How a read of "nrpn.dat" went.
enum class NrpnReadResult {
    READ,    // the table holds the file's definitions
    MISSING, // no file: the table is unchanged
    DAMAGED, // a file that is not a readable definition file: the table is unchanged
};

class NrpnTable {
public:
    int GetNumDefinitions() const { return int(m_definitions.size()); }
    // Null for an index outside the table.
    const NrpnDefinition* GetDefinition(int index) const;

    // The new definition's index.
    int AddDefinition(std::string_view name);
    // 1, or 0 for an index outside the table.
    int RemoveDefinition(int index);
    // The entry's index in its list, or -1 for a bad definition or list.
    int AddEntry(int definition, int list, DWORD flags, BYTE msb, BYTE lsb, std::string_view name);
    // 1, or 0 for a bad definition, list or entry index.
    int RemoveEntry(int definition, int list, int entry);
    void RemoveAll() { m_definitions.clear(); }

    // The file's bytes, and a table from them: the whole table or nothing, so a damaged file
    // never leaves half a table behind.
    std::string Serialize() const;
    bool Parse(std::string_view bytes);

    NrpnReadResult Read(const std::filesystem::path& path);
    // Replaces the file whole; a failed write leaves the old file as it was.
    bool Write(const std::filesystem::path& path) const;

    // "nrpn.dat" in the settings folder (the program folder when it is writable).
    static std::filesystem::path DefaultPath();

private:
    std::vector<NrpnDefinition> m_definitions;
};
