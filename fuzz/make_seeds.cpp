// Writes the starting corpus of every fuzz target into the folder given: one song with a bit of
// everything saved in each song format, its lyric as both texts, a wave file and a profile file,
// each with the leading bytes its target reads as options.
#include "FuzzSong.h"

#include "seqcore/CTrack.h"

#include <fstream>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Makes the target's folder if needed, then writes the option bytes directly before the content.
void Put(const fs::path& path, const std::string& prefix, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << prefix << bytes;
}

// Reads in binary mode so that no byte is changed; a file that cannot be opened gives an empty
// string.
std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Puts the lowest byte first whatever the host's byte order: Le(16000, 4) gives 80 3E 00 00 in
// hex.
std::string Le(std::uint32_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i)
        out += char(value >> (8 * i) & 0xFF);
    return out;
}

// A song with tracks of notes (some of one key overlapping), maps, a lyric track, a system-
// exclusive entry, a wave and a held bank.
void FillSong(CMusic& song, const fs::path& folder) {
    const BYTE sysex[] = {0xF0, 0x41, 0x10, 0x42, 0xF7};
    const BYTE samples[] = {0, 10, 20, 30, 20, 10, 0, 246};
    char words[] = "Hel-lo/world\nsec ond/line\n";
    std::ofstream(folder / "held.sf2", std::ios::binary) << "RIFF\4\0\0\0sfbk";
    // Entries are inserted before they are named or filled. The chain ends at the first refusal,
    // and the check below then aborts rather than write seeds from half a song.
    bool filled = song.SetTimebase(96, 1) && song.SetText(0, "Seed") &&
                  song.SetKeyWords("seed words") && song.InsertTempo(0L, 120.0f, 0) &&
                  song.InsertTempo(384L, 90.0f, 0) && song.InsertMeter(192L, 8, 6, 24, 8, 0) &&
                  song.InsertKey(0L, -3, 1, 0) && song.InsertMarker(96L, "Verse", 0) &&
                  song.InsertSysEx(0, 0) && song.SetSysExData(0, sysex, sizeof sysex) &&
                  song.InsertWave(0) && song.SetWaveName(0, "click") &&
                  song.SetWaveData(0, samples, sizeof samples) && song.SetNumSoundFonts(1) &&
                  song.SetSoundFontFileName(1, (folder / "held.sf2").c_str());
    song.SetSoundFontLoaded(1, 1);
    song.SetSoundFontSBKFile(1, 1);
    for (int n = 0; n < 3 && filled; ++n)
        filled = song.InsertTrack(n, 0, 0);
    if (!filled)
        std::abort();
    // Describes the samples set above: 8 bytes of 8-bit mono at 8000 Hz last one millisecond.
    song.GetWave(0)->channels = 1;
    song.GetWave(0)->bitsPerSample = 8;
    song.GetWave(0)->sampleRate = 8000;
    CTrack* melody = song.GetTrack(0);
    melody->SetName("Melody");
    melody->SetChannel(0);
    for (int i = 0; i < 8; ++i) {
        // Packs status, key and velocity from the low byte up. For i = 4 the key is 61 and the
        // value 0x643D90, placed at tick 192.
        const DWORD note = 0x90 | DWORD(60 + i % 3) << 8 | 100 << 16;
        if (!melody->InsertEvent(i * 48, 96 + 48 * (i % 2), 0, note, EVT_CHANNEL, 0, nullptr, 0))
            std::abort();
    }
    // The system-exclusive and wave entries were made above, before the events of those types are
    // placed. The words go into track 2, which then becomes the lyric track.
    if (!melody->InsertEvent(10, 0, 0, 0xC0 | 5 << 8, EVT_CHANNEL, 0, nullptr, 0) ||
        !song.GetTrack(1)->InsertEvent(20, 0, 0, 0, EVT_SYSEX, 0, nullptr, 0) ||
        !song.GetTrack(1)->InsertEvent(30, 0, 0, 0, EVT_WAVE, 0, nullptr, 0) ||
        !song.GetTrack(2)->ConvertTextToEvent(0, -1, words) || !song.SetLyricTrack(2) ||
        !song.SetMelodyTrack(0))
        std::abort();
}

} // namespace

