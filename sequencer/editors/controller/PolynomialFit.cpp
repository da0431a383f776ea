/*
 * Builds the normal equations from sums of powers of x, solves them in two ways and measures both
 * answers against the points themselves. PolyResidualSum does the measuring through
 * EvaluatePolynomial, so the choice rests on the same evaluation that callers use for the curve.
 */
#include "PolynomialFit.h"

#include "CMatrix.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

std::vector<double> Column(const CMatrix& m) {
    std::vector<double> values;
    for (int k = 0; k < m.Rows(); ++k)
        values.push_back(m[k][0]);
    return values;
}

} // namespace

double EvaluatePolynomial(const double* coeffs, int degree, double x) {
    double value = 0.0;
    // Coefficients 1, 2, 3 at x = 2 run through 3, 8 and 17, which is 1 + 2 * 2 + 3 * 4.
    for (int k = degree; k >= 0; --k)
        value = value * x + coeffs[k];
    return value;
}

double PolyResidualSum(const double* x, const double* y, const double* coeffs, int count,
                       int degree) {
    double sum = 0.0;
    for (int i = 0; i < count; ++i)
        sum += std::fabs(y[i] - EvaluatePolynomial(coeffs, degree, x[i]));
    return sum;
}

// The caller provides room for degree + 1 coefficients. The first check also turns away a count of
// zero.
int FitPolynomial(const double* x, const double* y, double* coeffs, int count, int degree) {
    if (degree < 0 || degree >= count)
        return 0;
    const int m = degree + 1;
    CMatrix a(m, m);
    CMatrix b(m, 1);
    // Running powers x_i^k, one pass per k = 0..2 degree.
    std::vector<double> power(std::size_t(count), 1.0);
    for (int k = 0; k <= 2 * degree; ++k) {
        double sum = 0.0, weighted = 0.0;
        for (int i = 0; i < count; ++i) {
            sum += power[std::size_t(i)];
            weighted += y[i] * power[std::size_t(i)];
            power[std::size_t(i)] *= x[i];
        }
        // The sum of x^k belongs in each cell whose row and column add up to k. For degree 1, k =
        // 1 fills a[0][1] and a[1][0], while k = 2 fills only a[1][1].
        for (int r = 0; r < m; ++r)
            if (k - r >= 0 && k - r < m)
                a[r][k - r] = sum;
        if (k <= degree)
            b[k][0] = weighted;
    }
    const auto byInverse = SolveByInverse(a, b);
    const auto byDecomposition = SolveByDecomposition(a, b);
    // Both solvers must succeed; one answer alone is not accepted.
    if (!byInverse || !byDecomposition)
        return 0;
    const std::vector<double> fromInverse = Column(*byInverse);
    const std::vector<double> fromDecomposition = Column(*byDecomposition);
    const double inverseResidual = PolyResidualSum(x, y, fromInverse.data(), count, degree);
    const double decompositionResidual =
        PolyResidualSum(x, y, fromDecomposition.data(), count, degree);
    const auto& best = decompositionResidual <= inverseResidual ? fromDecomposition : fromInverse;
    std::copy(best.begin(), best.end(), coeffs);
    return 1;
}
