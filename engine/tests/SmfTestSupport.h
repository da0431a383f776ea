#pragma once
// Helpers for the tests of the MIDI file formats: songs of the engine, Standard MIDI File bytes
// built by hand, the notes and texts of a song, and the outside tools that read our files.

#include "seqcore/CEngine.h"
#include "seqcore/CMusic.h"
#include "seqcore/CTrack.h"

#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace smftest {

using Bytes = std::vector<unsigned char>;

// A song of the engine for one test, deleted with it. The first song of a test binds and
// creates the engine when nothing else has, and then ends it when it goes, so that no test
// leaves the engine behind.
class Song {
public:
    Song() {
        CEngine* engine = GetEngine();
        m_madeEngine = !engine->IsTransferLoaded();
        if (m_madeEngine) {
            engine->ConnectSubModule();
            engine->Create(32);
        }
        m_music = engine->CreateMusic(-1);
    }
    ~Song() {
        if (m_madeEngine)
            GetEngine()->TerminateSubModule();
        else if (m_music != nullptr)
            GetEngine()->DeleteMusic(m_music->GetNumber());
    }
    Song(const Song&) = delete;
    Song& operator=(const Song&) = delete;

    CMusic* operator->() const { return m_music; }
    CMusic& operator*() const { return *m_music; }
    CMusic* get() const { return m_music; }

    // Track `number`, made when missing.
    CTrack* Track(int number) const {
        if (m_music->GetTrack(number) == nullptr)
            m_music->InsertTrack(number, 0, 0);
        return m_music->GetTrack(number);
    }

private:
    CMusic* m_music = nullptr;
    bool m_madeEngine = false;
};

// ---- Bytes of a Standard MIDI File ----

inline void AppendVarLen(Bytes& out, std::uint32_t value) {
    Bytes groups{static_cast<unsigned char>(value & 0x7F)};
    while ((value >>= 7) != 0)
        groups.push_back(static_cast<unsigned char>(0x80 | (value & 0x7F)));
    out.insert(out.end(), groups.rbegin(), groups.rend());
}

