/*
 * Builds songs through the CMusic and CTrack setters, turns a song into text lines, and takes
 * native files apart and puts them back together. For a round trip, a test fills a song, describes
 * it, saves and reloads it, describes the copy and hands both lists to ExpectSameSong. For damage
 * tests, ChunkedFile::Parse splits the file bytes, the test edits, removes or replaces chunks, and
 * Join writes them back with fresh lengths. Unpacked and Repack go one level deeper, into the
 * compressed and scrambled event data of a CEVENT payload. The fill functions also write bank
 * files to disk, so they need an existing folder the song can refer to.
 */
#pragma once
// Helpers for the tests of the native song formats: a song that holds something of every kind
// (texts, settings, maps, tracks with set-ups and every event type, lyric, system exclusive,
// waves and SoundFont banks), and a description of a song as lines of text, so that a round trip
// compares everything at once and a difference names what changed.

#include "formats/CGzipCodec.h"
#include "formats/Scramble.h"

#include "SmfTestSupport.h"

#include <seqcore/CMusic.h>
#include <seqcore/CTrack.h>

#include <cstring>
#include <string>
#include <vector>

namespace nativetest {

using smftest::Bytes;

// A copy of a packed record's field, which assertions can bind to.
template <class T>
T V(T value) {
    return value;
}

// With a size of 0 both pointers are equal, so nothing is read and the result is the hex of an
// empty buffer.
inline std::string HexOf(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    return smftest::Hex(Bytes(p, p + size));
}

// One event as a line; slot events show their slot's kind and text instead of the slot index.
inline std::string DescribeEvent(CTrack* track, const tagEVENT& e) {
    char line[160];
    std::snprintf(line, sizeof line, "%d+%d t%d f%d m0=%u", e.tick, e.duration, e.type, e.flags,
                  unsigned(e.msg0));
    std::string out = line;
    // Types 65 to 71 are looked up as text slots whatever OwnsTextSlot says of them; FillRichSong
    // uses 66 and 71 this way.
    if (CTrack::OwnsTextSlot(e.type) || (e.type >= 65 && e.type <= 71)) {
        const tagTEXTBUFFER* slot = track->GetTextBuffer(e.msg, nullptr);
        // The slot's own length is used instead of the terminator, so a zero byte inside a text
        // stays in the line and does not cut it short. A missing slot gives " no slot", which
        // makes a lost text show up as a difference.
        out += slot ? " kind" + std::to_string(slot->kind) + " '" +
                          std::string(slot->text ? slot->text : "", slot->length) + "'"
                    : " no slot";
    } else if (e.type == EVT_UNKNOWN_DATA) {
        const tagUNKNOWDATA* slot = track->GetUnknowData(e.msg);
        out += slot ? " data " + HexOf(slot->data, slot->size) : " no data";
    } else {
        // The packed message is printed as one decimal number: 0xC0 | 5 << 8 is 192 + 1280, so the
        // line ends in "msg=1472".
        out += " msg=" + std::to_string(e.msg);
    }
    return out;
}

// Everything a native file can hold of a song, one fact a line.
inline std::vector<std::string> Describe(CMusic& song) {
    std::vector<std::string> out;
    auto add = [&out](const std::string& s) { out.push_back(s); };
    for (BYTE i = 0; i < MUSIC_TEXTS; ++i)
        add("text" + std::to_string(i) + " '" + song.GetText(i, nullptr) + "'");
    // A null pointer is written as an empty text, so a song with no keywords and one with empty
    // keywords compare equal. The same holds for the comments.
    const char* keywords = song.GetKeyWords(nullptr);
    const char* comments = song.GetComments(nullptr);
    add(std::string("keywords '") + (keywords ? keywords : "") + "'");
    add(std::string("comments '") + (comments ? comments : "") + "'");
    add("timebase " + std::to_string(song.GetTimebase()) + " frame " +
        std::to_string(song.GetSyncFrame()) + " countin " +
        std::to_string(song.GetRecordCountIn()));
    tagMETRONOME m{};
    song.GetMetronome(&m);
    add("metronome " + std::to_string(m.flags) + " " + std::to_string(m.beatPort) + " " +
        std::to_string(m.accentPort) + " " + std::to_string(m.beatClick.msg) + "/" +
        std::to_string(m.beatClick.duration) + " " + std::to_string(m.accentClick.msg) + "/" +
        std::to_string(m.accentClick.duration));
    for (auto [tick, mpqn] : smftest::Tempos(song))
        add("tempo " + std::to_string(tick) + " " + std::to_string(mpqn));
    for (auto [tick, num, den, clocks, n32] : smftest::Meters(song))
        add("meter " + std::to_string(tick) + " " + std::to_string(num) + "/" +
            std::to_string(den) + " " + std::to_string(clocks) + " " + std::to_string(n32));
    for (DWORD i = 0; i < song.GetNumKeys(); ++i) {
        const tagKEYSIGNATURE k = *song.GetKey(i);
        add("key " + std::to_string(k.tick) + " " + std::to_string(int(k.sharpsFlats)) +
            (k.minor ? " minor" : " major"));
    }
    for (DWORD i = 0; i < song.GetNumMarkers(); ++i) {
        const tagMARKER* k = song.GetMarker(i);
        add("marker " + std::to_string(k->tick) + " " + std::to_string(k->value) + " '" + k->text +
            "'");
    }
    add("melody " + std::to_string(song.GetMelodyTrack()) + " lyric " +
        std::to_string(song.GetLyricTrack()) + " minor " +
        std::to_string(song.GetMinorLyricTrack()));
    // Track numbers may have gaps (FillRichSong uses 0, 7 and 200), so every number is tried and
    // the empty ones are passed over. The number is part of the line, so a track that moves to
    // another number counts as a change.
    for (int n = 0; n < 256; ++n) {
        CTrack* t = song.GetTrack(n);
        if (t == nullptr)
            continue;
        char line[300];
        std::snprintf(line, sizeof line,
                      "track %d '%s' port %d mute %d melody %d cat %u ch %d key %d vel %d bank %u "
                      "prog %d vol %d pan %d rev %d cho %d",
                      n, t->GetName(nullptr), t->GetPort(), t->IsMute(), t->IsMelody(),
                      t->GetCategory(), t->GetChannel(), t->GetKey(), t->GetVelocity(),
                      t->GetBank(), t->GetInstrument(), t->GetVolume(), t->GetPan(), t->GetReverb(),
                      t->GetChorus());
        add(line);
        for (const tagEVENT& e : smftest::Events(t))
            add("  " + DescribeEvent(t, e));
        // The change lines go on one line, which is added even when there are none, so each track
        // gives the same frame of lines.
        std::string lines = "  lines";
        for (DWORD i = 0; i < t->GetNumChangeLines(); ++i)
            lines += " " + std::to_string(t->GetChangeLine(i));
        add(lines);
        add(std::string("  lyric '") + (t->HasLyric() ? t->GetLyric() : "") + "'");
    }
    for (WORD n = 0; n < 256; ++n) {
        if (!song.IsSysExUsed(n))
            continue;
        add("sysex " + std::to_string(n) + " '" + song.GetSysExName(n, nullptr) + "' port " +
            std::to_string(song.GetSysExPort(n)) + " auto " + std::to_string(song.IsSysExAuto(n)) +
            " " + HexOf(song.GetSysExData(n, 1), song.GetSysExSize(n)));
    }
    // The counter is an int and is narrowed only for the call: a BYTE would wrap from 255 to 0 and
    // the loop would never end.
    for (int n = 0; n < 256; ++n) {
        const tagWAVE* w = song.GetWave(BYTE(n));
        if (w == nullptr)
            continue;
        add("wave " + std::to_string(n) + " '" + w->name + "' " + std::to_string(w->channels) +
            " " + std::to_string(w->bitsPerSample) + " " + std::to_string(w->sampleRate) + " " +
            HexOf(w->data, w->size));
    }
    add("banks " + std::to_string(song.GetNumSoundFonts()) + " mode " +
        std::to_string(song.GetSynthMode()));
    // Only loaded banks get a line, with their number and link state. The file name is left out,
    // so songs whose bank files lie at different paths still compare equal.
    for (int b = 1; b < 128; ++b) {
        if (song.IsSoundFontLoaded(BYTE(b)))
            add("bank " + std::to_string(b) + " link " +
                std::to_string(song.IsSoundFontFileLink(BYTE(b))));
    }
    return out;
}

// Compares two descriptions line by line, naming each line that differs.
inline void ExpectSameSong(const std::vector<std::string>& actual,
                           const std::vector<std::string>& expected) {
    // A size mismatch does not stop the comparison; the common part is still checked. When a line
    // is missing or added, the lines after it are shifted and are mostly reported too, so the
    // first reported line is the one to look at.
    EXPECT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < std::min(actual.size(), expected.size()); ++i)
        EXPECT_EQ(actual[i], expected[i]) << "line " << i;
}

