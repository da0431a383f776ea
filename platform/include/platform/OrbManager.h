#pragma once
// The sound card's bank manager as the engine reaches it: one entry point, "OrbManager", in the
// library "libORBMAN32.so" beside the engine, taking numbered commands. Our card is the software
// synthesizer: user banks 1 to 127 are SoundFont 2 files loaded into it with a bank offset of
// their number, so that bank select n reaches them. Synth modes are kept but change nothing.

#include <cstdint>

namespace platform {

enum OrbCommand : std::uint32_t {
    ORB_OPEN = 101,           // arg: OrbConnection** that receives the connection
    ORB_CLOSE = 102,          // connection: the one to close
    ORB_LOAD_USER_BANK = 204, // arg: bank 1..127, out: OrbLoadRequest*
    ORB_FREE_USER_BANK = 205, // arg: bank 1..127
    ORB_QUERY = 305,          // arg: OrbQuery* whose kind is ORB_QUERY_SYNTH_MODE
    ORB_QUERY_INFO = 308,     // arg: OrbInfo*, asked before a user bank is loaded
    ORB_SET_SYNTH_MODE = 907, // arg: synth mode 0..2
};

// Results of the entry point; 0 is success.
enum OrbResult : std::uint32_t {
    ORB_OK = 0,
    ORB_NO_CONNECTION = 1, // a command that needs an open connection
    ORB_BAD_COMMAND = 2,
    ORB_BAD_ARGUMENT = 3,   // a bank outside 1..127, a mode outside 0..2, a missing record
    ORB_NO_SYNTH = 4,       // there is no software synthesizer to load into
    ORB_CANNOT_READ = 5,    // the bank file cannot be opened or read
    ORB_NOT_SOUNDFONT2 = 6, // the file is no SoundFont 2 bank (the synthesizer takes no other)
    ORB_LOAD_FAILED = 7,    // the synthesizer refused the bank
    ORB_NOT_LOADED = 8,     // freeing a user bank that is not loaded
};

inline constexpr int ORB_FIRST_USER_BANK = 1;
inline constexpr int ORB_LAST_USER_BANK = 127;
inline constexpr std::uint32_t ORB_QUERY_SYNTH_MODE = 1;
inline constexpr std::uint32_t ORB_WHOLE_FILE = 260; // OrbLoadRequest::offset for a whole file

// A connection. Word 2 is the one the engine clears while it sets the synth mode.
struct OrbConnection {
    std::uint32_t words[4];
};

struct OrbQuery {
    std::uint32_t kind;      // ORB_QUERY_SYNTH_MODE
    std::uint16_t synthMode; // the answer
    std::uint16_t reserved;
};

struct OrbInfo {
    std::uint32_t userBanks;   // how many user banks the card has (127)
    std::uint32_t loadedBanks; // how many of them are loaded
};

struct OrbLoadRequest {
    std::uint32_t offset; // ORB_WHOLE_FILE, or where the bank starts in the file
    const char* path;
    std::uint32_t atOffset; // 0 the whole file, 1 the bank at offset
};

using OrbManagerProc = std::uint32_t (*)(OrbConnection* connection, std::uint32_t command,
                                         std::intptr_t arg, void* out);

// What a user is told about a result.
inline const char* OrbResultText(std::uint32_t result) {
    switch (result) {
    case ORB_OK:
        return "The bank manager completed the command.";
    case ORB_NO_CONNECTION:
        return "The bank manager is not connected.";
    case ORB_BAD_COMMAND:
        return "The bank manager does not know the command.";
    case ORB_BAD_ARGUMENT:
        return "The bank manager was given an invalid bank or synth mode.";
    case ORB_NO_SYNTH:
        return "There is no software synthesizer to load SoundFont banks into.";
    case ORB_CANNOT_READ:
        return "The SoundFont bank file cannot be read.";
    case ORB_NOT_SOUNDFONT2:
        return "The bank file is not a SoundFont 2 file. The software synthesizer loads "
               "SoundFont 2 banks only.";
    case ORB_LOAD_FAILED:
        return "The software synthesizer could not load the SoundFont bank.";
    case ORB_NOT_LOADED:
        return "The user bank is not loaded.";
    }
    return "The bank manager reported an unknown error.";
}

} // namespace platform
