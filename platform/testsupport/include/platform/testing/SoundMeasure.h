#pragma once
// Measures of rendered sound for tests: how loud a render is, and how far apart two are.

#include <cmath>
#include <vector>

namespace platform::testing {

inline double Rms(const std::vector<float>& samples) {
    double sum = 0;
    for (float v : samples)
        sum += double(v) * v;
    return samples.empty() ? 0 : std::sqrt(sum / double(samples.size()));
}

// The RMS of the sample-by-sample difference of two renders of one length.
inline double RmsDifference(const std::vector<float>& a, const std::vector<float>& b) {
    std::vector<float> difference(a.size());
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        difference[i] = a[i] - b[i];
    return Rms(difference);
}

} // namespace platform::testing