// Channel messages are packed with the status in the low byte and the data bytes above it: 0x90 |
// 60 << 8 | 100 << 16 is 0x643C90, note 60 at velocity 100. Note the argument order: duration
// comes after msg, and msg0 before flags.
inline tagEVENT Ev(long tick, BYTE type, DWORD msg, long duration = 0, WORD msg0 = 0,
                   BYTE flags = 0) {
    tagEVENT e{};
    e.tick = std::int32_t(tick);
    e.duration = std::int32_t(duration);
    e.type = type;
    e.msg = msg;
    e.msg0 = msg0;
    e.flags = flags;
    return e;
}

// A small song with every chunk and a few events of each kind, for the damage sweeps; its bank
// file "b.sf2" goes to `bankFolder`.
inline void FillSmallSong(CMusic& song, const std::string& bankFolder) {
    song.SetText(0, "Cut");
    song.SetKeyWords("k");
    song.InsertTempo(0L, 100.0f, 0);
    song.InsertMeter(96L, 8, 6, 24, 8, 0);
    song.InsertKey(0L, -2, 1, 0);
    song.InsertMarker(10L, "M", 0);
    const BYTE sysex[] = {0xF0, 0x41, 0x10, 0xF7};
    // The entry is inserted before its data is set, and the number 2 is what the EVT_SYSEX event
    // below carries in msg0. The wave event instead carries its number, 1, in msg.
    song.InsertSysEx(2, 0);
    song.SetSysExData(2, sysex, sizeof sysex);
    song.InsertWave(1);
    const BYTE samples[] = {1, 2, 3, 4};
    song.SetWaveData(1, samples, sizeof samples);
    song.InsertTrack(3, 0, 0);
    CTrack* track = song.GetTrack(3);
    track->SetName("Lead");
    track->SetVolume(90);
    // The text has to be added first, because the text event stores the returned slot index in its
    // msg.
    const long text = track->AddTextBuffer("t", 1);
    smftest::SetTrackEvents(track, {Ev(0, EVT_CHANNEL, 0x90 | 60 << 8 | 100 << 16, 96),
                                    Ev(5, EVT_CHANNEL, 0xC0 | 5 << 8),
                                    Ev(6, EVT_SMF_TEXT, DWORD(text)), Ev(7, EVT_SYSEX, 0, 0, 2),
                                    Ev(8, EVT_WAVE, 1), Ev(300, EVT_CHANNEL, 0xE0 | 64 << 16)});
    song.InsertTrack(5, 0, 0);
    // Held in a local string so that the call gets a writable buffer and not a literal.
    std::string words = "la/la\nlu\n";
    song.GetTrack(5)->ConvertTextToEvent(0, -1, words.data());
    song.SetLyricTrack(5);
    // The bank file is just an eight-byte RIFF header, written before the song is given its path.
    ScratchFolder::WriteBytes(bankFolder + "/b.sf2", Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0});
    song.SetNumSoundFonts(1);
    song.SetSoundFontFileName(2, (bankFolder + "/b.sf2").c_str());
    song.SetSoundFontLoaded(2, 1);
    song.SetSoundFontSBKFile(2, 1);
}

