/*
 * Fits a curve through the stroke with FitPolynomial and samples it with EvaluatePolynomial.
 * Fitted points run from left to right whatever way the stroke was drawn, while the fallbacks
 * return the points in drawn order.
 */
#include "ControllerStroke.h"

#include "PolynomialFit.h"

#include <algorithm>
#include <array>
#include <cmath>

std::vector<QPoint> SmoothStroke(const std::vector<QPoint>& points, int degree, int step,
                                 int height) {
    step = std::max(step, 1);
    // Degree 4 is the most that the five coefficients below can hold.
    if (degree < 1 || degree > 4 || int(points.size()) <= degree)
        return points;
    std::vector<double> x, y;
    for (const QPoint& p : points) {
        x.push_back(p.x());
        y.push_back(p.y());
    }
    std::array<double, 5> coeffs{};
    if (!FitPolynomial(x.data(), y.data(), coeffs.data(), int(points.size()), degree))
        return points;
    const auto [low, high] = std::minmax_element(x.begin(), x.end());
    const double xmin = *low, xmax = *high;
    if (xmax - xmin <= step)
        return points;
    const double limit = std::abs(double(height)) + 1.0;
    auto sample = [&](double at) {
        const double value = EvaluatePolynomial(coeffs.data(), degree, at);
        // A NaN would pass through clamp, and converting it to int is undefined. Height 100 limits
        // y to -101 to 202.
        const double clamped = std::isnan(value) ? 0.0 : std::clamp(value, -limit, 2 * limit);
        return QPoint(int(std::trunc(at)), int(std::trunc(clamped)));
    };
    std::vector<QPoint> samples;
    for (double at = xmin; at < xmax; at += step)
        samples.push_back(sample(at));
    // The loop stops short of xmax: x from 0 to 10 with step 4 gives 0, 4, 8 and then 10.
    samples.push_back(sample(xmax));
    return samples;
}
