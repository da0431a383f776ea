/*
 * Draws the scrolling pitch trace. Points and the pixels they covered are held newest first; each
 * notice puts the covered pixels back, moves the points one place older and draws them again, then
 * takes the new note into place 0. A redraw sets the points again without moving them.
 */
#include "CHrkOscillo.h"

#include "CHrkRecognizer.h"
#include "TonegrabModule.h"

namespace {

constexpr float kLowestNote = 40.0f;
constexpr int kNoteSpan = 40;

} // namespace

CHrkOscillo::CHrkOscillo(QWidget* parent) : CHrkDisplay(parent, "CHrkOscillo", false) {
    m_points.fill(-1);
    m_saved.fill(kNothingSaved);
}

void CHrkOscillo::LoadResources(SkinModule module, int id) {
    LoadSkinString(module, id);
    GetSkinColor(m_bkColor, 1);
    GetSkinColor(m_traceColor, 2);
    GetSkinColor(m_thirdColor, 3);
    GetSkinPair(m_step, m_secondStep, 4);
    ReadGridSkin(5, 6, 7, 8);
}

void CHrkOscillo::Reset() {
    // Comes before the fills below, which wipe the positions and colours it needs.
    for (int i = 0; i < m_count; ++i)
        RestorePoint(XOf(i), m_points[size_t(i)], m_saved[size_t(i)]);
    m_points.fill(-1);
    m_saved.fill(kNothingSaved);
    m_count = 0;
    update();
}

void CHrkOscillo::OnNotice() {
    const CHrkRecognizer* recognizer = CTonegrabApp::Recognizer();
    if (!recognizer)
        return;
    if (m_count < Width() && m_count < kCapacity)
        ++m_count;
    const QRgb trace = TraceColor();
    const int oldest = m_count - 1;
    RestorePoint(XOf(oldest), m_points[size_t(oldest)], m_saved[size_t(oldest)]);
    // Runs from old to new, so point i - 1 is copied before it is overwritten, and its place is
    // cleared before a newer point is drawn there.
    for (int i = oldest; i >= 1; --i) {
        RestorePoint(XOf(i - 1), m_points[size_t(i - 1)], m_saved[size_t(i - 1)]);
        m_points[size_t(i)] = m_points[size_t(i - 1)];
        m_saved[size_t(i)] = kNothingSaved;
        if (m_points[size_t(i)] >= 0)
            SetPoint(XOf(i), m_points[size_t(i)], trace, m_saved[size_t(i)]);
    }
    const CHrkAnalyzer& analysis = recognizer->Analyzer();
    const int height = Height();
    // At height 200 and step 1, note 60 gives 201 - 20 * 200 / 40 = 101.
    m_points[0] =
        analysis.IsSounding()
            ? short(height + 1 -
                    int((analysis.GetNote(0) - kLowestNote) * float(m_step)) * height / kNoteSpan)
            : short(-1);
    m_saved[0] = kNothingSaved;
}

void CHrkOscillo::OnRedraw() {
    const QRgb trace = TraceColor();
    for (int i = m_count - 1; i >= 0; --i) {
        m_saved[size_t(i)] = kNothingSaved;
        if (m_points[size_t(i)] >= 0)
            SetPoint(XOf(i), m_points[size_t(i)], trace, m_saved[size_t(i)]);
    }
}
