// The statistics every room shows, pinned at their edges: no trials, one trial, all wins, one and
// two values of a mean, a variance that rounding left below zero, a difference at its half-width.
#include "stats/intervals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double kZ = torvo::kZ95;
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(StatsIntervals, TheQuantileLeavesTwoAndAHalfPercentInEachTail) {
  EXPECT_NEAR(0.5 * std::erfc(kZ / std::sqrt(2.0)), 0.025, 1e-15);
}

// Closed forms: k of n with k = 0 or k = n has one end at the edge and the other at
// z²/(n + z²) from it.
TEST(StatsIntervals, WilsonAtItsEdges) {
  const double z2 = kZ * kZ;
  const struct {
    std::int64_t successes, trials;
    double low, high;
  } rows[] = {
      {0, -1, 0.0, 1.0},  // below no trials: still nothing known
      {0, 0, 0.0, 1.0},   // no trials: the whole range
      {0, 1, 0.0, z2 / (1 + z2)},
      {1, 1, 1 / (1 + z2), 1.0},
      {0, 10, 0.0, z2 / (10 + z2)},
      {10, 10, 10 / (10 + z2), 1.0},
      {5, 10, 0.236593090512564, 0.7634069094874361},
      {1000, 1000, 1000 / (1000 + z2), 1.0},
      {8, 10, 0.4901624715, 0.9433178485},
  };
  for (const auto& r : rows) {
    const auto ci = torvo::WilsonInterval(r.successes, r.trials);
    EXPECT_NEAR(ci[0], r.low, 1e-7) << r.successes << "/" << r.trials;
    EXPECT_NEAR(ci[1], r.high, 1e-7) << r.successes << "/" << r.trials;
    EXPECT_GE(ci[0], 0.0);
    EXPECT_LE(ci[1], 1.0);
  }
  // The edges to the last bits: the clamp holds them inside [0, 1].
  EXPECT_EQ(torvo::WilsonInterval(0, 0), (std::array<double, 2>{0.0, 1.0}));
  EXPECT_EQ(torvo::WilsonInterval(0, 10)[0], 0.0);
  EXPECT_DOUBLE_EQ(torvo::WilsonInterval(1, 1)[0], 1 / (1 + z2));
  EXPECT_DOUBLE_EQ(torvo::WilsonInterval(10, 10)[1], 1.0);
}

TEST(StatsIntervals, WilsonIsSymmetricInWinsAndLosses) {
  for (std::int64_t n : {1, 2, 7, 200})
    for (std::int64_t k = 0; k <= n; ++k) {
      const auto wins = torvo::WilsonInterval(k, n);
      const auto losses = torvo::WilsonInterval(n - k, n);
      EXPECT_NEAR(wins[0], 1 - losses[1], 1e-12) << k << "/" << n;
      EXPECT_NEAR(wins[1], 1 - losses[0], 1e-12) << k << "/" << n;
    }
}

TEST(StatsIntervals, MeanNeedsTwoValues) {
  EXPECT_EQ(torvo::MeanInterval(0, 0, 0), (std::array<double, 2>{-kInf, kInf}));
  EXPECT_EQ(torvo::MeanInterval(7, 49, 1), (std::array<double, 2>{-kInf, kInf}));
  // 0 and 2: mean 1, sample variance 2, so the half-width is z * sqrt(2 / 2).
  EXPECT_EQ(torvo::MeanInterval(2, 4, 2), (std::array<double, 2>{1 - kZ, 1 + kZ}));
  // 5, 5, 5: no spread.
  EXPECT_EQ(torvo::MeanInterval(15, 75, 3), (std::array<double, 2>{5.0, 5.0}));
  // 1, 2, 3, 4: mean 2.5, sample variance 5/3.
  const auto ci = torvo::MeanInterval(10, 30, 4);
  EXPECT_DOUBLE_EQ(ci[0], 2.5 - kZ * std::sqrt(5.0 / 3.0 / 4.0));
  EXPECT_DOUBLE_EQ(ci[1], 2.5 + kZ * std::sqrt(5.0 / 3.0 / 4.0));
}

TEST(StatsIntervals, AVarianceRoundedBelowZeroIsNone) {
  // Three values of 0.1: sum_sq - n * mean² comes out a little below zero in doubles.
  double sum = 0, sum_sq = 0;
  for (int i = 0; i < 3; ++i) {
    sum += 0.1;
    sum_sq += 0.1 * 0.1;
  }
  ASSERT_LT(sum_sq - 3 * (sum / 3) * (sum / 3), 0.0);
  const auto ci = torvo::MeanInterval(sum, sum_sq, 3);
  EXPECT_EQ(ci[0], sum / 3);
  EXPECT_EQ(ci[1], sum / 3);
  EXPECT_EQ(torvo::NormalInterval(1.5, -1e-18), (std::array<double, 2>{1.5, 1.5}));
}

TEST(StatsIntervals, NormalIsTheEstimateAndZStandardErrors) {
  EXPECT_EQ(torvo::NormalInterval(0, 1), (std::array<double, 2>{-kZ, kZ}));
  EXPECT_EQ(torvo::NormalInterval(2, 0.25), (std::array<double, 2>{2 - kZ / 2, 2 + kZ / 2}));
  EXPECT_EQ(torvo::NormalInterval(-3, 0), (std::array<double, 2>{-3.0, -3.0}));
}

TEST(StatsIntervals, ClearlyAboveZeroOnlyPastTheHalfWidth) {
  const struct {
    double difference, variance;
    bool clear;
  } rows[] = {
      {kZ, 1.0, false},                                 // at the half-width
      {std::nextafter(kZ, 2.0), 1.0, true},             // one step past it
      {2 * kZ, 4.0, false},                             // at it again, half-width 2z
      {0.0, 0.0, false},                                // no difference, no spread
      {std::numeric_limits<double>::min(), 0.0, true},  // any difference without spread
      {1e-9, -4.0, true},                               // a variance below zero counts as none
      {-3.0, 0.0, false},                               // below zero
  };
  for (const auto& r : rows)
    EXPECT_EQ(torvo::ClearlyAboveZero(r.difference, r.variance), r.clear)
        << r.difference << " with variance " << r.variance;
}

}  // namespace
