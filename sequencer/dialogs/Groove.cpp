/*
 * Captures a groove from a song's notes, converts it to and from its file bytes, and finds the
 * entry closest to a tick. Reading goes from ReadGrooveFile through ParseGroove, which rescales
 * ticks to the song's timebase; writing builds the complete byte string before the file is
 * touched. Both ways of making a groove end in SortEntries, because Nearest relies on ascending
 * offsets.
 */
#include "Groove.h"

#include "ByteCursor.h"

#include "platform/AtomicFile.h"
#include "records/EventFields.h"
#include "seqcore/CMusic.h"
#include "seqcore/CTrack.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr std::string_view MAGIC = "VELOTTA GROOVE DATA";
constexpr WORD VERSION = 100;
// Offset, length, velocity and extension count: the least an entry can occupy, 11 bytes.
constexpr std::size_t ENTRY_BYTES = 4 + 4 + 1 + 2;

void SortEntries(std::vector<GrooveEntry>& entries) {
    // The sort is stable, so notes with equal onsets, such as a chord, keep the order in which
    // they were added.
    std::stable_sort(
        entries.begin(), entries.end(),
        [](const GrooveEntry& a, const GrooveEntry& b) { return a.offset < b.offset; });
}

// Steps over a counted run of extra bytes without interpreting it; false when the count or the
// bytes run out.
bool SkipExtension8(ByteReader& in) {
    BYTE n = 0;
    return in.U8(n) && in.Skip(n);
}

bool SkipExtension16(ByteReader& in) {
    WORD n = 0;
    return in.U16(n) && in.Skip(n);
}

// The fraction is cut off toward zero: 121 ticks at scale 0.5 become 60.
std::int32_t Scaled(std::int32_t value, float scale) {
    return std::int32_t(double(value) * double(scale));
}

} // namespace

int Groove::Nearest(long p) const {
    const int count = int(entries.size());
    if (count == 0)
        return -1;
    auto distance = [&](int i) { return std::labs(p - long(entries[std::size_t(i)].offset)); };
    int lo = 0, hi = count - 1, mid = 0;
    while (lo <= hi) {
        mid = (lo + hi) / 2;
        const long offset = entries[std::size_t(mid)].offset;
        if (p == offset)
            return mid;
        if (p < offset) {
            if (mid == 0)
                break;
            hi = mid - 1;
        } else {
            lo = mid + 1;
        }
    }
    // The comparisons below read a neighbour of mid, which a single entry does not have.
    if (count == 1)
        return 0;
    if (mid == 0)
        return distance(1) < distance(0) ? 1 : 0;
    // After a miss the nearest entry is mid or one beside it. For offsets 0, 120, 240 and p 170
    // the search stops at index 2, and distance 50 against 70 gives index 1. At p 180 both are 60
    // away and index 2 stays.
    if (mid == count - 1)
        return distance(mid - 1) < distance(mid) ? mid - 1 : mid;
    const long here = distance(mid), before = distance(mid - 1), after = distance(mid + 1);
    if (before < here && before <= after)
        return mid - 1;
    if (after < here && after < before)
        return mid + 1;
    return mid;
}

Groove GrooveFromSong(CMusic* song) {
    Groove groove;
    const long from = song->GetFrom();
    // Thru belongs to the range, hence the 1: From 0 and Thru 1919 make 1920 ticks.
    groove.length = song->GetThru() - from + 1;
    for (int position = 0; position < song->GetNumTracks(); ++position) {
        CTrack* track = song->GetUseTrack(position);
        const tagEVENT* events = track ? track->GetEvents(1) : nullptr;
        // Testing events first also covers a null track, whose events pointer was set to null
        // above.
        for (long i = 0; events && i < track->GetNumEvents(); ++i) {
            const tagEVENT& e = events[i];
            if (e.type != EVT_CHANNEL || MsgKind(e.msg) != MIDI_NOTE_ON)
                continue;
            groove.entries.push_back({std::max<std::int32_t>(e.tick - std::int32_t(from), 0),
                                      e.duration, BYTE(MsgVelocity(e.msg))});
        }
    }
    // Notes were collected track after track, so their onsets are not yet in order across tracks.
    SortEntries(groove.entries);
    return groove;
}

// The timebase must not be 0, since ParseGroove refuses such a file.
std::string SerializeGroove(const Groove& groove, WORD timebase) {
    ByteWriter out;
    out.Text(MAGIC);
    out.U32(9);
    out.Text("GHDR");
    out.U16(VERSION);
    out.U8(0);
    out.U16(timebase);
    const std::size_t sizeAt = out.Position();
    out.U32(0);
    out.Text("DATA");
    out.U16(1);
    out.U8(0);
    out.I32(std::int32_t(groove.length));
    out.U16(0);
    out.U32(DWORD(groove.entries.size()));
    for (const auto& entry : groove.entries) {
        out.I32(entry.offset);
        out.I32(entry.length);
        out.U8(entry.velocity);
        out.U16(0);
    }
    // The data size is known only now. The 4 takes out the size field itself: an empty groove
    // gives 17, and two entries give 17 + 22 = 39.
    out.PatchU32(sizeAt, DWORD(out.Position() - sizeAt - 4));
    return out.Bytes();
}

bool ParseGroove(std::string_view bytes, WORD songTimebase, Groove& out) {
    ByteReader in(bytes);
    DWORD headerSize = 0;
    WORD version = 0, fileTimebase = 0;
    if (!in.Expect(MAGIC) || !in.U32(headerSize))
        return false;
    const std::size_t headerStart = in.Position();
    if (!in.Expect("GHDR") || !in.U16(version) || version < 100 || version > 199 ||
        !SkipExtension8(in) || !in.U16(fileTimebase) || fileTimebase == 0)
        return false;
    const float scale = float(songTimebase) / float(fileTimebase);
    DWORD dataSize = 0;
    WORD kind = 0;
    // The jump uses the stored header size rather than the current position, so header bytes after
    // the timebase are skipped.
    if (!in.Seek(headerStart + headerSize) || !in.U32(dataSize) || !in.Expect("DATA") ||
        !in.U16(kind) || kind == 0 || !SkipExtension8(in))
        return false;
    Groove groove;
    std::int32_t length = 0;
    DWORD count = 0;
    // CanHold checks the count against the bytes left before the resize below, so a damaged count
    // cannot cause a huge allocation. The length is tested after scaling, as a tiny one may shrink
    // to 0.
    if (!in.I32(length) || (length = Scaled(length, scale)) <= 0 || !SkipExtension16(in) ||
        !in.U32(count) || !in.CanHold(count, ENTRY_BYTES))
        return false;
    groove.length = length;
    groove.entries.resize(count);
    for (auto& entry : groove.entries) {
        if (!in.I32(entry.offset) || !in.I32(entry.length) || !in.U8(entry.velocity) ||
            !SkipExtension16(in))
            return false;
        entry.offset = Scaled(entry.offset, scale);
        entry.length = std::max(Scaled(entry.length, scale), 0);
        entry.velocity = std::min<BYTE>(entry.velocity, 127);
    }
    SortEntries(groove.entries);
    // Parsing worked on a local groove, so the earlier returns leave the caller's one unchanged.
    out = std::move(groove);
    return true;
}

bool ReadGrooveFile(const std::filesystem::path& path, WORD songTimebase, Groove& out) {
    const auto bytes = ReadSmallFile(path);
    return bytes && ParseGroove(*bytes, songTimebase, out);
}

bool WriteGrooveFile(const std::filesystem::path& path, const Groove& groove, WORD timebase) {
    return platform::WriteFileAtomically(path, SerializeGroove(groove, timebase));
}