// Fills `song` with something of every kind a native file holds. `bankFolder` receives the
// bank files the song refers to: "held.sf2" (held in the song file) and "linked.sf2".
inline void FillRichSong(CMusic& song, const std::string& bankFolder) {
    // A failed ASSERT_TRUE returns from this function only. The caller then goes on with a partly
    // filled song unless it checks for a fatal failure itself.
    ASSERT_TRUE(song.SetTimebase(480, 1));
    const char* texts[MUSIC_TEXTS] = {"Title",    "Artist", "Composer", "Lyricist",
                                      "Arranger", "Genre",  "Album",    "(c) Rights"};
    for (BYTE i = 0; i < MUSIC_TEXTS; ++i)
        ASSERT_TRUE(song.SetText(i, texts[i]));
    ASSERT_TRUE(song.SetKeyWords("ballad slow"));
    ASSERT_TRUE(song.SetComments("First take.\r\nSecond line."));
    song.SetSyncFrame(1);
    song.SetRecordCountIn(2);
    // The current settings are read first, so that fields not set here keep their values when the
    // whole structure is written back.
    tagMETRONOME m{};
    song.GetMetronome(&m);
    m.flags = 5;
    m.beatPort = 1;
    m.accentPort = 0;
    m.beatClick.msg = 0x99 | 37 << 8 | 90 << 16;
    m.beatClick.duration = 20;
    m.accentClick.msg = 0x99 | 36 << 8 | 120 << 16;
    m.accentClick.duration = 30;
    ASSERT_TRUE(song.SetMetronome(&m));

    ASSERT_TRUE(song.InsertTempo(0L, 120.0f, 0));
    ASSERT_TRUE(song.InsertTempo(1920L, 90.0f, 0));
    ASSERT_TRUE(song.InsertMeter(0L, 4, 4, 24, 8, 0));
    ASSERT_TRUE(song.InsertMeter(3840L, 8, 6, 36, 8, 0));
    ASSERT_TRUE(song.InsertKey(0L, -3, 1, 0)); // C minor
    ASSERT_TRUE(song.InsertKey(1920L, 2, 0, 0));
    ASSERT_TRUE(song.InsertKey(3840L, -1, 0, 0)); // F major: flats in major
    ASSERT_TRUE(song.InsertMarker(0L, "Intro", 0));
    ASSERT_TRUE(song.InsertMarker(1920L, "Verse", 7));

    const BYTE reset[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    const BYTE part[] = {0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7};
    // The chain stops at the first call that fails, and the insert comes first because the other
    // calls fill the entry it makes.
    ASSERT_TRUE(song.InsertSysEx(0, 0) && song.SetSysExData(0, reset, sizeof reset) &&
                song.SetSysExAuto(0, 1) && song.SetSysExName(0, "GM On"));
    ASSERT_TRUE(song.InsertSysEx(5, 0) && song.SetSysExData(5, part, sizeof part) &&
                song.SetSysExPort(5, 1) && song.SetSysExName(5, "Part"));

    ASSERT_TRUE(song.InsertWave(3));
    const BYTE samples[] = {0, 10, 20, 30, 20, 10, 0, 246};
    ASSERT_TRUE(song.SetWaveData(3, samples, sizeof samples));
    ASSERT_TRUE(song.SetWaveName(3, "click.wav"));
    // GetWave gives a pointer to the song's own entry, so the format is set by writing straight
    // into it. One channel of 8 bits makes the eight bytes above eight samples.
    song.GetWave(3)->channels = 1;
    song.GetWave(3)->bitsPerSample = 8;
    song.GetWave(3)->sampleRate = 22050;

    // Piano: every kind of channel message and of slot event.
    CTrack* piano = nullptr;
    ASSERT_TRUE(song.InsertTrack(0, 0, 0));
    piano = song.GetTrack(0);
    piano->SetName("Piano");
    piano->SetPort(1);
    // The two bytes differ, so a round trip that swapped them would show up in the description.
    // The category 0x0409 below has the same property.
    piano->SetBank(0x0102);
    piano->SetInstrument(1);
    piano->SetVolume(100);
    piano->SetPan(64);
    piano->SetReverb(40);
    piano->SetChorus(10);
    piano->SetChannel(2);
    piano->SetKey(-2);
    piano->SetVelocity(5);
    piano->SetCategory(0x0409);
    piano->SetMute(1);
    // Slot indexes are collected before the event list is built, since each slot event carries its
    // index in msg. The kinds 1, 2 and 7 differ so that a lost or mixed-up kind is noticed.
    const long mci = piano->AddTextBuffer("play cd", 1);
    const long display = piano->AddTextBuffer("picture.png", 1);
    const long text = piano->AddTextBuffer("hello", 1);
    const long copyright = piano->AddTextBuffer("(c)", 2);
    const long cue = piano->AddTextBuffer("cue", 7);
    const BYTE vendor[] = {0x00, 0x20, 0x29};
    const long data = piano->AddUnknowData(vendor, sizeof vendor, 0x7F);
    // The list runs in tick order, with several events sharing tick 0 so that their order is
    // tested as well. The last event has a tick above 65,535 and a duration of 268,435,455, which
    // fills 28 bits, so a field stored too narrow would change it.
    smftest::SetTrackEvents(
        piano,
        {Ev(0, EVT_CHANNEL, 0xB2 | 7 << 8 | 99 << 16), Ev(0, EVT_CHANNEL, 0xC2 | 5 << 8),
         Ev(0, EVT_SMF_TEXT, DWORD(text)), Ev(0, 66, DWORD(copyright)),
         Ev(10, EVT_CHANNEL, 0x92 | 60 << 8 | 100 << 16, 470),
         Ev(20, EVT_CHANNEL, 0xA2 | 60 << 8 | 30 << 16), Ev(30, EVT_CHANNEL, 0xD2 | 50 << 8),
         Ev(40, EVT_CHANNEL, 0xE2 | 0 << 8 | 64 << 16),
         Ev(50, EVT_CHANNEL, 0xF8), // a clock message: no payload in the file
         Ev(60, EVT_MCI, DWORD(mci)), Ev(70, EVT_WAVE, 3, 0, 2), Ev(80, EVT_SYSEX, 0, 0, 5),
         Ev(90, EVT_UNKNOWN_DATA, DWORD(data)), Ev(100, EVT_DISPLAY, DWORD(display), 0, 11, 1),
         Ev(110, 71, DWORD(cue)), Ev(200000, EVT_CHANNEL, 0x92 | 61 << 8 | 1 << 16, 0x0FFFFFFF)});

    // Lyric: syllables, line breaks and prepare lines with the change lines and text.
    ASSERT_TRUE(song.InsertTrack(7, 0, 0));
    CTrack* lyric = song.GetTrack(7);
    lyric->SetName("Words");
    std::string words = "to/day\r\nand/to/mor/row\n";
    ASSERT_EQ(lyric->ConvertTextToEvent(0, -1, words.data()), 1);
    ASSERT_TRUE(lyric->InsertEvent(0L, 0L, 0, 2, EVT_SINGER, 0, nullptr, 0));
    ASSERT_TRUE(song.SetLyricTrack(7));
    ASSERT_TRUE(song.SetMelodyTrack(0));

    // A track whose set-up is all unset, and one with a long name.
    ASSERT_TRUE(song.InsertTrack(200, 0, 0));
    smftest::SetTrackEvents(song.GetTrack(200), {Ev(5, EVT_CHANNEL, 0x90 | 40 << 8 | 1 << 16, 1)});
    ASSERT_TRUE(song.SetMinorLyricTrack(200));

    // Both bank files get the same nine bytes, an odd count; what sets the banks apart is their
    // number and link flag.
    const BYTE held[] = {'R', 'I', 'F', 'F', 1, 2, 3, 4, 5};
    smftest::Bytes heldBytes(held, held + sizeof held);
    ScratchFolder::WriteBytes(bankFolder + "/held.sf2", heldBytes);
    ScratchFolder::WriteBytes(bankFolder + "/linked.sf2", heldBytes);
    ASSERT_TRUE(song.SetNumSoundFonts(2));
    song.SetSynthMode(2);
    ASSERT_TRUE(song.SetSoundFontFileName(1, (bankFolder + "/held.sf2").c_str()));
    song.SetSoundFontLoaded(1, 1);
    song.SetSoundFontSBKFile(1, 1);
    // Banks 1 and 4 are used with a count of 2, so the numbers are not consecutive and a reader
    // that renumbers banks is noticed. Only bank 4 gets the link flag.
    ASSERT_TRUE(song.SetSoundFontFileName(4, (bankFolder + "/linked.sf2").c_str()));
    song.SetSoundFontLoaded(4, 1);
    song.SetSoundFontSBKFile(4, 1);
    song.SetSoundFontFileLink(4, 1);
}

} // namespace nativetest

