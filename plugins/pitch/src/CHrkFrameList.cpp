#include "CHrkFrameList.h"

#include <algorithm>
#include <array>
#include <new>

namespace {

constexpr int kVoices = 3;
constexpr float kVelocityScale = 127.0f * 30.0f;

struct Voice {
    bool busy = false;
    int note = 0;
    long tick = 0;
    long msec = 0;
    int velocity = 0;
    tagEVENT* written = nullptr;
};

int NoteOf(float note) {
    return int(note + 0.5f) & 0x7F;
}

void SetVelocity(tagEVENT& event, int velocity) {
    event.msg = (event.msg & ~0xFF0000u) | (DWORD(velocity) << 16);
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

std::vector<tagEVENT> CHrkFrameList::GetEvents(int channel, long maxGapMs) const {
    std::vector<tagEVENT> events;
    if (m_frames.size() < 2)
        return events;
    // Events are written in place, so room for the most there can be is kept up front.
    events.reserve((m_frames.size() - 1) * kVoices);
    std::array<Voice, kVoices> voices{};
    for (size_t f = 0; f + 1 < m_frames.size(); ++f) {
        const HRKFRAME& frame = m_frames[f];
        const HRKFRAME& next = m_frames[f + 1];
        // Across a gap the notes of this frame end one gap's length after it.
        const bool joined = next.msec - frame.msec <= maxGapMs;
        const long endMsec = joined ? next.msec : frame.msec + maxGapMs;
        const long endTick = joined ? next.tick
                                    : frame.tick + (next.tick - frame.tick) * maxGapMs /
                                                       std::max(1L, next.msec - frame.msec);
        std::array<int, kVoices> current{};
        std::array<bool, kVoices> matched{};
        for (int k = 0; k < kVoices; ++k)
            current[size_t(k)] = frame.Note(k) != 0 ? NoteOf(frame.Note(k)) : 0;

        for (int v = 0; v < kVoices; ++v) {
            Voice& voice = voices[size_t(v)];
            if (!voice.busy)
                continue;
            const auto k = std::find(current.begin(), current.end(), voice.note) - current.begin();
            if (k == kVoices) {
                voice.busy = false;
                continue;
            }
            voice.written->duration = endTick - voice.tick;
            voice.written->durationMsec = endMsec - voice.msec;
            const int velocity = NoteVelocity(next.Strength(v));
            if (velocity > voice.velocity)
                SetVelocity(*voice.written, velocity);
            matched[size_t(k)] = true;
            if (!joined)
                voice.busy = false;
        }
        for (int k = 0; k < kVoices; ++k) {
            Voice& voice = voices[size_t(k)];
            if (current[size_t(k)] == 0 || voice.busy || matched[size_t(k)])
                continue;
            tagEVENT event{};
            event.tick = frame.tick;
            event.msec = frame.msec;
            event.duration = endTick - frame.tick;
            event.durationMsec = endMsec - frame.msec;
            event.type = EVT_CHANNEL;
            event.flags = 1;
            voice.velocity = NoteVelocity(next.Strength(k));
            event.msg = DWORD(0x90 + (channel & 0x0F)) | DWORD(current[size_t(k)]) << 8 |
                        DWORD(voice.velocity) << 16;
            events.push_back(event);
            voice = {joined,     current[size_t(k)], frame.tick,
                     frame.msec, voice.velocity,     &events.back()};
        }
    }
    return events;
}
