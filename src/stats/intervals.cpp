/*
 * Turns counts and sums into 95% intervals in closed form, with the degenerate inputs caught
 * before any division or square root.
 */
#include "stats/intervals.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace torvo {

std::array<double, 2> WilsonInterval(std::int64_t successes, std::int64_t trials) {
  if (trials <= 0) return {0.0, 1.0};
  const double z = kZ95;
  const double n = static_cast<double>(trials);
  const double p = static_cast<double>(successes) / n;
  // The centre is pulled from p towards one half, more strongly for small n: 0 successes in 10
  // trials give about {0, 0.278}, not a single point.
  const double centre = (p + z * z / (2 * n)) / (1 + z * z / n);
  const double half = z * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n);
  return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

std::array<double, 2> NormalInterval(double estimate, double variance) {
  const double half = kZ95 * std::sqrt(std::max(0.0, variance));
  return {estimate - half, estimate + half};
}

std::array<double, 2> MeanInterval(double sum, double sum_sq, std::int64_t n) {
  if (n < 2)
    return {-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
  const double count = static_cast<double>(n);
  const double mean = sum / count;
  // Rounding can leave nearly equal values a tiny negative variance, whose square root would be
  // NaN.
  const double variance = std::max(0.0, (sum_sq - count * mean * mean) / (count - 1));
  const double half = kZ95 * std::sqrt(variance / count);
  return {mean - half, mean + half};
}

bool ClearlyAboveZero(double difference, double variance) {
  return difference > 0 && difference > kZ95 * std::sqrt(std::max(0.0, variance));
}

}  // namespace torvo
