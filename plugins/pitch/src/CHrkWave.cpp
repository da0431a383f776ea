/*
 * Draws the newest analysed samples as one point per column, centred in the display. A notice puts
 * back the pixels under the old points, works out new heights from the analyser's samples and
 * draws them; a redraw uses the heights already held.
 */
#include "CHrkWave.h"

#include "CHrkRecognizer.h"
#include "TonegrabModule.h"

#include <algorithm>

namespace {

// Samples arrive scaled to about -128..128.
constexpr float kFullScale = 128.0f;

} // namespace

CHrkWave::CHrkWave(QWidget* parent) : CHrkDisplay(parent, "CHrkWave", true) {
    m_bkColor = 0x000000;
    // As many samples as half a capture window: the newest part of what was analysed.
    const CHrkRecognizer* recognizer = CTonegrabApp::Recognizer();
    // Without a recogniser this is 0, so the span is 0 and no column is drawn.
    m_capacity = recognizer ? recognizer->Analyzer().GetWindowSamples() / 2 : 0;
    m_heights.assign(size_t(m_capacity), 0);
    m_saved.assign(size_t(m_capacity), kNothingSaved);
}

void CHrkWave::LoadResources(SkinModule module, int id) {
    LoadSkinString(module, id);
    GetSkinColor(m_bkColor, 1);
    GetSkinColor(m_waveColor, 2);
    ReadGridSkin(3, 4, 5, 6);
}

void CHrkWave::SetWaveColor(COLORREF color) {
    SetAndRepaint(m_waveColor, color);
}

void CHrkWave::OnSized() {
    m_span = std::min(m_capacity, Width());
    // 256 columns in a width of 300 start at 22.
    m_left = (Width() - m_span) / 2;
    std::fill(m_heights.begin(), m_heights.end(), short(Height() / 2));
}

void CHrkWave::Reset() {
    for (int j = 0; j < m_span; ++j)
        RestorePoint(m_left + j, m_heights[size_t(j)], m_saved[size_t(j)]);
    std::fill(m_heights.begin(), m_heights.end(), short(Height() / 2));
    DrawColumns();
    update();
}

void CHrkWave::DrawColumns() {
    const QRgb wave = WaveColor();
    for (int j = 0; j < m_span; ++j) {
        m_saved[size_t(j)] = kNothingSaved;
        SetPoint(m_left + j, m_heights[size_t(j)], wave, m_saved[size_t(j)]);
    }
}

void CHrkWave::OnRedraw() {
    DrawColumns();
}

void CHrkWave::OnNotice() {
    const CHrkRecognizer* recognizer = CTonegrabApp::Recognizer();
    if (!recognizer)
        return;
    const CHrkAnalyzer& analysis = recognizer->Analyzer();
    const int window = analysis.GetWindowSamples();
    const int shown = std::min(m_span, window);
    const float* newest = analysis.Samples() + (window - shown);
    const int height = Height();
    // Needs the old heights, so it runs before they are replaced.
    for (int j = 0; j < m_span; ++j)
        RestorePoint(m_left + j, m_heights[size_t(j)], m_saved[size_t(j)]);
    // At height 100 a sample of 64 gives 50 - 50 = 0, the top row. Columns beyond shown keep their
    // earlier height.
    for (int j = 0; j < shown; ++j)
        m_heights[size_t(j)] = short(height / 2 - int(newest[j] * float(height) / kFullScale));
    DrawColumns();
}
