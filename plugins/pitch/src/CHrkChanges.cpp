#include "CHrkChanges.h"

#include "CHrkAnalyzer.h"

#include <cmath>

namespace {

// A pitch this far from the last kept frame's (semitones) is another note.
constexpr float kChangeSemitones = 0.75f;
// Kept frames this close belong to one stretch of sound.
constexpr long kContiguousMs = 60;
// Frames that must hold a pitch, before and after a change: about the shortest note.
constexpr int kConfirmFrames = 4;

} // namespace

void CHrkChanges::Reset() {
    Silence();
}

void CHrkChanges::Silence() {
    m_runFrame = -1;
    m_runLength = 0;
    m_heldNote = 0;
}

void CHrkChanges::Hear(CHrkFrameList& frames, const HRKFRAME& frame, const CHrkAnalyzer& analyzer,
                       long windowEnd, long delay) {
    const std::vector<HRKFRAME>& kept = frames.Frames();
    if (kept.empty() || windowEnd - kept.back().msec > kContiguousMs)
        Silence();
    if (m_runFrame >= 0 && std::abs(frame.note1 - m_runNote) <= kChangeSemitones) {
        ++m_runLength;
    } else {
        // A new pitch: where it took over from the held one is measured while the window still
        // holds the moment.
        m_runFrame = frames.GetCount();
        m_runNote = frame.note1;
        m_runLength = 1;
        m_runFrequency = analyzer.GetPeakFrequency(0);
        m_runOnset = -1;
        if (m_heldNote > 0 && std::abs(frame.note1 - m_heldNote) > kChangeSemitones) {
            const float takeover = analyzer.TakeoverMs(m_heldFrequency, m_runFrequency);
            m_runOnset = windowEnd - std::lround(takeover) + delay;
        }
    }
    if (m_runLength < kConfirmFrames)
        return;
    if (m_runLength == kConfirmFrames && m_runOnset >= 0) {
        // No onset in the run's frames so far: the pitch changed with no new attack.
        bool struck = frame.onset >= 0;
        for (size_t i = size_t(m_runFrame); i < kept.size(); ++i)
            struck = struck || kept[i].onset >= 0;
        if (!struck)
            frames.SetOnset(m_runFrame, m_runOnset);
    }
    m_heldNote = m_runNote;
    m_heldFrequency = m_runFrequency;
}
