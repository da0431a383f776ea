#pragma once
// The controller graph's vertical axis: values to y and back for each kind the graph shows
// (EditPane.h's ControllerKind), and the labels of its value scale. Values read from a position
// always fall inside the kind's range.

#include <QFont>
#include <QRect>
#include <QString>

#include <array>
#include <vector>

// The range of values a kind writes.
struct ValueRange {
    int low;
    int high;
};
ValueRange KindRange(int kind);
// The name drawn behind the graph.
const char* KindName(int kind);

// y of each value 0..127 for a graph of that height: height - trunc(height x i / 128).
using ValueToYTable = std::array<int, 128>;
ValueToYTable BuildValueToYTable(int height);

// The value at y (0 at the top) of a graph of the height, clamped to the kind's range.
int ValueFromY(int kind, int y, int height);
// y of a value: the table for kinds 0, 2 and 4, its middle for the wheel, the height scaled by
// beats per minute for tempo.
int YOfValue(int kind, int value, const ValueToYTable& table, int height);
int YOfTempo(double bpm, int height);

// Label i (0 at the top) of n on the value scale.
QString ScaleLabel(int kind, int i, int n);

// The tool column in the scale strip at x = 0: the stroke tools, the step edit and its arrows.
inline constexpr QRect kToolColumn(0, 0, 20, 140);

// The value scale's labels as drawn: one font for all of them and each label's text in the
// rectangle it covers, right-aligned at margin - 1, as many as the scale's 8-point font sets one
// under the other. The font is made smaller (down to 7 pixels) when the widest label would reach
// into the tool column; a label beside the column that still would is left out.
struct ScaleLabelLayout {
    QFont font;
    std::vector<std::pair<QRect, QString>> labels;
};
ScaleLabelLayout LayOutScaleLabels(int kind, int height, int margin);
