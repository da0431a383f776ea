#include "CHrkFrameList.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <vector>

namespace {

constexpr int kVoices = 3;
constexpr float kVelocityScale = 127.0f * 30.0f;
// An onset this soon after a note's start times that note instead of ending it.
constexpr long kOnsetSlackMs = 60;
// A sounding note holds while the pitch stays this close to it (semitones).
constexpr float kHoldSemitones = 0.75f;
// A struck note that moves a semitone on within this time is one note sung with a scoop.
constexpr long kScoopMs = 150;
// An onset this long before the frame that starts a note times that note.
constexpr long kOnsetReachMs = 150;

// A note being built: its voice, pitch, times and velocity.
struct Note {
    int voice = 0;
    int note = 0;
    long startMs = 0;
    long endMs = 0;
    long startTick = 0;
    long endTick = 0;
    int velocity = 0;
    bool onset = false; // it starts at an onset
    bool kept = true;
    std::vector<float> pitches; // of its frames, unrounded

    long Length() const { return endMs - startMs; }
    // Takes in a frame's pitch: the note is the median of them, so that a scoop into the note
    // or a vibrato around it does not name it.
    void Hear(float pitch) {
        pitches.push_back(pitch);
        Settle();
    }
    void Settle() {
        std::vector<float> sorted = pitches;
        const auto middle = sorted.begin() + std::ptrdiff_t(sorted.size() / 2);
        std::nth_element(sorted.begin(), middle, sorted.end());
        note = int(*middle + 0.5f) & 0x7F;
    }
};

int NoteOf(float note) {
    return int(note + 0.5f) & 0x7F;
}

// How far the melody's pitches sit from the equal-tempered semitones, -0.5..0.5: the mean of
// their deviations, taken round the semitone circle so that pitches about half a semitone off
// do not cancel out. A singer or an instrument tuned a little flat or sharp keeps its notes.
float Tuning(const std::vector<HRKFRAME>& frames) {
    double x = 0;
    double y = 0;
    for (const HRKFRAME& frame : frames) {
        if (frame.note1 <= 0)
            continue;
        const double angle = 2 * M_PI * double(frame.note1);
        x += std::cos(angle);
        y += std::sin(angle);
    }
    return x == 0 && y == 0 ? 0.0f : float(std::atan2(y, x) / (2 * M_PI));
}

// The tick at ms, on the line through the two frames.
long TickAt(const HRKFRAME& frame, const HRKFRAME& next, long ms) {
    const long span = std::max(1L, next.msec - frame.msec);
    return frame.tick + (next.tick - frame.tick) * (ms - frame.msec) / span;
}

// Joins fragments of one voice to a neighbour of their pitch or drops them, then joins
// neighbours of one pitch that no onset parts.
void Hold(std::vector<Note>& notes, int voice, long maxGapMs, long shortestMs) {
    std::vector<Note*> line;
    for (Note& n : notes) {
        if (n.voice == voice && n.kept)
            line.push_back(&n);
    }
    auto touching = [maxGapMs](const Note* a, const Note* b) {
        return a && b && b->startMs - a->endMs <= maxGapMs;
    };
    auto join = [](Note* into, Note* from) {
        into->startMs = std::min(into->startMs, from->startMs);
        into->startTick = std::min(into->startTick, from->startTick);
        into->endMs = std::max(into->endMs, from->endMs);
        into->endTick = std::max(into->endTick, from->endTick);
        into->velocity = std::max(into->velocity, from->velocity);
        into->onset = into->onset || from->onset;
        into->pitches.insert(into->pitches.end(), from->pitches.begin(), from->pitches.end());
        into->Settle();
        from->kept = false;
    };
    Note* previous = nullptr;
    for (size_t i = 0; i < line.size(); ++i) {
        Note* n = line[i];
        Note* next = i + 1 < line.size() ? line[i + 1] : nullptr;
        if (n->Length() >= shortestMs) {
            previous = n;
            continue;
        }
        if (touching(previous, n) && previous->note == n->note) {
            join(previous, n);
        } else if (touching(n, next) && next->note == n->note && !next->onset) {
            join(next, n);
        } else {
            n->kept = false;
            // A glide into the next note: that note began where the glide did.
            if (n->onset && touching(n, next) && !next->onset) {
                next->startMs = n->startMs;
                next->startTick = n->startTick;
                next->onset = true;
            }
        }
    }
    previous = nullptr;
    for (Note* n : line) {
        if (!n->kept)
            continue;
        const bool scoop = previous && previous->onset && std::abs(previous->note - n->note) == 1 &&
                           previous->Length() < kScoopMs;
        // A note sung from a semitone below or above takes the pitch it settles on.
        if (touching(previous, n) && !n->onset && (previous->note == n->note || scoop))
            join(previous, n);
        else
            previous = n;
    }
}

} // namespace

int NoteVelocity(float strength) {
    const float v = strength * kVelocityScale;
    return v >= 127.0f ? 127 : std::max(1, int(v));
}

