/*
 * Does dense matrix arithmetic and solves linear systems with the help of a singular value
 * decomposition. DecomposeSingularValues reduces a copy of the matrix to two diagonals by
 * reflections, builds both orthogonal factors from them and then rotates the upper diagonal away.
 * The right factor must be built before the left one, which overwrites the reflections that the
 * right one reads. Both solvers turn away a matrix with a tiny singular value, then use either the
 * inverse or the factors; failure is an empty optional.
 */
#include "CMatrix.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Diagonalize tests before it steps, so one value gets at most 29 QR steps.
constexpr int kMaxIterations = 30;
// An absolute limit, not one relative to the largest singular value: a matrix whose singular
// values are all 1e-11 counts as singular.
constexpr double kSingularLimit = 1e-10;

// sqrt(a^2 + b^2) without overflow or needless underflow.
double Hypotenuse(double a, double b) {
    // Factors out the larger magnitude, so only a ratio of at most 1 is squared: 3e200 and 4e200
    // give 4e200 * 1.25 = 5e200, while their squares would overflow.
    const double absA = std::fabs(a);
    const double absB = std::fabs(b);
    if (absA > absB)
        return absA * std::sqrt(1.0 + (absB / absA) * (absB / absA));
    return absB == 0.0 ? 0.0 : absB * std::sqrt(1.0 + (absA / absB) * (absA / absB));
}

bool AnySingular(const std::vector<double>& w) {
    return std::any_of(w.begin(), w.end(), [](double v) { return std::fabs(v) <= kSingularLimit; });
}

// Rotates columns p and q of m by the cosine c and the sine s.
void Rotate(CMatrix& m, int p, int q, double c, double s) {
    for (int r = 0; r < m.Rows(); ++r) {
        const double x = m[r][p];
        const double z = m[r][q];
        m[r][p] = x * c + z * s;
        m[r][q] = z * c - x * s;
    }
}

// Householder reduction of u to upper bidiagonal form: diagonal into w, superdiagonal into
// e (e[0] stays 0). Returns the largest |w[i]| + |e[i]|, the scale of the convergence tests.
double Bidiagonalize(CMatrix& u, std::vector<double>& w, std::vector<double>& e) {
    const int m = u.Rows();
    const int n = u.Columns();
    double g = 0.0, scale = 0.0, norm = 0.0;
    for (int i = 0; i < n; ++i) {
        const int l = i + 1;
        // The row step of the round before left its result in scale and g: the element between
        // columns i - 1 and i.
        e[i] = scale * g;
        g = scale = 0.0;
        double s = 0.0;
        for (int k = i; k < m; ++k)
            scale += std::fabs(u[k][i]);
        if (scale != 0.0) {
            for (int k = i; k < m; ++k) {
                u[k][i] /= scale;
                s += u[k][i] * u[k][i];
            }
            const double f = u[i][i];
            // The sign is opposite to f, so that f - g adds magnitudes and loses no digits. For a
            // column (3, 4), scale is 7, s is 25/49 and g is -5/7, so w gets 7 * -5/7 = -5: the
            // column's length, negative until Diagonalize turns the sign.
            g = -std::copysign(std::sqrt(s), f);
            // Minus half the squared length of the reflection vector, -40/49 for that column. It
            // is below 0 whenever the column is not all zero, so it can be divided by.
            const double h = f * g - s;
            u[i][i] = f - g;
            for (int j = l; j < n; ++j) {
                double sum = 0.0;
                for (int k = i; k < m; ++k)
                    sum += u[k][i] * u[k][j];
                const double factor = sum / h;
                for (int k = i; k < m; ++k)
                    u[k][j] += factor * u[k][i];
            }
            for (int k = i; k < m; ++k)
                u[k][i] *= scale;
        }
        w[i] = scale * g;
        g = scale = s = 0.0;
        if (i < m && l < n) {
            for (int k = l; k < n; ++k)
                scale += std::fabs(u[i][k]);
            if (scale != 0.0) {
                for (int k = l; k < n; ++k) {
                    u[i][k] /= scale;
                    s += u[i][k] * u[i][k];
                }
                const double f = u[i][l];
                g = -std::copysign(std::sqrt(s), f);
                const double h = f * g - s;
                u[i][l] = f - g;
                // The part of e from l on is scratch space here: each element gets its real value
                // when its own round begins.
                for (int k = l; k < n; ++k)
                    e[k] = u[i][k] / h;
                for (int j = l; j < m; ++j) {
                    double sum = 0.0;
                    for (int k = l; k < n; ++k)
                        sum += u[j][k] * u[i][k];
                    for (int k = l; k < n; ++k)
                        u[j][k] += sum * e[k];
                }
                for (int k = l; k < n; ++k)
                    u[i][k] *= scale;
            }
        }
        norm = std::max(norm, std::fabs(w[i]) + std::fabs(e[i]));
    }
    return norm;
}

