#pragma once
// Song files reduced to what the bank readers look at: the magic, a chunk before the banks and
// the SFBANK chunk with its entries.

#include <cstdint>
#include <string>
#include <vector>

struct BankEntry {
    std::uint8_t bank;
    std::uint8_t link;          // 1: `bytes` is the linked file's name
    std::string bytes;          // the bank file's contents, or the name
    std::uint32_t declared = 0; // a length to write in place of the real one
};

inline std::string LeBytes(std::uint32_t value, int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += char(value >> (8 * i) & 0xFF);
    return out;
}

// A chunk: u32 length (name and payload), 6-byte name, payload.
inline std::string SongChunk(const std::string& name, const std::string& payload) {
    return LeBytes(std::uint32_t(6 + payload.size()), 4) + name + payload;
}

// A native (19-byte magic) or older (16-byte magic) song file with these bank entries.
inline std::string SongWithBanks(bool native, const std::vector<BankEntry>& entries,
                                 std::uint8_t synthMode = 1) {
    std::string magic = native ? std::string("VELOTTA DATA V1.00", 18) : "ZENT DATA V3.50";
    magic.resize(native ? 19 : 16, '\0');
    std::string banks =
        std::string(1, '\0') + char(entries.size()) + char(synthMode) + LeBytes(0, 4);
    for (const BankEntry& e : entries)
        banks += LeBytes(e.declared ? e.declared : std::uint32_t(e.bytes.size()), 4) +
                 char(e.link) + LeBytes(0, 4) + char(e.bank) + e.bytes;
    // An older file's header block is followed by its keyword block (empty here).
    const std::string keywords = native ? "" : LeBytes(0, 4);
    return magic + SongChunk("HEADER", std::string(20, '\x11')) + keywords +
           SongChunk("SFBANK", banks) + SongChunk("LYRICS", std::string(12, '\0'));
}
