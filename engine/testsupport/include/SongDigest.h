/*
 * Feeds a song's contents into one running 64-bit hash and returns its final value. OfSong walks
 * the song in a fixed order and passes each track to AddTrack, which passes each event to
 * AddEvent; all of them add to the same Digest. The hash depends on order, so moving, adding or
 * dropping a single fed value changes the result for songs and breaks stored golden values.
 */
#pragma once
// A fingerprint of everything a loaded song holds: maps, tracks with every field of every
// event, their text and data slots, ends and longest notes, the bank and the texts. Two songs
// with the same fingerprint load the same; the golden values of the reader tests are these.

#include "seqcore/CMusic.h"
#include "seqcore/CTrack.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace songdigest {

// FNV-1a over the values fed to it, each by its bytes.
class Digest {
public:
    void Bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        // The xor comes before the multiplication, which makes it the 1a variant; swapping the two
        // gives other values.
        for (std::size_t i = 0; i < size; ++i)
            m_value = (m_value ^ p[i]) * 0x100000001B3ull;
    }
    // Always eight bytes in the machine's own byte order, so fingerprints agree only between
    // machines of the same order.
    void Number(std::int64_t v) { Bytes(&v, sizeof v); }
    void Text(const char* text) {
        // The length goes in first, so "ab" then "c" differs from "a" then "bc". A null text
        // counts as an empty one.
        const std::size_t length = text ? std::strlen(text) : 0;
        Number(std::int64_t(length));
        Bytes(text ? text : "", length);
    }
    std::uint64_t Value() const { return m_value; }

private:
    std::uint64_t m_value = 0xCBF29CE484222325ull;
};

inline void AddEvent(Digest& d, const tagEVENT& e) {
    // Each field is widened to 64 bits first, so its own width, such as that of a long, does not
    // enter the hash.
    for (std::int64_t v : {std::int64_t(e.tick), std::int64_t(e.msec), std::int64_t(e.duration),
                           std::int64_t(e.durationMsec), std::int64_t(e.msg0), std::int64_t(e.msg),
                           std::int64_t(e.type), std::int64_t(e.flags)})
        d.Number(v);
}

// A track's events with their slots, its end and its longest note.
inline void AddTrack(Digest& d, CTrack* track) {
    // A missing track leaves a single -1 in the hash.
    if (track == nullptr) {
        d.Number(-1);
        return;
    }
    d.Number(track->GetNumber());
    d.Text(track->GetName(nullptr));
    d.Number(track->GetPort());
    const long count = track->GetNumEvents();
    d.Number(count);
    const tagEVENT* events = track->GetEvents(1);
    for (long i = 0; i < count; ++i) {
        const tagEVENT& e = events[i];
        AddEvent(d, e);
        if (e.type == EVT_SMF_TEXT || e.type == EVT_SMF_LYRIC) {
            // An event without a slot feeds -1 for the kind and then a text of length 0.
            const tagTEXTBUFFER* slot = track->GetTextBuffer(&e, nullptr);
            d.Number(slot ? slot->kind : -1);
            d.Text(slot ? slot->text : nullptr);
        } else if (e.type == EVT_UNKNOWN_DATA) {
            const tagUNKNOWDATA* slot = track->GetUnknowData(&e);
            d.Number(slot ? slot->kind : -1);
            // The size is fed even when the slot has no data; the bytes follow only when there are
            // some.
            d.Number(slot ? slot->size : -1);
            if (slot != nullptr && slot->data != nullptr)
                d.Bytes(slot->data, slot->size);
        }
    }
    for (std::int64_t v :
         {std::int64_t(track->GetTotalTS()), std::int64_t(track->GetTotalAT()),
          std::int64_t(track->GetEndEventIndex()), std::int64_t(track->GetMaxDuration()),
          std::int64_t(track->GetMaxDurationIndex())})
        d.Number(v);
}

inline std::uint64_t OfSong(CMusic& song) {
    Digest d;
    d.Number(song.GetTimebase());
    for (DWORD i = 0; i < song.GetNumTempos(); ++i) {
        const tagTEMPO* t = song.GetTempo(i);
        // Hashed as raw memory, so a change to the struct's layout changes the fingerprint too.
        d.Bytes(t, sizeof *t);
    }
    for (DWORD i = 0; i < song.GetNumMeters(); ++i) {
        const tagMETERSIGNATURE* m = song.GetMeter(i);
        d.Bytes(m, sizeof *m);
    }
    for (DWORD i = 0; i < song.GetNumKeys(); ++i) {
        const tagKEYSIGNATURE* k = song.GetKey(i);
        d.Bytes(k, sizeof *k);
    }
    for (DWORD i = 0; i < song.GetNumMarkers(); ++i) {
        const tagMARKER* m = song.GetMarker(i);
        // Fed field by field, so bytes behind the text's terminator do not count.
        d.Number(m->tick);
        d.Number(m->value);
        d.Text(m->text);
    }
    for (WORD i = 0; i < song.GetNumSysExs(); ++i) {
        d.Number(song.GetSysExPort(i));
        d.Number(song.GetSysExSize(i));
        const BYTE* data = song.GetSysExData(i, 1);
        if (data != nullptr)
            d.Bytes(data, song.GetSysExSize(i));
    }
    for (BYTE i = 0; i < 8; ++i)
        d.Text(song.GetText(i, nullptr));
    AddTrack(d, song.GetMetaTrack());
    d.Number(song.GetNumTracks());
    for (int p = 0; p < song.GetNumTracks(); ++p)
        AddTrack(d, song.GetUseTrack(p));
    d.Number(song.GetTotalTS());
    d.Number(song.GetTotalAT());
    d.Number(song.GetLyricTrack());
    return d.Value();
}

} // namespace songdigest