// Returns 2 on wrong usage and 1 when the song or a lyric text cannot be saved.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const fs::path out = argv[1];
    // Needed before FillSong, which writes a file straight into this folder, and a stream does not
    // create folders.
    fs::create_directories(out);
    // Creating the song also starts the engine, so main needs no start of its own.
    fuzz::Song song;
    FillSong(*song, out);

    const struct {
        BYTE kind;
        short version;
        const char* name;
    } formats[] = {{MFT_NATIVE, -1, "song.ze4"},
                   {MFT_OLD_NATIVE, 350, "song350.ze3"},
                   {MFT_OLD_NATIVE, 300, "song300.ze3"},
                   {MFT_SMF, 1, "song1.mid"},
                   {MFT_SMF, 0, "song0.mid"},
                   {MFT_KARAOKE, 1, "song.kar"}};
    for (const auto& f : formats) {
        const fs::path saved = out / "saved" / f.name;
        fs::create_directories(saved.parent_path());
        if (song->Save(saved.c_str(), f.kind, f.version) != 1) {
            std::fprintf(stderr, "cannot save %s\n", f.name);
            return 1;
        }
        const std::string bytes = Slurp(saved);
        const bool smf = f.kind == MFT_SMF || f.kind == MFT_KARAOKE;
        // Karaoke files share the folder of the standard MIDI files. These targets get the bare
        // file, with no option byte.
        Put(out / (smf ? "smf" : f.kind == MFT_NATIVE ? "native" : "older") / f.name, "", bytes);
        Put(out / "lyricimport" / f.name, "", bytes);
        if (!smf) {
            // The bank target reads the top bit as native and the low seven bits as the bank: 0x81
            // is native, bank 1, and 0x01 is older, bank 1. Bank 1 is the one FillSong holds.
            Put(out / "bank" / f.name, f.kind == MFT_NATIVE ? "\x81" : "\x01", bytes);
        }
    }
    const fs::path ichg = out / "saved" / "words.ichg";
    const fs::path text = out / "saved" / "words.txt";
    // The two exports report differently: the first fails with a negative number, the second with
    // anything but 1.
    if (song->ExportLyricTrackAsIChg(ichg.c_str(), 0) < 0 ||
        song->ExportLyricTrackAsText(text.c_str()) != 1)
        return 1;
    // An odd first byte makes the lyric text target read the rest as the interchange format.
    Put(out / "lyrictext" / "words.ichg", "\x01", Slurp(ichg));
    Put(out / "lyrictext" / "words.txt", "\x00", Slurp(text));
    Put(out / "lyricimport" / "words.ichg", "", Slurp(ichg));

    std::string samples;
    // A rising ramp of 200 samples, 400 bytes. The last value, 59700, still fits 16 bits; read as
    // signed, values from i = 110 on (33000) turn negative.
    for (int i = 0; i < 200; ++i)
        samples += Le(std::uint32_t(i * 300), 2);
    // The RIFF size counts what follows it: 4 for WAVE, 24 for the format chunk, 8 for the data
    // header and 400 of samples, 436 in all. The byte rate of 16000 is 8000 samples of 2 bytes.
    const std::string wave = "RIFF" + Le(4 + 24 + 8 + std::uint32_t(samples.size()), 4) +
                             "WAVEfmt " + Le(16, 4) + Le(1, 2) + Le(1, 2) + Le(8000, 4) +
                             Le(16000, 4) + Le(2, 2) + Le(16, 2) + "data" +
                             Le(std::uint32_t(samples.size()), 4) + samples;
    // The explicit length keeps the leading zero byte, at which a plain literal would end.
    Put(out / "wave" / "tone.wav", std::string("\x00\x02\x01", 3), wave);
    // Includes a line before the first section, a quoted value with a space after it and a
    // semicolon line, so mutations start from these cases too.
    Put(out / "profile" / "Config.ini", "",
        "Section Key\n[Section]\nKey=12\nText=\"quoted\" \n; note\n[Other]\nValue=x\n");
    Put(out / "seqsettings" / "Config.ini", "",
        "[TimerSystem]\nType=2\nResolution=5\n[EditSetting]\nUndoLevel=7\n[MIDIEcho]\nPort=3\n"
        "[MIDIOutDevicePortMap]\nNumberOfPorts=2\nPort1:DeviceNumber=4\n[MusicFrame]\n"
        "ShowType=1\nx=10\nWidth=640\n[TrackView]\nNameGridWidth=120\n[ControllerView]\n"
        "Control7Color=255\nColor3=-1\n[MRU]\nNumOfPrevOpenFile=1\nPrevOpenFile0=/a.mid\n");
    return 0;
}
