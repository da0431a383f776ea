#pragma once
// The waveform display: the newest samples of the analysed window, one per column, centred in
// the control over a grid through its centre.

#include "CHrkDisplay.h"

#include <vector>

class CHrkWave : public CHrkDisplay {
    Q_OBJECT

public:
    explicit CHrkWave(QWidget* parent = nullptr);

    // Reads string id of module as the skin: background and wave colours and the two grids;
    // missing items keep their values.
    void LoadResources(SkinModule module, int id);
    // Puts the flat line back.
    void Reset();

    COLORREF GetWaveColor() const { return m_waveColor; }
    void SetWaveColor(COLORREF color);
    // Columns that show samples: left up to, not including, right.
    int GetLeft() const { return m_left; }
    int GetRight() const { return m_left + m_span; }
    // The height drawn in column left + j.
    short GetSample(int j) const { return m_heights[size_t(j)]; }

protected:
    void OnNotice() override;
    void OnRedraw() override;
    void OnSized() override;

private:
    QRgb WaveColor() const { return controls::ToQColor(m_waveColor).rgb(); }
    void DrawColumns();

    COLORREF m_waveColor = 0xFFFF00;
    int m_capacity = 0;
    int m_span = 0;
    int m_left = 0;
    std::vector<short> m_heights;
    std::vector<QRgb> m_saved;
};
