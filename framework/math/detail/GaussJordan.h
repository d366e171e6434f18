// GaussJordan: Gauss-Jordan inversion shared by the 3 x 3 and 4 x 4 matrices.
#pragma once

#include <cmath>
#include <utility>

namespace framework::detail {

// Returns the inverse of the N x N matrix `m` (rows reached by m[i][j]) by Gauss-Jordan
// elimination with partial pivoting. Ties in the pivot search keep the earlier row. A singular
// matrix is not reported: the zero pivot makes the result non-finite, which callers can test.
template <int N, class Mat>
Mat GaussJordanInverse(const Mat& m) {
  Mat a = m;
  Mat b = Mat::Identity();
  for (int c = 0; c < N; ++c) {
    int pivot = c;
    for (int r = c + 1; r < N; ++r) {
      if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) {
        pivot = r;
      }
    }
    if (pivot != c) {
      std::swap(a[pivot], a[c]);
      std::swap(b[pivot], b[c]);
    }
    const float p = 1.0f / a[c][c];
    for (int j = 0; j < N; ++j) {
      a[c][j] *= p;
      b[c][j] *= p;
    }
    for (int r = 0; r < N; ++r) {
      if (r == c) {
        continue;
      }
      const float f = a[r][c];
      for (int j = 0; j < N; ++j) {
        a[r][j] -= f * a[c][j];
        b[r][j] -= f * b[c][j];
      }
    }
  }
  return b;
}

}  // namespace framework::detail