namespace nativetest {

// The chunks of a native file as they stand: everything before the first chunk, then each
// chunk's name and payload.
struct ChunkedFile {
    Bytes head;
    std::vector<std::pair<std::string, Bytes>> chunks;

    // A chunk is a four-byte little-endian length, a six-byte name and the payload, and the length
    // counts name and payload but not itself. With 20 payload bytes the length is 26 and the next
    // chunk starts 30 bytes on. The file must be whole: each length has to be at least 6 and end
    // inside the file, because iterators are built from it unchecked.
    static ChunkedFile Parse(const Bytes& file, std::size_t first) {
        ChunkedFile out;
        out.head.assign(file.begin(), file.begin() + long(first));
        // Fewer than 10 bytes at the end cannot hold a length and a name; they are left out, so
        // Join does not bring them back.
        for (std::size_t at = first; at + 10 <= file.size();) {
            const std::uint32_t length = file[at] | file[at + 1] << 8 | file[at + 2] << 16 |
                                         std::uint32_t(file[at + 3]) << 24;
            out.chunks.emplace_back(
                std::string(file.begin() + long(at) + 4, file.begin() + long(at) + 10),
                Bytes(file.begin() + long(at) + 10, file.begin() + long(at + 4 + length)));
            at += 4 + length;
        }
        return out;
    }
    // Lengths are worked out from the current payloads, so a test may resize a payload without
    // touching any length. Names must stay six characters long, since the 6 added here is fixed.
    Bytes Join() const {
        Bytes out = head;
        for (const auto& [name, payload] : chunks) {
            const std::uint32_t length = std::uint32_t(payload.size() + 6);
            for (int i = 0; i < 4; ++i)
                out.push_back(BYTE(length >> (8 * i)));
            out.insert(out.end(), name.begin(), name.end());
            out.insert(out.end(), payload.begin(), payload.end());
        }
        return out;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& chunk : chunks)
            names.push_back(chunk.first);
        return names;
    }
    // Returns the first chunk of that name, or null when there is none. The pointer leads into
    // `chunks`, so edits through it reach Join, but removing or adding chunks can make it invalid.
    Bytes* Find(const std::string& name) {
        for (auto& chunk : chunks) {
            if (chunk.first == name)
                return &chunk.second;
        }
        return nullptr;
    }
    // Drops all chunks of that name, not just the first, and does nothing when none matches.
    void Remove(const std::string& name) {
        std::erase_if(chunks, [&name](const auto& chunk) { return chunk.first == name; });
    }
    // Offsets where a chunk ends (a file cut there is a whole, shorter file).
    std::vector<std::size_t> Boundaries() const {
        // The list starts with the end of the head, so it has one entry more than there are
        // chunks. A 16-byte head with payloads of 20 and 4 bytes gives 16, 46 and 60; the 10 added
        // each time is the length field plus the name.
        std::vector<std::size_t> ends{head.size()};
        for (const auto& chunk : chunks)
            ends.push_back(ends.back() + 10 + chunk.second.size());
        return ends;
    }
};

