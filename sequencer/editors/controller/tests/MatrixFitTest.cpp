// The matrix operations and the least-squares fit that smooths controller strokes.
#include "editors/controller/CMatrix.h"
#include "editors/controller/PolynomialFit.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace {

// The values go in row by row, so Make(2, 3, {1, 2, 3, 4, 5, 6}) puts 4 at m[1][0]. The iterator
// isn't checked against the end, so the list must hold rows x columns values.
CMatrix Make(int rows, int columns, std::initializer_list<double> values) {
    CMatrix m(rows, columns);
    auto it = values.begin();
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j)
            m[i][j] = *it++;
    return m;
}

// A tolerance of 0 asks for equal values. The shape assertions leave only this helper, before an
// index could run past the smaller matrix; the calling test goes on after the failure.
void ExpectNear(const CMatrix& actual, const CMatrix& expected, double tolerance) {
    ASSERT_EQ(actual.Rows(), expected.Rows());
    ASSERT_EQ(actual.Columns(), expected.Columns());
    for (int i = 0; i < actual.Rows(); ++i)
        for (int j = 0; j < actual.Columns(); ++j)
            EXPECT_NEAR(actual[i][j], expected[i][j], tolerance) << "(" << i << ", " << j << ")";
}

// Only the diagonal is written, so this counts on a new CMatrix holding zeros everywhere else.
CMatrix Identity(int n) {
    CMatrix m(n, n);
    for (int i = 0; i < n; ++i)
        m[i][i] = 1.0;
    return m;
}

} // namespace

TEST(Matrix, ProductAndTranspose) {
    const CMatrix a = Make(2, 3, {1, 2, 3, 4, 5, 6});
    const CMatrix b = Make(3, 2, {7, 8, 9, 10, 11, 12});
    // The first place is 1 x 7 + 2 x 9 + 3 x 11 = 58. Small whole numbers are exact in a double,
    // hence no tolerance.
    ExpectNear(a * b, Make(2, 2, {58, 64, 139, 154}), 0);
    ExpectNear(a.Transpose(), Make(3, 2, {1, 4, 2, 5, 3, 6}), 0);
    CMatrix target(2, 3);
    EXPECT_TRUE(target.Assign(a));
    ExpectNear(target, a, 0);
    // Six places as in a, but in another shape: Assign goes by rows and columns, not by the number
    // of values.
    CMatrix wrongShape(3, 2);
    EXPECT_FALSE(wrongShape.Assign(a));
}

TEST(Matrix, InverseNeedsPivotingAndRefusesAZeroPivot) {
    // A zero in the first diagonal place: only a row exchange finds a pivot.
    const CMatrix a = Make(3, 3, {0, 2, 1, 1, 1, 0, 3, 0, 1});
    // The determinant is -5, so an inverse exists although the first diagonal value is 0. It is
    // multiplied from both sides.
    const auto inverse = a.Inverse();
    ASSERT_TRUE(inverse);
    ExpectNear(a * *inverse, Identity(3), 1e-12);
    ExpectNear(*inverse * a, Identity(3), 1e-12);

    // The second row is twice the first, and elimination leaves 0 without rounding whichever row
    // comes first: 4 - 2 x 2 or 2 - 0.5 x 4.
    EXPECT_FALSE(Make(2, 2, {1, 2, 2, 4}).Inverse()); // second pivot exactly 0
    EXPECT_FALSE(Make(2, 2, {0, 0, 0, 0}).Inverse());
    EXPECT_FALSE(Make(2, 3, {1, 0, 0, 0, 1, 0}).Inverse());
}

TEST(Matrix, DecompositionRebuildsTheMatrixWithOrthogonalFactors) {
    // A tall matrix, a square one and two that have no full rank: the decomposition has to succeed
    // even where solving a system would not.
    const std::array<CMatrix, 4> cases = {
        Make(4, 3, {2, -1, 0, 4, 3, -2, 1, 0, 5, -3, 2, 1}),
        Make(3, 3, {4, 1, 2, 1, 5, 3, 2, 3, 6}), Make(2, 2, {0, 0, 0, 0}), // all values 0
        Make(3, 2, {1, 2, 2, 4, 3, 6}),                                    // rank 1
    };
    for (const CMatrix& a : cases) {
        const auto svd = DecomposeSingularValues(a);
        ASSERT_TRUE(svd);
        const int n = a.Columns();
        // The singular values come as a plain list, so they are set on a diagonal before the
        // factors can be multiplied. For the 4 x 3 case u is 4 x 3 and both the diagonal and v are
        // 3 x 3.
        CMatrix diagonal(n, n);
        for (int k = 0; k < n; ++k) {
            EXPECT_GE(svd->w[std::size_t(k)], 0.0);
            diagonal[k][k] = svd->w[std::size_t(k)];
        }
        ExpectNear(svd->u * diagonal * svd->v.Transpose(), a, 1e-10);
        ExpectNear(svd->v.Transpose() * svd->v, Identity(n), 1e-10);
    }
    // Fewer rows than columns is refused.
    EXPECT_FALSE(DecomposeSingularValues(Make(2, 3, {1, 2, 3, 4, 5, 6})));
}

