// The controller graph's axes and the points a stroke turns into.
#include "editors/controller/ControllerScale.h"
#include "editors/controller/ControllerStroke.h"

#include "editwindow/EditPane.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

#include <vector>

TEST(ControllerScale, ValueToYTableRunsFromTheBottomEdgeUp) {
    const ValueToYTable table = BuildValueToYTable(128);
    EXPECT_EQ(table[0], 128);
    EXPECT_EQ(table[64], 64);
    EXPECT_EQ(table[127], 1);
    const ValueToYTable odd = BuildValueToYTable(100);
    EXPECT_EQ(odd[0], 100);
    EXPECT_EQ(odd[1], 100); // 100 - trunc(0.78)
    EXPECT_EQ(odd[127], 1); // 100 - trunc(99.2)
}

TEST(ControllerScale, ValuesFromYStayInTheKindsRange) {
    struct Case {
        int kind, y, height, value;
    };
    const Case cases[] = {
        {CK_CONTROL, 0, 128, 127},
        {CK_CONTROL, 64, 128, 63},
        {CK_CONTROL, 128, 128, 0}, // trunc(-1) clamps to 0
        {CK_CONTROL, -500, 128, 127},
        {CK_VELOCITY, 127, 128, 0},
        {CK_CHANNEL_AFTER_TOUCH, 32, 128, 95},
        {CK_WHEEL, 100, 200, 0},
        {CK_WHEEL, 0, 200, 8191}, // 8192 clamps
        {CK_WHEEL, 200, 200, -8192},
        {CK_WHEEL, 5000, 200, -8192},
        {CK_WHEEL, 50, 200, 4096},
        {CK_TEMPO, 0, 250, 250},
        {CK_TEMPO, 125, 250, 125},
        {CK_TEMPO, 250, 250, 1}, // 0 clamps to 1
        {CK_TEMPO, 2000000000, 250, 1},
        {CK_CONTROL, 10, 0, 0}, // no graph
        {CK_WHEEL, 0, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ValueFromY(c.kind, c.y, c.height), c.value)
            << "kind " << c.kind << " y " << c.y << " height " << c.height;
}

TEST(ControllerScale, YOfValues) {
    const ValueToYTable table = BuildValueToYTable(128);
    // The wheel's 0 lies at mid height, its ends at the bottom and the top entry.
    EXPECT_EQ(YOfValue(CK_WHEEL, 0, table, 128), 64);
    EXPECT_EQ(YOfValue(CK_WHEEL, -8192, table, 128), 128);
    EXPECT_EQ(YOfValue(CK_WHEEL, 8191, table, 128), 1);
    EXPECT_EQ(YOfValue(CK_CONTROL, 100, table, 128), table[100]);
    EXPECT_EQ(YOfTempo(250, 200), 0);
    EXPECT_EQ(YOfTempo(125, 200), 100);
    EXPECT_EQ(YOfTempo(400, 200), 0);
    EXPECT_EQ(YOfTempo(0, 200), 200);
}

TEST(ControllerScale, ScaleLabels) {
    struct Case {
        int kind;
        const char* first;
        const char* last;
    };
    const Case cases[] = {
        {CK_CONTROL, "127", "000"},
        {CK_WHEEL, "8191", "-8192"},
        {CK_CHANNEL_AFTER_TOUCH, "127", "000"},
        {CK_TEMPO, "250", "000"},
        {CK_VELOCITY, "127", "000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScaleLabel(c.kind, 0, 9).toStdString(), c.first) << c.kind;
        EXPECT_EQ(ScaleLabel(c.kind, 8, 9).toStdString(), c.last) << c.kind;
    }
    EXPECT_EQ(ScaleLabel(CK_CONTROL, 1, 9).toStdString(), "112"); // 127 - trunc(127 / 8)
}

// Every label stands clear of the tool column, whatever the margin the score gives the pane;
// while the margin leaves room for a small font none is left out, and the top and bottom labels
// show the kind's ends.
TEST(ControllerScale, LabelsStayClearOfTheToolColumn) {
    QFont scaleFont(QStringLiteral("Arial"));
    scaleFont.setPointSize(8);
    const int ascent = QFontMetrics(scaleFont).ascent();
    const struct {
        int kind;
        const char* top;
        const char* bottom;
    } kinds[] = {{CK_CONTROL, "127", "000"}, {CK_WHEEL, "8191", "-8192"}, {CK_TEMPO, "250", "000"}};
    for (const auto& k : kinds) {
        for (int margin : {40, 45, 52, 60, 120}) {
            for (int height : {60, 170, 420}) {
                SCOPED_TRACE(testing::Message()
                             << k.top << " margin " << margin << " height " << height);
                const ScaleLabelLayout layout = LayOutScaleLabels(k.kind, height, margin);
                for (const auto& [rect, text] : layout.labels) {
                    EXPECT_FALSE(rect.intersects(kToolColumn))
                        << text.toStdString() << " at " << rect.x() << "," << rect.y();
                    EXPECT_EQ(rect.right(), margin - 2) << text.toStdString();
                }
                if (k.kind == CK_WHEEL && margin < 45)
                    continue; // five characters need a little more room
                ASSERT_EQ(int(layout.labels.size()), height / ascent);
                EXPECT_EQ(layout.labels.front().second.toStdString(), k.top);
                EXPECT_EQ(layout.labels.back().second.toStdString(), k.bottom);
            }
        }
    }
    // With room enough the scale keeps its 8 points.
    EXPECT_EQ(LayOutScaleLabels(CK_WHEEL, 200, 120).font.pointSize(), 8);
    // A strip narrower than the column shows labels only below it.
    const ScaleLabelLayout narrow = LayOutScaleLabels(CK_CONTROL, 420, 16);
    ASSERT_FALSE(narrow.labels.empty());
    for (const auto& [rect, text] : narrow.labels)
        EXPECT_GT(rect.top(), kToolColumn.bottom()) << text.toStdString();
}

TEST(ControllerStroke, PointsAsDrawnOrSampledFromTheFit) {
    const std::vector<QPoint> line = {{50, 100}, {62, 94}, {71, 89}, {95, 77}};
    EXPECT_EQ(SmoothStroke(line, 0, 10, 128), line);
    // On a straight line a fit of degree 1 samples every 10 pixels and ends exactly at the
    // rightmost point.
    const std::vector<QPoint> expected = {{50, 100}, {60, 95}, {70, 90},
                                          {80, 85},  {90, 80}, {95, 77}};
    const std::vector<QPoint> sampled = SmoothStroke(line, 1, 10, 128);
    ASSERT_EQ(sampled.size(), expected.size());
    for (std::size_t i = 0; i < sampled.size(); ++i) {
        EXPECT_EQ(sampled[i].x(), expected[i].x());
        EXPECT_NEAR(sampled[i].y(), expected[i].y(), 1);
    }
    EXPECT_EQ(SmoothStroke(line, 1, 45, 128), line); // no wider than the step
    EXPECT_EQ(SmoothStroke(line, 4, 10, 128), line); // four points carry no degree 4
    const std::vector<QPoint> vertical = {{80, 10}, {80, 50}, {80, 90}};
    EXPECT_EQ(SmoothStroke(vertical, 1, 1, 128), vertical); // the fit is singular
}
