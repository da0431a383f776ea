/*
 * Draws a row of vertical level meters whose bars are built from lines on every second pixel row,
 * coloured by band. Loading or initialising sets the range and colours, and Layout() turns them
 * into bar positions and pixel thresholds. SetLevelValue() then converts a value to a lit height,
 * which paintEvent() compares with those thresholds. Until a layout has run there are no channels
 * and levels are ignored; each layout also starts the channels afresh, dropping their lit heights
 * and on/off states.
 */
#include "Controls/CZelLevel.h"

#include <QPainter>

#include <algorithm>

CZelLevel::CZelLevel(QWidget* parent) : CControlBase(parent) {
    for (auto& bands : m_thresholds) {
        bands.fill(m_nMax);
    }
}

void CZelLevel::LoadResources(SkinModule module, int id) {
    // Kept because Layout() reads the threshold strings again, one per channel, from the ids after
    // this one.
    m_hThresholdModule = module;
    m_nThresholdId = id;
    LoadSkinString(module, id);
    GetSkinPair(m_nMin, m_nMax, 1);
    int a = 0;
    // Counts beyond the meter's tables are cut to them.
    if (GetSkinInt(a, 2)) {
        m_nChannels = std::clamp(a, 1, kMaxChannels);
    }
    if (GetSkinInt(a, 3)) {
        m_nBands = std::clamp(a, 1, kMaxBands);
    }
    GetSkinColor(m_crOff, 4);
    for (int band = 0; band < m_nBands; ++band) {
        GetSkinColor(m_crBands[band], 5 + band);
    }
    // Comes last, since Layout() may load other skin strings and the fields above must be read
    // from this one first.
    Layout();
}

void CZelLevel::InitLevelValue(int minimum, int maximum, int channels, COLORREF color,
                               COLORREF off) {
    // An empty range is refused and the earlier settings stay in force.
    if (minimum == maximum) {
        return;
    }
    m_nMin = minimum;
    m_nMax = maximum;
    m_crBands[0] = color;
    m_nChannels = std::clamp(channels, 1, kMaxChannels);
    m_crOff = off;
    Layout();
}

void CZelLevel::Layout() {
    m_layoutSize = size();
    const int w = width();
    const int h = AreaHeight();
    const int slot = w / m_nChannels;
    const int barWidth = slot * 3 / 4;
    // Centres the group of bars. A width of 100 with two channels gives slots of 50, bars of 37
    // and a first bar at (100 - 37 - 50) / 2 = 6, so the second starts at 56.
    const int first = (w - barWidth - (m_nChannels - 1) * slot) / 2;
    m_channels.assign(size_t(m_nChannels), Channel{});
    for (int i = 0; i < m_nChannels; ++i) {
        Channel& c = m_channels[size_t(i)];
        c.left = first + i * slot;
        c.width = barWidth;
        c.height = h - 6;
    }
    const qint64 range = qint64(m_nMax) - m_nMin;
    for (int i = 0; i < m_nChannels; ++i) {
        auto& thresholds = m_thresholds[size_t(i)];
        if (m_hThresholdModule != nullptr) {
            LoadSkinString(m_hThresholdModule, m_nThresholdId + 1 + i);
            QString field;
            for (int j = 1; j < m_nBands; ++j) {
                int value = 0;
                // Only a field that holds a number sets a threshold.
                if (HasSkinField(field, j) && !field.trimmed().isEmpty()) {
                    GetSkinInt(value, j);
                    thresholds[size_t(j - 1)] = value;
                }
            }
        }
        // The last band in use ends at the maximum, so the colours cover the scale to its top.
        thresholds[size_t(m_nBands - 1)] = m_nMax;
        for (int band = 0; band < kMaxBands; ++band) {
            m_pixelThresholds[size_t(i)][size_t(band)] =
                range > 0 ? int(h * (qint64(thresholds[size_t(band)]) - m_nMin) / range) : 0;
        }
    }
    update();
}

void CZelLevel::SetLevelValue(int channel, int value) {
    if (channel < 0 || channel >= int(m_channels.size()) || m_nMin >= m_nMax) {
        return;
    }
    Channel& c = m_channels[size_t(channel)];
    // A channel that is off takes the minimum whatever is passed. SetLevelOnOff() changes just the
    // flag, so the bar drops with the next value set here.
    if (!c.on) {
        value = m_nMin;
    }
    value = std::clamp(value, m_nMin, m_nMax);
    int lit = int(qint64(value - m_nMin) * AreaHeight() / (qint64(m_nMax) - m_nMin));
    // Full scale reaches the bar's bottom line: everything above it is lit.
    lit = std::min(lit, BottomLine(c));
    // Lines are two pixels apart, so an odd height would show nothing new. Value 50 of 0 to 100 on
    // 150 pixels gives 75, stored as 74.
    lit -= lit % 2;
    if (lit == c.lit) {
        return;
    }
    c.lit = lit;
    update(c.left, 0, c.width, height());
}

int CZelLevel::GetLevelValue(int channel) const {
    if (channel < 0 || channel >= int(m_channels.size()) || AreaHeight() <= 0) {
        return m_nMin;
    }
    // Computed back from the lit pixels, so it can be a little below the value set: 74 of 150
    // pixels on 0 to 100 reads as 49.
    return m_nMin + int((qint64(m_nMax) - m_nMin) * m_channels[size_t(channel)].lit / AreaHeight());
}

BOOL CZelLevel::GetLevelOnOff(int channel) const {
    if (channel < 0 || channel >= int(m_channels.size())) {
        return FALSE;
    }
    return m_channels[size_t(channel)].on;
}

void CZelLevel::SetLevelOnOff(int channel, BOOL on) {
    if (channel >= 0 && channel < int(m_channels.size())) {
        m_channels[size_t(channel)].on = on;
    }
}

void CZelLevel::paintEvent(QPaintEvent*) {
    QPainter dc(this);
    dc.fillRect(rect(), Qt::black);
    const QColor off = controls::ToQColor(m_crOff);
    for (size_t i = 0; i < m_channels.size(); ++i) {
        const Channel& c = m_channels[i];
        int y = BottomLine(c);
        int drawn = 0;
        for (int band = 0; band < m_nBands; ++band) {
            const QColor color = controls::ToQColor(m_crBands[band]);
            // The count carries over from band to band, so a band begins where the one before
            // ended, and one whose threshold is already passed draws nothing.
            while (drawn < m_pixelThresholds[i][size_t(band)] && drawn < c.lit) {
                dc.fillRect(c.left, y, c.width, 1, color);
                y -= 2;
                drawn += 2;
            }
        }
        for (; y > 0; y -= 2) {
            dc.fillRect(c.left, y, c.width, 1, off);
        }
    }
}

void CZelLevel::resizeEvent(QResizeEvent*) {
    // Qt may deliver a hidden widget's resize late; only a new size lays the bars out again.
    if (!m_channels.empty() && size() != m_layoutSize) {
        // A needless layout here would blank the levels being shown.
        Layout();
    }
}