// V from the right-hand transformations kept in the rows of u; e holds the superdiagonal.
void AccumulateRight(const CMatrix& u, const std::vector<double>& e, CMatrix& v) {
    const int n = u.Columns();
    double g = 0.0;
    int l = n;
    // Runs from the last column back, so that each reflection has to work only on the block below
    // and to the right, which is already built.
    for (int i = n - 1; i >= 0; --i) {
        if (i < n - 1) {
            if (g != 0.0) {
                // The divisor u[i][l] * g stands for the h of Bidiagonalize, where h = g * (f - g)
                // because s is the square of g.
                for (int j = l; j < n; ++j)
                    v[j][i] = (u[i][j] / u[i][l]) / g; // two divisions avoid underflow
                for (int j = l; j < n; ++j) {
                    double s = 0.0;
                    for (int k = l; k < n; ++k)
                        s += u[i][k] * v[k][j];
                    for (int k = l; k < n; ++k)
                        v[k][j] += s * v[k][i];
                }
            }
            for (int j = l; j < n; ++j)
                v[i][j] = v[j][i] = 0.0;
        }
        v[i][i] = 1.0;
        g = e[i];
        l = i;
    }
}

// U in place from the left-hand transformations kept in the columns of u.
void AccumulateLeft(CMatrix& u, const std::vector<double>& w) {
    const int m = u.Rows();
    const int n = u.Columns();
    for (int i = std::min(m, n) - 1; i >= 0; --i) {
        const int l = i + 1;
        double g = w[i];
        // Row i still held the vector of a right-hand reflection. With it cleared, the sum below
        // can start at l.
        for (int j = l; j < n; ++j)
            u[i][j] = 0.0;
        if (g != 0.0) {
            g = 1.0 / g;
            for (int j = l; j < n; ++j) {
                double s = 0.0;
                for (int k = l; k < m; ++k)
                    s += u[k][i] * u[k][j];
                const double f = (s / u[i][i]) * g;
                for (int k = i; k < m; ++k)
                    u[k][j] += f * u[k][i];
            }
            for (int j = i; j < m; ++j)
                u[j][i] *= g;
        } else {
            // A zero on the diagonal leaves no reflection to apply: the column is cleared from
            // here down and gets its 1 below.
            for (int j = i; j < m; ++j)
                u[j][i] = 0.0;
        }
        u[i][i] += 1.0;
    }
}

// The start l of the unreduced block that ends at k: e[l] is negligible, or w[l - 1] is (then
// *cancel is set, and e[l] must be chased out of the block first).
int BlockStart(const std::vector<double>& w, const std::vector<double>& e, int k, double norm,
               bool* cancel) {
    *cancel = false;
    // An element is negligible when adding it to norm changes nothing in double precision: with
    // norm 1 that holds for 1e-17 but not for 1e-10. e[l] is tested first, because then nothing
    // has to be cancelled.
    for (int l = k; l > 0; --l) {
        if (std::fabs(e[l]) + norm == norm)
            return l;
        if (std::fabs(w[l - 1]) + norm == norm) {
            *cancel = true;
            return l;
        }
    }
    return 0;
}

// w[l - 1] is negligible: chases e[l] out of the block l..k with rotations of u's columns.
void CancelSuperdiagonal(CMatrix& u, std::vector<double>& w, std::vector<double>& e, int l, int k,
                         double norm) {
    const int nm = l - 1;
    // With c = 0 and s = 1 the first pass takes e[l] out whole and sets it to 0; later passes
    // carry the remainder on. Only u is turned, since these rotations act from the left.
    double c = 0.0, s = 1.0;
    for (int i = l; i <= k; ++i) {
        const double f = s * e[i];
        e[i] = c * e[i];
        if (std::fabs(f) + norm == norm)
            break;
        const double g = w[i];
        const double h = Hypotenuse(f, g);
        w[i] = h;
        c = g / h;
        s = -f / h;
        Rotate(u, nm, i, c, s);
    }
}

