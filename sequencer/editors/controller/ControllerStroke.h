#pragma once
// The points a controller stroke turns into: the drawn points as they are, or a polynomial of
// the chosen degree fitted to them and sampled every step pixels from the leftmost to the
// rightmost x (the last step shortened to end there).

#include <QPoint>

#include <vector>

// degree 0 keeps the drawn points; so does a degree that the points cannot carry, a failed fit
// or a stroke no wider than step. Sampled y values are limited to a band around the graph so
// that a wild curve still gives sane integers (the values read from them are clamped).
std::vector<QPoint> SmoothStroke(const std::vector<QPoint>& points, int degree, int step,
                                 int height);