inline void AppendBE(Bytes& out, std::uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

inline Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A delta time and the bytes of one event.
inline Bytes Ev(std::uint32_t delta, std::initializer_list<unsigned char> bytes) {
    Bytes out;
    AppendVarLen(out, delta);
    out.insert(out.end(), bytes);
    return out;
}

// A meta event with its data.
inline Bytes Meta(std::uint32_t delta, unsigned char type, const std::string& data) {
    Bytes out;
    AppendVarLen(out, delta);
    out.push_back(0xFF);
    out.push_back(type);
    AppendVarLen(out, std::uint32_t(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

inline Bytes EndOfTrack(std::uint32_t delta = 0) {
    return Ev(delta, {0xFF, 0x2F, 0x00});
}

inline Bytes Chunk(const char* tag, const Bytes& body) {
    Bytes out(tag, tag + 4);
    AppendBE(out, std::uint32_t(body.size()), 4);
    return out + body;
}

inline Bytes Track(const Bytes& events) {
    return Chunk("MTrk", events);
}

inline Bytes Header(int format, int tracks, int division) {
    Bytes body;
    AppendBE(body, std::uint32_t(format), 2);
    AppendBE(body, std::uint32_t(tracks), 2);
    AppendBE(body, std::uint32_t(division), 2);
    return Chunk("MThd", body);
}

// A whole file: the header counts the tracks given.
inline Bytes Smf(int format, int division, const std::vector<Bytes>& tracks) {
    Bytes out = Header(format, int(tracks.size()), division);
    for (const Bytes& t : tracks)
        out = out + Track(t);
    return out;
}

inline std::string Hex(const Bytes& bytes) {
    std::string out;
    char cell[4];
    for (unsigned char b : bytes) {
        std::snprintf(cell, sizeof cell, "%02X ", b);
        out += cell;
    }
    if (!out.empty())
        out.pop_back();
    return out;
}

// ---- What a song holds ----

// A note as the tools report it: channel, key, velocity, start and length in ticks.
using NoteRow = std::tuple<int, int, int, long, long>;

inline std::vector<NoteRow> Sorted(std::vector<NoteRow> rows) {
    std::sort(rows.begin(), rows.end(), [](const NoteRow& a, const NoteRow& b) {
        return std::tie(std::get<3>(a), std::get<0>(a), std::get<1>(a), std::get<4>(a)) <
               std::tie(std::get<3>(b), std::get<0>(b), std::get<1>(b), std::get<4>(b));
    });
    return rows;
}

inline std::vector<tagEVENT> Events(CTrack* track) {
    const tagEVENT* e = track ? track->GetEvents(1) : nullptr;
    return e ? std::vector<tagEVENT>(e, e + track->GetNumEvents()) : std::vector<tagEVENT>{};
}

// The notes of every track of a song, as a file of it sounds them.
inline std::vector<NoteRow> SongNotes(CMusic& song) {
    std::vector<NoteRow> rows;
    for (int p = 0; p < song.GetNumTracks(); ++p) {
        CTrack* track = song.GetUseTrack(p);
        for (const tagEVENT& e : Events(track)) {
            if (!CTrack::IsNote(e))
                continue;
            const int channel = track->GetChannel() < 16 ? track->GetChannel() : int(e.msg & 0x0F);
            const int key = std::clamp(int((e.msg >> 8) & 0xFF) + track->GetKey(), 0, 127);
            const int velocity =
                std::clamp(int((e.msg >> 16) & 0xFF) + track->GetVelocity(), 1, 127);
            rows.emplace_back(channel, key, velocity, long(e.tick), long(e.duration));
        }
    }
    return Sorted(rows);
}

inline tagEVENT NoteEvent(long tick, long duration, int channel, int key, int velocity) {
    tagEVENT e{};
    e.tick = std::int32_t(tick);
    e.duration = std::int32_t(duration);
    e.type = EVT_CHANNEL;
    e.msg = DWORD(0x90 | channel) | DWORD(key) << 8 | DWORD(velocity) << 16;
    return e;
}

inline tagEVENT ShortEvent(long tick, DWORD message) {
    tagEVENT e{};
    e.tick = std::int32_t(tick);
    e.type = EVT_CHANNEL;
    e.msg = message;
    return e;
}

inline tagEVENT SlotEvent(long tick, BYTE type, long slot, WORD msg0 = 0) {
    tagEVENT e{};
    e.tick = std::int32_t(tick);
    e.type = type;
    e.msg = DWORD(slot);
    e.msg0 = msg0;
    return e;
}

// Gives a track exactly these events, in this order.
inline void SetTrackEvents(CTrack* track, const std::vector<tagEVENT>& events) {
    ASSERT_TRUE(track->SetNumEvents(long(events.size())));
    if (!events.empty())
        std::copy(events.begin(), events.end(), track->GetEvents(1));
    track->UpdateMaxLength();
    track->UpdateMaxDuration();
}

// The tempo map as ticks and microseconds per quarter note.
inline std::vector<std::pair<long, DWORD>> Tempos(CMusic& song) {
    std::vector<std::pair<long, DWORD>> rows;
    for (DWORD i = 0; i < song.GetNumTempos(); ++i)
        rows.emplace_back(long(song.GetTempo(i)->tick), song.GetMPQNTempo(i));
    return rows;
}

// The meter map: tick, numerator, denominator, clocks per click, 32nds per quarter.
inline std::vector<std::tuple<long, int, int, int, int>> Meters(CMusic& song) {
    std::vector<std::tuple<long, int, int, int, int>> rows;
    for (DWORD i = 0; i < song.GetNumMeters(); ++i) {
        const tagMETERSIGNATURE m = *song.GetMeter(i);
        rows.emplace_back(long(m.tick), m.numerator, m.denominator, m.clocksPerClick,
                          m.n32ndsPerQuarter);
    }
    return rows;
}

// The texts and data that events of each track carry: track, tick, meta kind, bytes.
inline std::vector<std::tuple<int, long, int, std::string>> TrackTexts(CMusic& song) {
    std::vector<std::tuple<int, long, int, std::string>> rows;
    for (int n = 0; n < 256; ++n) {
        CTrack* track = song.GetTrack(n);
        for (const tagEVENT& e : Events(track)) {
            if (e.type == EVT_SMF_TEXT || e.type == EVT_SMF_LYRIC) {
                const tagTEXTBUFFER* slot = track->GetTextBuffer(e.msg, nullptr);
                rows.emplace_back(n, long(e.tick), e.type == EVT_SMF_LYRIC ? 5 : slot->kind,
                                  std::string(slot->text, slot->length));
            } else if (e.type == EVT_UNKNOWN_DATA) {
                const tagUNKNOWDATA* slot = track->GetUnknowData(e.msg);
                rows.emplace_back(n, long(e.tick), slot->kind,
                                  std::string(reinterpret_cast<char*>(slot->data), slot->size));
            }
        }
    }
    return rows;
}

// A song with a bit of everything a Standard MIDI File can hold: three tracks of notes and
// controllers (one with transposition and velocity offset, one on the drum channel), tempo,
// meter and key changes, markers, texts, a lyric, unknown meta data and system exclusive.
inline void FillSampleSong(CMusic& song) {
    ASSERT_TRUE(song.SetTimebase(480, 1));
    song.SetText(0, "Sample");
    song.SetText(7, "(c) Test");
    ASSERT_TRUE(song.InsertTempo(0L, 120.0f, 0));
    ASSERT_TRUE(song.InsertTempo(1920L, 90.0f, 0));
    ASSERT_TRUE(song.InsertTempo(3840L, 140.0f, 0));
    ASSERT_TRUE(song.InsertMeter(3840L, 4, 3, 24, 8, 0));
    ASSERT_TRUE(song.InsertKey(0L, 2, 0, 0));
    ASSERT_TRUE(song.InsertMarker(0L, "Intro", 0));
    ASSERT_TRUE(song.InsertMarker(1920L, "Verse", 0));
    const BYTE reset[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    const BYTE part[] = {0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7};
    ASSERT_TRUE(song.InsertSysEx(0, 0) && song.SetSysExData(0, reset, sizeof reset) &&
                song.SetSysExAuto(0, 1));
    ASSERT_TRUE(song.InsertSysEx(1, 0) && song.SetSysExData(1, part, sizeof part));

    for (int n = 0; n < 3; ++n)
        ASSERT_TRUE(song.InsertTrack(n, 0, 0));
    CTrack* piano = song.GetTrack(0);
    piano->SetName("Piano");
    piano->SetInstrument(1);
    piano->SetVolume(100);
    piano->SetPan(64);
    const long hello = piano->AddTextBuffer("hello", 1);
    const long la = piano->AddTextBuffer("la", 5);
    const BYTE vendor[] = {0x00, 0x20, 0x29};
    const long data = piano->AddUnknowData(vendor, sizeof vendor, 0x7F);
    std::vector<tagEVENT> events{ShortEvent(0, 0xB0 | 64 << 8 | 127 << 16),
                                 SlotEvent(0, EVT_SMF_TEXT, hello)};
    const int melody[] = {60, 62, 64, 65, 67, 69, 71, 72, 74, 72, 67, 60};
    for (int i = 0; i < 12; ++i)
        events.push_back(NoteEvent(i * 480, 400 + i, 0, melody[i], 70 + i));
    events.insert(events.begin() + 5, SlotEvent(960, EVT_SMF_LYRIC, la));
    events.insert(events.begin() + 6, ShortEvent(970, 0xE0 | 0x10 << 8 | 0x50 << 16));
    events.insert(events.begin() + 8, SlotEvent(1440, EVT_UNKNOWN_DATA, data));
    events.push_back(ShortEvent(5800, 0xB0 | 64 << 8));
    SetTrackEvents(piano, events);

    CTrack* drums = song.GetTrack(1);
    drums->SetName("Drums");
    drums->SetChannel(9);
    events = {SlotEvent(480, EVT_SYSEX, 0, 1)};
    for (int i = 0; i < 24; ++i)
        events.push_back(NoteEvent(i * 240 + 1, 10, 9, i % 4 == 0 ? 36 : i % 2 ? 42 : 38, 90));
    std::sort(events.begin(), events.end(),
              [](const tagEVENT& a, const tagEVENT& b) { return a.tick < b.tick; });
    SetTrackEvents(drums, events);

    CTrack* strings = song.GetTrack(2);
    strings->SetName("Strings");
    strings->SetKey(12);
    strings->SetVelocity(-20);
    events = {NoteEvent(0, 1920, 2, 48, 60),    NoteEvent(0, 1920, 2, 55, 60),
              ShortEvent(100, 0xD2 | 40 << 8),  ShortEvent(200, 0xA2 | 55 << 8 | 30 << 16),
              NoteEvent(1920, 3840, 2, 50, 15), NoteEvent(2000, 100, 2, 52, 64)};
    SetTrackEvents(strings, events);
}

// ---- Outside tools ----

// Runs a shell command and returns what it printed; the exit status goes to *status.
inline std::string RunCommand(const std::string& command, int* status = nullptr) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        if (status)
            *status = -1;
        return out;
    }
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    const int rc = pclose(pipe);
    if (status)
        *status = rc;
    return out;
}

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace smftest