// One implicit QR step on the block l..k, shifted by the eigenvalue of the bottom 2 x 2 minor
// nearer to its last element.
void ShiftedQrStep(CMatrix& u, std::vector<double>& w, std::vector<double>& e, CMatrix& v, int l,
                   int k) {
    // Needs l < k. BlockStart has found w[l] to w[k - 1] and e[l + 1] to e[k] not negligible,
    // which is what allows the divisions by x, y and h.
    const double z = w[k];
    double x = w[l];
    const int nm = k - 1;
    double y = w[nm];
    double g = e[nm];
    double h = e[k];
    double f = ((y - z) * (y + z) + (g - h) * (g + h)) / (2.0 * h * y);
    g = Hypotenuse(f, 1.0);
    f = ((x - z) * (x + z) + h * ((y / (f + std::copysign(g, f))) - h)) / x;
    double c = 1.0, s = 1.0;
    // Each pass moves the element that stands outside the two diagonals one place on, by a
    // rotation from the right, kept in v, and one from the left, kept in u.
    for (int j = l; j <= nm; ++j) {
        const int i = j + 1;
        g = e[i];
        y = w[i];
        h = s * g;
        g = c * g;
        double r = Hypotenuse(f, h);
        e[j] = r;
        c = f / r;
        s = h / r;
        f = x * c + g * s;
        g = g * c - x * s;
        h = y * s;
        y *= c;
        Rotate(v, j, i, c, s);
        r = Hypotenuse(f, h);
        w[j] = r;
        if (r != 0.0) {
            c = f / r;
            s = h / r;
        }
        f = c * g + s * y;
        x = c * y - s * g;
        Rotate(u, j, i, c, s);
    }
    // The first pass wrote its r here, outside the block; the link to the column before has to be
    // 0.
    e[l] = 0.0;
    e[k] = f;
    w[k] = x;
}

// Implicit shifted QR steps on the bidiagonal form until every superdiagonal element is
// negligible; false when one value takes more than the allowed iterations.
bool Diagonalize(CMatrix& u, std::vector<double>& w, std::vector<double>& e, CMatrix& v,
                 double norm) {
    const int n = u.Columns();
    for (int k = n - 1; k >= 0; --k) {
        for (int iteration = 1;; ++iteration) {
            bool cancel = false;
            const int l = BlockStart(w, e, k, norm, &cancel);
            if (cancel)
                CancelSuperdiagonal(u, w, e, l, k, norm);
            if (l == k) {
                // Converged: the singular value is made non-negative.
                if (w[k] < 0.0) {
                    // Turning the column of v along with the value leaves the product of the three
                    // factors as it was.
                    w[k] = -w[k];
                    for (int j = 0; j < n; ++j)
                        v[j][k] = -v[j][k];
                }
                break;
            }
            if (iteration >= kMaxIterations)
                return false;
            ShiftedQrStep(u, w, e, v, l, k);
        }
    }
    return true;
}

} // namespace

CMatrix::CMatrix(int rows, int columns)
    : m_rows(std::max(rows, 0)), m_columns(std::max(columns, 0)),
      m_elements(std::size_t(m_rows) * std::size_t(m_columns), 0.0) {}

// Does not resize: with a different shape it returns false and leaves this matrix as it was.
bool CMatrix::Assign(const CMatrix& other) {
    if (other.m_rows != m_rows || other.m_columns != m_columns)
        return false;
    m_elements = other.m_elements;
    return true;
}

CMatrix CMatrix::operator*(const CMatrix& other) const {
    CMatrix result(m_rows, other.m_columns);
    for (int i = 0; i < m_rows; ++i)
        for (int j = 0; j < other.m_columns; ++j) {
            double sum = 0.0;
            for (int k = 0; k < m_columns && k < other.m_rows; ++k)
                sum += (*this)[i][k] * other[k][j];
            result[i][j] = sum;
        }
    return result;
}