int CHrkFrameList::Append(const HRKFRAME& frame) {
    try {
        m_frames.push_back(frame);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return 1;
}

std::vector<tagEVENT> CHrkFrameList::GetEvents(int channel, long maxGapMs, long shortestMs) const {
    std::vector<tagEVENT> events;
    if (m_frames.size() < 2)
        return events;
    const float tuning = Tuning(m_frames);
    std::vector<Note> notes;
    // Each voice's sounding note (an index into notes) or -1; the melody voice's notes.
    std::array<long, kVoices> sounding{-1, -1, -1};
    std::vector<size_t> melody;
    // Moves the start of the melody's newest note to ms (not before the previous one began), and
    // the end of the previous one.
    auto startMelodyAt = [&](long ms, const HRKFRAME& frame, const HRKFRAME& next) {
        Note& n = notes[melody.back()];
        Note* before = melody.size() > 1 ? &notes[melody[melody.size() - 2]] : nullptr;
        if (before)
            ms = std::max(ms, before->startMs + 1);
        n.startMs = ms;
        n.startTick = TickAt(frame, next, ms);
        n.onset = true;
        if (before) {
            if (before->endMs > ms) {
                before->endMs = ms;
                before->endTick = n.startTick;
            }
        }
    };
    for (size_t f = 0; f + 1 < m_frames.size(); ++f) {
        const HRKFRAME& frame = m_frames[f];
        const HRKFRAME& next = m_frames[f + 1];
        // Across a gap the notes of this frame end one gap's length after it.
        const bool joined = next.msec - frame.msec <= maxGapMs;
        const long endMsec = joined ? next.msec : frame.msec + maxGapMs;
        const long endTick = TickAt(frame, next, endMsec);
        std::array<int, kVoices> current{};
        std::array<bool, kVoices> matched{};
        for (int k = 0; k < kVoices; ++k)
            current[size_t(k)] = frame.Note(k) != 0 ? NoteOf(frame.Note(k) - tuning) : 0;

        // An onset soon after the melody's note began times that note; a later one ends it.
        if (frame.onset >= 0 && sounding[0] >= 0) {
            Note& n = notes[size_t(sounding[0])];
            if (frame.onset <= n.startMs + kOnsetSlackMs) {
                if (!n.onset && frame.onset < n.startMs)
                    startMelodyAt(frame.onset, frame, next);
                n.onset = true;
            } else {
                n.endMs = frame.onset;
                n.endTick = TickAt(frame, next, frame.onset);
                sounding[0] = -1;
            }
        }

        for (int v = 0; v < kVoices; ++v) {
            if (sounding[size_t(v)] < 0)
                continue;
            Note& n = notes[size_t(sounding[size_t(v)])];
            // A sounding note holds while the pitch stays within reach of it, so a pitch between
            // two semitones (a slow vibrato, a flat voice) does not flicker between them.
            int k = 0;
            while (k < kVoices &&
                   !(current[size_t(k)] != 0 &&
                     std::abs(frame.Note(k) - tuning - float(n.note)) <= kHoldSemitones))
                ++k;
            if (k == kVoices) {
                sounding[size_t(v)] = -1;
                continue;
            }
            n.endMs = endMsec;
            n.endTick = endTick;
            n.velocity = std::max(n.velocity, NoteVelocity(next.Strength(v)));
            n.Hear(frame.Note(k) - tuning);
            matched[size_t(k)] = true;
            if (!joined)
                sounding[size_t(v)] = -1;
        }
        for (int k = 0; k < kVoices; ++k) {
            if (current[size_t(k)] == 0 || sounding[size_t(k)] >= 0 || matched[size_t(k)])
                continue;
            Note n;
            n.voice = k;
            n.note = current[size_t(k)];
            n.startMs = frame.msec;
            n.startTick = frame.tick;
            n.endMs = endMsec;
            n.endTick = endTick;
            n.velocity = NoteVelocity(next.Strength(k));
            n.Hear(frame.Note(k) - tuning);
            notes.push_back(n);
            sounding[size_t(k)] = long(notes.size()) - 1;
            if (k != 0)
                continue;
            melody.push_back(notes.size() - 1);
            if (frame.onset >= 0 && frame.onset >= frame.msec - kOnsetReachMs)
                startMelodyAt(std::min(frame.onset, frame.msec), frame, next);
        }
    }
    if (shortestMs > 0) {
        for (int v = 0; v < kVoices; ++v)
            Hold(notes, v, maxGapMs, shortestMs);
    }

    std::stable_sort(notes.begin(), notes.end(),
                     [](const Note& a, const Note& b) { return a.startMs < b.startMs; });
    for (const Note& n : notes) {
        if (!n.kept)
            continue;
        tagEVENT event{};
        event.tick = n.startTick;
        event.msec = n.startMs;
        event.duration = n.endTick - n.startTick;
        event.durationMsec = n.endMs - n.startMs;
        event.type = EVT_CHANNEL;
        event.flags = 1;
        event.msg = DWORD(0x90 + (channel & 0x0F)) | DWORD(n.note) << 8 | DWORD(n.velocity) << 16;
        events.push_back(event);
    }
    return events;
}
