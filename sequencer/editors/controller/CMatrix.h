#pragma once
// A small dense matrix of doubles with what the least-squares fit needs: product, transpose,
// inverse by Gauss-Jordan elimination and a singular value decomposition (Golub-Reinsch).
// Results are plain values; the fit's matrices are at most 5 x 5.

#include <optional>
#include <vector>

class CMatrix {
public:
    CMatrix() = default;
    // Every element 0.
    CMatrix(int rows, int columns);

    int Rows() const { return m_rows; }
    int Columns() const { return m_columns; }
    // The elements of row i.
    double* operator[](int i) { return m_elements.data() + std::size_t(i) * m_columns; }
    const double* operator[](int i) const { return m_elements.data() + std::size_t(i) * m_columns; }

    // Copies the elements of a matrix of the same shape; false (nothing copied) for another one.
    bool Assign(const CMatrix& other);
    // A x B; A's columns must equal B's rows.
    CMatrix operator*(const CMatrix& other) const;
    CMatrix Transpose() const;
    // The inverse of a square matrix; none when a pivot is exactly zero.
    std::optional<CMatrix> Inverse() const;

private:
    int m_rows = 0;
    int m_columns = 0;
    std::vector<double> m_elements;
};

// A = U x diag(w) x V^T for A with at least as many rows as columns: U has A's shape, w one
// value per column (made non-negative, not sorted), V is columns x columns.
struct SingularValues {
    CMatrix u;
    std::vector<double> w;
    CMatrix v;
};
// None when A has fewer rows than columns or a value does not converge in 30 iterations.
std::optional<SingularValues> DecomposeSingularValues(const CMatrix& a);

// x with A x = B, through the inverse or through the decomposition; none when a singular value
// of A is at most 1e-10 in magnitude (or the inverse fails).
std::optional<CMatrix> SolveByInverse(const CMatrix& a, const CMatrix& b);
std::optional<CMatrix> SolveByDecomposition(const CMatrix& a, const CMatrix& b);