CMatrix CMatrix::Transpose() const {
    CMatrix result(m_columns, m_rows);
    for (int i = 0; i < m_rows; ++i)
        for (int j = 0; j < m_columns; ++j)
            result[j][i] = (*this)[i][j];
    return result;
}

// Gauss-Jordan elimination: the row steps that turn work into the identity turn the identity into
// the inverse. For rows (0, 2) and (4, 0) the rows are swapped, then divided by 4 and by 2, which
// gives (0, 0.25) and (0.5, 0).
std::optional<CMatrix> CMatrix::Inverse() const {
    if (m_rows != m_columns)
        return std::nullopt;
    const int n = m_rows;
    CMatrix work = *this;
    CMatrix inverse(n, n);
    for (int i = 0; i < n; ++i)
        inverse[i][i] = 1.0;
    auto swapRows = [n](CMatrix& m, int a, int b) {
        for (int c = 0; c < n; ++c)
            std::swap(m[a][c], m[b][c]);
    };
    // row j -= factor x row i, in both.
    auto subtract = [&](int j, int i, double factor) {
        // factor is a copy, as the loop changes the work[j][i] it was taken from.
        for (int c = 0; c < n; ++c) {
            work[j][c] -= factor * work[i][c];
            inverse[j][c] -= factor * inverse[i][c];
        }
    };
    for (int i = 0; i < n; ++i) {
        int pivotRow = i;
        for (int r = i + 1; r < n; ++r)
            if (std::fabs(work[r][i]) > std::fabs(work[pivotRow][i]))
                pivotRow = r;
        const double pivot = work[pivotRow][i];
        // Only an exact 0 stops it; the solvers look at the singular values first to catch nearly
        // singular matrices.
        if (pivot == 0.0)
            return std::nullopt;
        swapRows(work, pivotRow, i);
        swapRows(inverse, pivotRow, i);
        for (int c = 0; c < n; ++c) {
            work[i][c] /= pivot;
            inverse[i][c] /= pivot;
        }
        for (int j = i + 1; j < n; ++j)
            subtract(j, i, work[j][i]);
    }
    // Clears above the diagonal from the last column back: by then row i holds nothing but its 1
    // and disturbs no other column.
    for (int i = n - 1; i >= 1; --i)
        for (int j = 0; j < i; ++j)
            subtract(j, i, work[j][i]);
    return inverse;
}

// Gives a = u * diag(w) * v transposed, with the values non-negative but not sorted. Needs at
// least one column and no fewer rows than columns; otherwise, or when Diagonalize gives up, there
// is no result.
std::optional<SingularValues> DecomposeSingularValues(const CMatrix& a) {
    const int m = a.Rows();
    const int n = a.Columns();
    if (m < n || n == 0)
        return std::nullopt;
    SingularValues out{a, std::vector<double>(std::size_t(n), 0.0), CMatrix(n, n)};
    std::vector<double> e(std::size_t(n), 0.0);
    const double norm = Bidiagonalize(out.u, out.w, e);
    AccumulateRight(out.u, e, out.v);
    AccumulateLeft(out.u, out.w);
    if (!Diagonalize(out.u, out.w, e, out.v, norm))
        return std::nullopt;
    return out;
}

std::optional<CMatrix> SolveByInverse(const CMatrix& a, const CMatrix& b) {
    // Serves only as the test for singularity; the solution comes from the inverse, so a must be
    // square as well.
    const auto svd = DecomposeSingularValues(a);
    if (!svd || AnySingular(svd->w))
        return std::nullopt;
    const auto inverse = a.Inverse();
    if (!inverse)
        return std::nullopt;
    return *inverse * b;
}

std::optional<CMatrix> SolveByDecomposition(const CMatrix& a, const CMatrix& b) {
    const auto svd = DecomposeSingularValues(a);
    if (!svd || AnySingular(svd->w))
        return std::nullopt;
    CMatrix r = svd->u.Transpose() * b;
    // Divides each row of r by its singular value: with 2 and 4, rows 6 and 8 become 3 and 2.
    // AnySingular has already ruled out zeros. With more rows than columns in a, the result is the
    // least-squares solution.
    for (int k = 0; k < r.Rows(); ++k)
        for (int c = 0; c < r.Columns(); ++c)
            r[k][c] /= svd->w[std::size_t(k)];
    return svd->v * r;
}
