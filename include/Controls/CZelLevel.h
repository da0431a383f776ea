#pragma once
// A level meter: up to 32 vertical bars side by side, one per channel, each of horizontal
// lines two pixels apart. Lines below a channel's level are lit in the colour of the band
// they fall in (up to five bands, each with its own upper threshold per channel); lines above
// are drawn in the off colour. Sends no notifications.

#include "Controls/CControlBase.h"

#include <array>
#include <vector>

class CZelLevel : public CControlBase {
    Q_OBJECT

public:
    static constexpr int kMaxChannels = 32;
    static constexpr int kMaxBands = 5;

    explicit CZelLevel(QWidget* parent = nullptr);

    // Skin: minimum:maximum / channels / bands / off colour / one colour per band. Strings
    // id + 1 + i hold channel i's band thresholds, one field per band but the last.
    void LoadResources(SkinModule module, int id);
    // A channel count of 0 counts as 1; equal bounds change nothing further.
    void InitLevelValue(int minimum, int maximum, int channels, COLORREF color, COLORREF off);
    // Clamped into the range; a channel switched off shows the minimum.
    void SetLevelValue(int channel, int value);
    int GetLevelValue(int channel) const;
    BOOL GetLevelOnOff(int channel) const;
    void SetLevelOnOff(int channel, BOOL on);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    struct Channel {
        int lit = 0; // lit height in pixels, even
        int left = 0;
        int top = 3;
        int width = 0;
        int height = 0;
        BOOL on = TRUE;
    };

    // Height of the drawing area: the client height less the top line.
    int AreaHeight() const { return height() - 1; }
    void Layout();
    // The row of the bottom line of a bar.
    int BottomLine(const Channel& channel) const { return channel.top + channel.height; }

    QSize m_layoutSize; // the size of the last layout
    std::vector<Channel> m_channels;
    int m_nChannels = 1;
    int m_nBands = 1;
    COLORREF m_crBands[kMaxBands] = {0x00FF00, 0x00FFFF, 0x0080FF, 0x0000FF, 0x0000FF};
    COLORREF m_crOff = 0x303030;
    int m_nMin = 0;
    int m_nMax = 127;
    // Band thresholds per channel, in value units and in pixels.
    std::array<std::array<int, kMaxBands>, kMaxChannels> m_thresholds;
    std::array<std::array<int, kMaxBands>, kMaxChannels> m_pixelThresholds{};
    SkinModule m_hThresholdModule = nullptr;
    int m_nThresholdId = 0;
};
