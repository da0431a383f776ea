/*
 * Breaks measures into systems and systems into pages. Each system takes measures greedily at the
 * nominal scale and then gets a scale of its own, which fits its ticks to the width that header
 * and changes leave free. An empty list gives no pages, and measures beyond kMaxScorePages are
 * left out.
 */
#include "editors/score/ScorePageLayout.h"

#include <algorithm>
#include <cstdlib>

namespace {

// What a change of key or meter before a measure adds to the system's width.
int ChangeWidth(const ScorePageMetrics& m, const ScoreMeasure& before, const ScoreMeasure& at) {
    if (at.key != before.key) {
        // A change to key 0 is as wide as the old signature: from three sharps to none counts 3.
        const int accidentals = std::abs(at.key != 0 ? at.key : before.key);
        return accidentals * m.sharpWidth + MeterWidth(m, at) + 2 * m.naturalWidth;
    }
    if (at.numerator != before.numerator || at.denominator != before.denominator)
        return MeterWidth(m, at) + m.naturalWidth;
    return 0;
}

} // namespace

int MeterWidth(const ScorePageMetrics& metrics, const ScoreMeasure& measure) {
    const bool wide = measure.numerator > 9 || measure.denominator > 9;
    return metrics.digitWidth * (wide ? 2 : 1);
}

bool SystemFitsOnPage(const ScorePageMetrics& metrics) {
    // Tests the first page, the tightest one, since only it gives up height to the title.
    return metrics.height >= metrics.systemHeight + metrics.pageNumberHeight + metrics.titleHeight;
}

std::vector<tagSTAFFPAGE> LayoutScorePages(const std::vector<ScoreMeasure>& measures,
                                           const ScorePageMetrics& m) {
    std::vector<tagSTAFFPAGE> pages;
    const int count = int(measures.size());
    const long quarter4 = 4 * std::max<long>(m.timebase, 1);
    const int systemHeight = std::max(m.systemHeight, 1);
    int next = 0;
    bool firstSystem = true;
    while (next < count && int(pages.size()) < kMaxScorePages) {
        tagSTAFFPAGE page;
        const int usable = m.height - m.pageNumberHeight - (pages.empty() ? m.titleHeight : 0);
        // At least one system is placed even on a page too low for it, so the outer loop always
        // advances.
        const int systems = std::clamp(usable / systemHeight, 1, kMaxSystemsPerPage);
        page.spareHeight = std::max(usable - systems * systemHeight, 0);
        page.firstMeasure = next;
        for (int s = 0; s < systems && next < count; ++s) {
            const ScoreMeasure& first = measures[std::size_t(next)];
            const bool meterChanged =
                next > 0 && (first.numerator != measures[std::size_t(next - 1)].numerator ||
                             first.denominator != measures[std::size_t(next - 1)].denominator);
            long header = m.left + m.naturalWidth + m.trebleWidth +
                          std::abs(first.key) * m.sharpWidth + 2 * m.naturalWidth;
            // The meter is repeated at a system's start only when it differs from the measure
            // before.
            if (firstSystem || meterChanged)
                header += MeterWidth(m, first) + m.naturalWidth;
            long x = header;
            long ticks = 0;
            int taken = 0;
            for (int k = next; k < count; ++k) {
                const ScoreMeasure& measure = measures[std::size_t(k)];
                const long width = measure.ticks * m.scale / quarter4;
                // A system's first measure adds nothing here, because the header already holds its
                // key and meter.
                const long change =
                    k > next ? ChangeWidth(m, measures[std::size_t(k - 1)], measure) : 0;
                // The first measure is taken however wide it is; later ones may overhang by half
                // their width. With right at 1000 and a 300 wide measure, x may be 850 but not
                // 860.
                if (taken > 0 && !(x < m.right && x + change + width <= m.right + width / 2))
                    break;
                x += change + width;
                header += change;
                ticks += measure.ticks;
                ++taken;
            }
            page.measuresPerSystem[std::size_t(s)] = taken;
            // With right 1000, header 200, timebase 480 and 3840 ticks, the scale is 800 * 1920 /
            // 3840 = 400.
            page.scale[std::size_t(s)] = std::int32_t(
                ticks > 0 ? std::max<long>(m.right - header, 1) * quarter4 / ticks : m.scale);
            page.systems = std::int16_t(s + 1);
            next += taken;
            firstSystem = false;
        }
        page.lastMeasure = next - 1;
        pages.push_back(page);
    }
    return pages;
}
