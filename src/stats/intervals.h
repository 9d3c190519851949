// The 95% intervals every room shows: of a rate (wins out of matches, bouts or pairs), of a mean
// (damage dealt, a difference of win rates match by match) and of an estimate with a known
// variance (a fitted strength). Each is computed here once, in one order of operations, so that
// every room, the exports and the terminal print the very same digits.
#pragma once

#include <array>
#include <cstdint>

namespace torvo {

// The normal quantile of a two-sided 95% interval: P(|Z| <= kZ95) = 0.95.
inline constexpr double kZ95 = 1.959963984540054;

// The 95% Wilson score interval of successes out of trials, clamped to [0, 1]; the whole range
// {0, 1} when trials is 0 or less: nothing is known of a rate never tried.
std::array<double, 2> WilsonInterval(std::int64_t successes, std::int64_t trials);

// estimate -/+ kZ95 * sqrt(variance); a variance below 0 (left by rounding) counts as 0.
std::array<double, 2> NormalInterval(double estimate, double variance);

// The 95% interval of the mean of n values given their sum and the sum of their squares: normal,
// from the sample variance (divided by n - 1, never below 0); the whole line {-inf, +inf} when n
// is below 2, since one value tells nothing of the spread.
std::array<double, 2> MeanInterval(double sum, double sum_sq, std::int64_t n);

// Whether a difference lies above 0 by more than its 95% half-width kZ95 * sqrt(variance) (a
// variance below 0 counts as 0): a difference at the half-width exactly is not clear.
bool ClearlyAboveZero(double difference, double variance);

}  // namespace torvo