// Overwrites bytes in place, lowest first, and never grows the buffer, so `at + bytes` must lie
// within it. Writing 0x1234 in 2 bytes stores 34 12; higher bits that do not fit are dropped. At
// most 4 bytes make sense for a 32-bit value.
inline void PutLE(Bytes& out, std::size_t at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out[at + std::size_t(i)] = BYTE(value >> (8 * i));
}

// Each byte is widened to unsigned before the shift, so a top byte of 0x80 or more does not run
// into a sign bit.
inline std::uint32_t GetLE(const Bytes& in, std::size_t at, int bytes) {
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= std::uint32_t(in[at + std::size_t(i)]) << (8 * i);
    return value;
}

// The event data of a CEVENT payload, unscrambled and unpacked.
inline Bytes Unpacked(const Bytes& cevent) {
    // The two bytes at 22 give the size of an extension that starts at 24 and pushes everything
    // behind it back. With an extension of 4, the unpacked size is at 28, the packed size at 32
    // and the data at 36.
    const std::uint32_t extension = GetLE(cevent, 22, 2);
    const std::uint32_t unpacked = GetLE(cevent, 24 + extension, 4);
    const std::uint32_t packed = GetLE(cevent, 28 + extension, 4);
    // Works on a copy, because Scramble changes its buffer in place and the payload must stay as
    // it is.
    Bytes data(cevent.begin() + 32 + extension, cevent.begin() + 32 + extension + packed);
    seqcore::Scramble(data.data(), DWORD(data.size()), seqcore::kNativeScramble,
                      seqcore::kNativeScrambleSize);
    Bytes out(unpacked);
    CGzipCodec codec;
    // A failed unpacking is reported but does not stop the test; the caller still gets a buffer of
    // the stated unpacked size.
    EXPECT_EQ(codec.Decompress(out.data(), data.data(), packed, unpacked), 1);
    return out;
}

