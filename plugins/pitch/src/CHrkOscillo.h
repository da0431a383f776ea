#pragma once
// The pitch trace: one point per analysis tick (the note of the strongest peak, notes 40 to 80
// over the height), scrolling from right to left over a horizontal grid.

#include "CHrkDisplay.h"

#include <array>

class CHrkOscillo : public CHrkDisplay {
    Q_OBJECT

public:
    static constexpr int kCapacity = 1024;

    explicit CHrkOscillo(QWidget* parent = nullptr);

    // Reads string id of module as the skin: background, trace and third colours, steps and
    // the two grids; missing items keep their values.
    void LoadResources(SkinModule module, int id);
    // Takes every point away.
    void Reset();

    int GetCount() const { return m_count; }
    // The height of point i (0 the newest), -1 for a gap.
    short GetPoint(int i) const { return m_points[size_t(i)]; }
    QRgb TraceColor() const { return controls::ToQColor(m_traceColor).rgb(); }

protected:
    void OnNotice() override;
    void OnRedraw() override;

private:
    int XOf(int i) const { return Width() - i * m_step; }

    COLORREF m_traceColor = 0x00FF00;
    COLORREF m_thirdColor = 0xFF0000;
    int m_step = 1;
    int m_secondStep = 1;
    int m_count = 0;
    std::array<short, kCapacity> m_points{};
    std::array<QRgb, kCapacity> m_saved{};
};
