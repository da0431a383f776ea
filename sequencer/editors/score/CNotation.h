#pragma once
// The notation builder: turns the note events of a track into the items a score shows (notes
// and rests with a note-value class), split at bar lines and beats into writable values, tied
// where a note was split, and marked as triplet members where the timing says so. One builder
// serves one score view and keeps, per track, one item list or two for a grand staff.
//
// Each staff is built by two identical sweeps: a counting sweep sizes the list exactly, the
// filling sweep writes it. All builder state (the triplet group included) lives in the object
// and is reset for every build. GUI thread; the lists are owned by the builder.

#include <records/EventFields.h>
#include <records/WinTypes.h>
#include <records/tagEVENT.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class CMusic;

// The key of a note event: its message's first data byte.
inline int NoteKey(const tagEVENT& event) {
    return MsgKey(event.msg);
}

// Pitch of a rest item.
inline constexpr BYTE NOTATION_REST = 255;

struct tagNOTATIONITEM {
    std::int32_t start = 0;
    std::int32_t length = 0;
    std::int32_t eventIndex = 0; // the note-on event in the track's event array
    std::uint8_t pitch = 0;      // NOTATION_REST for a rest
    std::uint8_t noteClass = 0;  // 1 thirty-second .. 10 whole
    std::uint8_t tiedFromBar = 0;
    std::int32_t tieToNext = 0;
    std::int32_t continuationTick = 0; // start of the next piece of the same note; 0 on the last
    std::int32_t tripletUnit = 0;      // length of one triplet member; 0 outside triplets

    bool IsRest() const { return pitch == NOTATION_REST; }
};

// Staff kinds of a score row.
enum StaffKind { STAFF_TREBLE = 0, STAFF_BASS = 1, STAFF_GRAND = 2 };

class CNotation {
public:
    struct TrackLists {
        int track = 0;
        int staffCount = 0;
        std::vector<tagNOTATIONITEM> upper; // the single or upper staff
        std::vector<tagNOTATIONITEM> lower; // the lower staff of a grand staff
    };

    explicit CNotation(CMusic* song = nullptr);

    void SetSong(CMusic* song) { m_song = song; }

    // Builds the lists of one track from its events. The timebase and ticksPerMeasure arguments
    // are accepted for the caller's convenience; the song's own timebase and meters rule.
    void BuildTrack(const tagEVENT* events, long eventCount, long timebase, long ticksPerMeasure,
                    long songEndTick, int scoreGrid, int fillIn, int staffKind, int track,
                    int splitKey);

    // Event indexes of the first non-rest item starting in [fromTick, toTick) and of the last
    // one starting before toTick, over both staves; -1 when there is none.
    void FindEventRange(int track, long fromTick, long toTick, long& first, long& last) const;
    // The event index of the note under a click at (pitch, tick) in items firstItem..lastItem of
    // the staff, or -1; itemIndex receives the item.
    long HitTest(int track, int pitch, long tick, int& itemIndex, int staff, int firstItem,
                 int lastItem, long tolerance) const;
    // The item of a non-rest piece of eventIndex in firstItem..lastItem; staff receives 0 or 1.
    int FindItem(int track, long eventIndex, int firstItem, int lastItem, int& staff) const;
    void FreeLists();
    void FreeTrack(int track);

    const TrackLists& Lists(int track) const { return m_lists[std::size_t(track & 0xFF)]; }
    const std::vector<tagNOTATIONITEM>& Items(int track, int staff) const {
        return staff == 1 ? Lists(track).lower : Lists(track).upper;
    }
    // How many items the counting sweep of the last built staff counted (the filling sweep
    // writes exactly as many).
    long LastCount() const { return m_lastCount; }

    // The note-value class of a length at the current timebase (1 .. 10).
    int ClassOf(long length) const;
    // Cuts the next writable piece off a length starting at start; returns the piece and
    // whether another piece follows (the rest of the length is in Remainder()).
    long NextPiece(long length, long start, long beatUnit, long measureStart, bool& more);
    long Remainder() const { return m_remainder; }
    // Thresholds for the song's timebase and the score grid 0..3.
    void SetGrid(int scoreGrid);

private:
    void BuildStaff(const tagEVENT* events, long eventCount, long songEndTick, int fillIn,
                    std::vector<tagNOTATIONITEM>& out);
    void Sweep(const tagEVENT* events, long eventCount, long songEndTick, int fillIn);
    bool IsStaffNote(const tagEVENT& event) const;
    long QuantiseOffset(long offset) const;
    long QuantiseStart(long tick) const;
    long MeasureStart(long tick) const;
    long BeatUnitAt(long tick) const;
    bool FindTriplet(const tagEVENT* events, long eventCount, long index, long beatUnit);
    bool IsTripletMember(long tick, long duration);
    long FillInLength(const tagEVENT* events, long eventCount, long index, long start, long D);
    void SplitAtBars(long start, long length, int pitch, long tripletUnit, long beatUnit,
                     long eventIndex);
    void EmitPieces(long start, long length, int pitch, bool continuation, long tripletUnit,
                    long measureStart, int tiedFromBar, long eventIndex);
    void Emit(long start, long length, int pitch, bool tieToNext, int tiedFromBar, long tripletUnit,
              long eventIndex);

    CMusic* m_song = nullptr;
    std::array<TrackLists, 256> m_lists{};

    // State of one build.
    std::vector<tagNOTATIONITEM>* m_fill = nullptr; // null in the counting sweep
    long m_count = 0;
    long m_lastCount = 0;
    long m_remainder = 0;
    long m_c = 120;
    long m_d = 7;
    long m_c32 = 3;
    long m_grid = 15;             // G
    long m_tolerance = 30;        // g
    bool m_lowerTolerance = true; // thirty-second grid: an exact half goes down
    std::array<long, 9> m_bounds{};
    int m_staffKind = STAFF_TREBLE;
    int m_pass = 0;
    int m_splitKey = 60;
    long m_beatUnit = 120;
    long m_tripletCountdown = 0;
    long m_tripletUnit = 0;
    std::optional<long> m_tripletStart;
};
