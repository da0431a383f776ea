#pragma once
// The card behind the OrbManager entry point: user banks 1 to 127 of a FluidSynth synthesizer,
// each a SoundFont 2 file loaded with a bank offset of its number, and a stored synth mode.
// The synthesizer is found anew for each command (the system's is the MIDI mapper's), and each
// loaded bank keeps the synthesizer it went into alive until it is freed.
// Thread-safe: commands run one at a time.

#include "platform/OrbManager.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>

typedef struct _fluid_synth_t fluid_synth_t;

namespace platform {

class SoundFontCard {
public:
    struct Synth {
        std::shared_ptr<void> owner; // keeps `synth` alive
        fluid_synth_t* synth = nullptr;
    };
    using SynthFinder = std::function<Synth()>;

    explicit SoundFontCard(SynthFinder finder);
    // Frees the banks still loaded.
    ~SoundFontCard();
    SoundFontCard(const SoundFontCard&) = delete;
    SoundFontCard& operator=(const SoundFontCard&) = delete;

    // The entry point's work.
    std::uint32_t Command(OrbConnection* connection, std::uint32_t command, std::intptr_t arg,
                          void* out);

    bool IsLoaded(int bank) const;

    // ORB_OK when `path` holds a SoundFont 2 bank at `offset` (a RIFF "sfbk" form whose "ifil"
    // version is 2.x), with its length in bytes in `length`; else ORB_CANNOT_READ or
    // ORB_NOT_SOUNDFONT2.
    static std::uint32_t CheckSoundFont2(const std::filesystem::path& path, std::uint64_t offset,
                                         std::uint64_t* length);

private:
    struct Loaded {
        Synth synth;
        int fontId;
        std::filesystem::path copy; // a private copy of a bank inside another file, or empty
    };
    std::uint32_t Load(int bank, const OrbLoadRequest& request);
    std::uint32_t Free(int bank);
    std::filesystem::path CopyOut(const std::filesystem::path& path, std::uint64_t offset,
                                  std::uint64_t length);

    mutable std::mutex m_mutex;
    SynthFinder m_finder;
    std::set<OrbConnection*> m_connections;
    std::uint16_t m_synthMode = 0;
    std::map<int, Loaded> m_banks;
    std::filesystem::path m_folder; // private folder for copies, made on first need
};

// The card of the process, on the first software synthesizer of the MIDI output list (the one
// the MIDI mapper plays).
SoundFontCard& SystemSoundFontCard();

} // namespace platform
