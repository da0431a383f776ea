#pragma once
// The page layout of a printed score as a pure function: which measures go on which system of
// which page, and the horizontal scale of each system so that its measures fill the width.
// Inputs are the printed measures (length, key and meter of each) and the print metrics.

#include <array>
#include <cstdint>
#include <vector>

inline constexpr int kMaxSystemsPerPage = 20;
inline constexpr int kMaxScorePages = 999;

struct tagSTAFFPAGE {
    std::int32_t firstMeasure = 0;
    std::int32_t lastMeasure = 0;
    std::int32_t spareHeight = 0;
    std::array<std::int32_t, kMaxSystemsPerPage> measuresPerSystem{};
    std::array<std::int32_t, kMaxSystemsPerPage> scale{}; // pixels per four quarter notes
    std::int16_t systems = 0;
};

struct ScoreMeasure {
    long ticks = 0;
    int key = 0; // sharps positive, flats negative
    int numerator = 4;
    int denominator = 4;
};

struct ScorePageMetrics {
    int left = 0;
    int right = 0;
    int height = 0;
    int naturalWidth = 0;
    int trebleWidth = 0;
    int sharpWidth = 0;
    int digitWidth = 0;
    long timebase = 120;
    long scale = 240;     // pixels per four quarter notes before spreading
    int systemHeight = 1; // the rows of one system
    int pageNumberHeight = 0;
    int titleHeight = 0; // the title block on page 1
};

// The width of a meter signature: one digit, or two when either number is above 9.
int MeterWidth(const ScorePageMetrics& metrics, const ScoreMeasure& measure);
// Whether one system and the page number (and the title block) fit on a page.
bool SystemFitsOnPage(const ScorePageMetrics& metrics);
// The pages for the measures, page 1 first; none without measures. Stops at 999 pages.
std::vector<tagSTAFFPAGE> LayoutScorePages(const std::vector<ScoreMeasure>& measures,
                                           const ScorePageMetrics& metrics);