TEST(Matrix, BothSolversAgreeAndRefuseASingularSystem) {
    const CMatrix a = Make(3, 3, {4, 1, 2, 1, 5, 3, 2, 3, 6});
    const CMatrix x = Make(3, 1, {1, -2, 0.5});
    // The right side is computed from a chosen x, so the solution is known beforehand; its first
    // value is 4 x 1 + 1 x (-2) + 2 x 0.5 = 3.
    const CMatrix b = a * x;
    const auto byInverse = SolveByInverse(a, b);
    const auto byDecomposition = SolveByDecomposition(a, b);
    ASSERT_TRUE(byInverse && byDecomposition);
    ExpectNear(*byInverse, x, 1e-12);
    ExpectNear(*byDecomposition, x, 1e-12);

    // The right side {1, 2} does have solutions, such as (1, 0), so the refusal comes from the
    // matrix being singular and not from a contradiction between the equations.
    const CMatrix singular = Make(2, 2, {1, 2, 2, 4});
    EXPECT_FALSE(SolveByInverse(singular, Make(2, 1, {1, 2})));
    EXPECT_FALSE(SolveByDecomposition(singular, Make(2, 1, {1, 2})));
}

// Points sampled from known polynomials come back as those polynomials; with as many points as
// coefficients the curve passes through every point.
TEST(PolynomialFitTest, KnownPolynomialsComeBack) {
    struct Case {
        int degree;
        std::vector<double> coeffs;
        int count;
    };
    // The first case and the one of degree 4 with 5 points have exactly degree + 1 points; the
    // others have more than the fit needs.
    const std::vector<Case> cases = {
        {1, {3, 2}, 2},
        {1, {-5, 0.5}, 12},
        {2, {1, -2, 0.25}, 9},
        {3, {2, 0, -1, 0.125}, 10},
        {4, {1, 1, -0.5, 0.1, -0.01}, 5},
        {4, {1, 1, -0.5, 0.1, -0.01}, 11},
    };
    for (const Case& c : cases) {
        std::vector<double> x, y;
        for (int i = 0; i < c.count; ++i) {
            // The x values start at -3, so the longer cases cover both signs and 0.
            x.push_back(i - 3.0);
            y.push_back(EvaluatePolynomial(c.coeffs.data(), c.degree, x.back()));
        }
        // Five places hold degree 4, the highest tried; the check below reads only the first
        // degree + 1.
        std::array<double, 5> fitted{};
        ASSERT_EQ(FitPolynomial(x.data(), y.data(), fitted.data(), c.count, c.degree), 1)
            << "degree " << c.degree;
        for (int k = 0; k <= c.degree; ++k)
            EXPECT_NEAR(fitted[std::size_t(k)], c.coeffs[std::size_t(k)], 1e-7)
                << "degree " << c.degree << " coefficient " << k;
        EXPECT_NEAR(PolyResidualSum(x.data(), y.data(), fitted.data(), c.count, c.degree), 0.0,
                    1e-6);
    }
}

// A stroke in pixels: large x makes the normal matrix badly scaled, yet the curve still
// follows the points.
TEST(PolynomialFitTest, FollowsAStrokeAcrossTheScreen) {
    std::vector<double> x, y;
    const std::array<double, 4> cubic = {300, -1.5, 0.004, -0.000004};
    // This gives 103 points, the last at x = 754. For degree 4 the normal matrix sums powers up to
    // x^8, about 1e23 for that point alone, beside a plain count of 103.
    for (int px = 40; px <= 760; px += 7) {
        x.push_back(px);
        y.push_back(EvaluatePolynomial(cubic.data(), 3, px));
    }
    for (int degree = 3; degree <= 4; ++degree) {
        std::array<double, 5> fitted{};
        ASSERT_EQ(FitPolynomial(x.data(), y.data(), fitted.data(), int(x.size()), degree), 1);
        // The curve is compared and not its coefficients, within half a pixel. Degree 4 has one
        // term more than the data needs, which must not bend the curve away from the points.
        for (std::size_t i = 0; i < x.size(); ++i)
            EXPECT_NEAR(EvaluatePolynomial(fitted.data(), degree, x[i]), y[i], 0.5);
    }
}

TEST(PolynomialFitTest, RefusesTooFewPointsAndSingularInput) {
    const std::array<double, 4> x = {1, 2, 3, 4};
    const std::array<double, 4> y = {5, 1, 4, 2};
    std::array<double, 5> coeffs;
    // A marker no fit has produced, so the last loop can tell an untouched array from one that was
    // written before the fit gave up.
    coeffs.fill(99);
    // A curve of degree n needs n + 1 points: four are too few for degree 4, and one is too few
    // for a line.
    EXPECT_EQ(FitPolynomial(x.data(), y.data(), coeffs.data(), 4, 4), 0);
    EXPECT_EQ(FitPolynomial(x.data(), y.data(), coeffs.data(), 1, 1), 0);
    // A vertical stroke: every point at one x.
    const std::array<double, 4> same = {10, 10, 10, 10};
    // With each x at 10 the normal matrix for degree 1 is {4, 40, 40, 400}, whose determinant 4 x
    // 400 - 40 x 40 is 0.
    EXPECT_EQ(FitPolynomial(same.data(), y.data(), coeffs.data(), 4, 1), 0);
    EXPECT_EQ(FitPolynomial(same.data(), y.data(), coeffs.data(), 4, 3), 0);
    for (double c : coeffs)
        EXPECT_EQ(c, 99) << "a failed fit writes no coefficient";
}
