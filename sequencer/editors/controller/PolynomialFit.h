#pragma once
// Least-squares polynomial through a stroke's points: the normal equations solved both by the
// inverse and by the singular value decomposition, keeping the solution with the smaller sum
// of absolute residuals (the decomposition's on a tie).

// 1 with coeffs[0..degree] (coeffs[k] of x^k), 0 when there are not more points than the
// degree, the normal matrix is singular or a solver fails; coeffs is then left alone.
int FitPolynomial(const double* x, const double* y, double* coeffs, int count, int degree);

// The sum over the points of |y_i - p(x_i)|.
double PolyResidualSum(const double* x, const double* y, const double* coeffs, int count,
                       int degree);

// p(x) by Horner's rule.
double EvaluatePolynomial(const double* coeffs, int degree, double x);
