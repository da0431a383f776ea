// The printed score's page layout: systems per page, measures per system, the scale that
// spreads a system's measures over the width, and every measure placed exactly once.

#include "editors/score/ScorePageLayout.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

ScorePageMetrics Metrics() {
    ScorePageMetrics m;
    m.left = 40;
    m.right = 1000;
    m.height = 1000;
    m.naturalWidth = 10;
    m.trebleWidth = 30;
    m.sharpWidth = 10;
    m.digitWidth = 12;
    m.timebase = 120;
    m.scale = 240; // a 4/4 measure is 240 pixels wide
    m.systemHeight = 200;
    m.pageNumberHeight = 50;
    m.titleHeight = 150;
    return m;
}

std::vector<ScoreMeasure> FourFour(int count) {
    return std::vector<ScoreMeasure>(std::size_t(count), ScoreMeasure{480, 0, 4, 4});
}

int MeasuresOn(const tagSTAFFPAGE& page) {
    return std::accumulate(page.measuresPerSystem.begin(),
                           page.measuresPerSystem.begin() + page.systems, 0);
}

TEST(ScorePageLayout, PagesHoldWholeSystemsOfMeasures) {
    const auto pages = LayoutScorePages(FourFour(40), Metrics());
    // Page 1: (1000 - 50 - 150) / 200 = 4 systems; later pages (1000 - 50) / 200 = 4, spare 150.
    ASSERT_GE(pages.size(), 2u);
    EXPECT_EQ(pages[0].systems, 4);
    EXPECT_EQ(pages[0].spareHeight, 0);
    EXPECT_EQ(pages[1].spareHeight, 150);
    // The first system has the meter in its header: 40 + 10 + 30 + 20 + 12 + 10 = 122; four
    // measures reach 1082, which passes the edge by less than half a measure.
    EXPECT_EQ(pages[0].measuresPerSystem[0], 4);
    EXPECT_EQ(pages[0].scale[0], (1000 - 122) * 480 / (4 * 480));
    int placed = 0;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        EXPECT_EQ(pages[p].firstMeasure, placed) << "page " << p + 1;
        placed += MeasuresOn(pages[p]);
        EXPECT_EQ(pages[p].lastMeasure, placed - 1) << "page " << p + 1;
    }
    EXPECT_EQ(placed, 40) << "the last measure is printed";
}

TEST(ScorePageLayout, KeyAndMeterChangesWidenTheirMeasure) {
    auto plain = FourFour(3);
    auto changed = plain;
    changed[1].key = 3; // three sharps from the second measure on
    changed[2].key = 3;
    const auto a = LayoutScorePages(plain, Metrics());
    const auto b = LayoutScorePages(changed, Metrics());
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    ASSERT_EQ(a[0].measuresPerSystem[0], 3);
    ASSERT_EQ(b[0].measuresPerSystem[0], 3);
    // The signature (3 sharps + meter + 2 naturals = 62 pixels) comes off the measures' width.
    EXPECT_EQ(a[0].scale[0] - b[0].scale[0], 62 * 4 * 120 / (3 * 480));

    auto meters = FourFour(3);
    meters[2].numerator = 12;
    meters[2].denominator = 8;
    meters[2].ticks = 720;
    const auto c = LayoutScorePages(meters, Metrics());
    // A meter change alone adds the two-digit meter and a natural's width.
    EXPECT_EQ(c[0].scale[0], (1000 - 122 - 24 - 10) * 480 / (2 * 480 + 720));
}

TEST(ScorePageLayout, EdgeCases) {
    EXPECT_TRUE(LayoutScorePages({}, Metrics()).empty()) << "no measures, no pages";

    // One measure: one page, one system.
    const auto one = LayoutScorePages(FourFour(1), Metrics());
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].systems, 1);
    EXPECT_EQ(one[0].lastMeasure, 0);

    // A measure wider than the page still takes a system of its own.
    ScorePageMetrics narrow = Metrics();
    narrow.right = 300;
    const auto wide = LayoutScorePages(FourFour(3), narrow);
    ASSERT_EQ(wide.size(), 1u);
    EXPECT_EQ(wide[0].systems, 3);
    for (int s = 0; s < 3; ++s)
        EXPECT_EQ(wide[0].measuresPerSystem[std::size_t(s)], 1);

    // A very tall page stops at 20 systems; the fit test sees a page too small for one.
    ScorePageMetrics tall = Metrics();
    tall.height = 100000;
    EXPECT_EQ(LayoutScorePages(FourFour(200), tall)[0].systems, kMaxSystemsPerPage);
    ScorePageMetrics small = Metrics();
    small.height = 399;
    EXPECT_FALSE(SystemFitsOnPage(small));
    small.height = 400;
    EXPECT_TRUE(SystemFitsOnPage(small));
}

} // namespace
