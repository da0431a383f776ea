#include "CHrkChanges.h"

#include "CHrkAnalyzer.h"

#include <cmath>

namespace {

// A pitch this far from the last kept frame's (semitones) is another note.
constexpr float kChangeSemitones = 0.75f;
// Kept frames this close belong to one stretch of sound.
constexpr long kContiguousMs = 60;
// Frames that must hold the old pitch before, and the new one after, a change: about the
// shortest note.
constexpr int kSteadyFrames = 4;
constexpr int kConfirmFrames = 4;

} // namespace

void CHrkChanges::Reset() {
    Silence();
    m_lastFrequency = 0;
}

void CHrkChanges::Silence() {
    m_frame = -1;
    m_steady = 0;
}

void CHrkChanges::Hear(CHrkFrameList& frames, const HRKFRAME& frame, const CHrkAnalyzer& analyzer,
                       long windowEnd, long delay) {
    const std::vector<HRKFRAME>& kept = frames.Frames();
    const float frequency = analyzer.GetPeakFrequency(0);
    const bool contiguous = !kept.empty() && windowEnd - kept.back().msec <= kContiguousMs;
    const bool same = contiguous && std::abs(frame.note1 - kept.back().note1) <= kChangeSemitones;
    if (m_frame >= 0) {
        if (contiguous && std::abs(frame.note1 - m_note) <= kChangeSemitones) {
            if (++m_confirmed == kConfirmFrames && kept[size_t(m_frame)].onset < 0)
                frames.SetOnset(m_frame, m_onset);
        } else {
            m_frame = -1;
        }
    }
    if (contiguous && !same && frame.onset < 0 && m_steady >= kSteadyFrames) {
        const float takeover = analyzer.TakeoverMs(m_lastFrequency, frequency);
        m_frame = frames.GetCount();
        m_onset = windowEnd - std::lround(takeover) + delay;
        m_note = frame.note1;
        m_confirmed = 1;
    }
    m_steady = same ? m_steady + 1 : 1;
    m_lastFrequency = frequency;
}