// Replaces the event data of a CEVENT payload by `data`, packed as the writer packs it.
inline void Repack(Bytes& cevent, const Bytes& data) {
    const std::uint32_t extension = GetLE(cevent, 22, 2);
    CGzipCodec codec;
    // The buffer is sized for the worst case and cut to the real result after compressing. The cut
    // must come before scrambling, so that the scrambled length and the stored packed size both
    // cover just the real data.
    Bytes packed(codec.GetMaxResultSize(DWORD(data.size())));
    ASSERT_EQ(codec.Compress(packed.data(), data.data(), DWORD(data.size()), DWORD(packed.size())),
              1);
    packed.resize(codec.GetResultSize());
    // Scrambling comes after compression, the reverse of the order in Unpacked. Both use the same
    // call and key, so the pair relies on Scramble undoing itself.
    seqcore::Scramble(packed.data(), DWORD(packed.size()), seqcore::kNativeScramble,
                      seqcore::kNativeScrambleSize);
    // Keeps the header, the extension and the two size fields, and drops everything after them,
    // the old packed data included. Both sizes are then rewritten to match the new data, as
    // Unpacked reads exactly that many bytes.
    cevent.resize(32 + extension);
    PutLE(cevent, 24 + extension, std::uint32_t(data.size()), 4);
    PutLE(cevent, 28 + extension, std::uint32_t(packed.size()), 4);
    cevent.insert(cevent.end(), packed.begin(), packed.end());
}

} // namespace nativetest
