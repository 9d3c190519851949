// Throughput of simulated matches on one and on two threads, against a loop that makes only the
// generator steps and seedings those same matches need, all measured in the same run.
//
//   simulate_bench [matches] [rounds]     defaults 20000 and 5; reports medians and ratios
//
// The checksum covers every result; it changes only when the rules or the generator change.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

#include "arena/combat_rules.h"
#include "arena/match_series.h"
#include "arena/match_simulation.h"
#include "bench_parties.h"
#include "registry/abilities.h"

namespace {

using bench::Median;
using bench::Prepared;

using Clock = std::chrono::steady_clock;

// Counts generator steps: every draw of a bout falls between an event round and the gauge update
// of the action that follows, and add_word moves by the fixed addend at every step.
class StepCounter : public torvo::Pacing, public torvo::MatchBoard {
 public:
  explicit StepCounter(const torvo::GameState& state) : state_(state) {
    // The inverse of the odd addend modulo 65536, by Newton's iteration.
    std::uint32_t a = torvo::GameRandom::kAddend, inv = a;
    for (int i = 0; i < 5; ++i) inv = (inv * (2 - a * inv)) & 0xFFFF;
    inverse_ = inv;
  }
  int StepChoice() override { return 1; }
  void ProcessEvents() override { base_ = state_.random.add_word & 0xFFFF; }
  void WaitSlice() override {}
  void SetMatchRunning(bool) override {}
  void ShowVersus(const torvo::VersusPanel&) override {}
  void DrawPairingLine(int, int, bool) override {}
  void DrawLoserCross(int, int) override {}
  void RefreshOpponents() override {}
  void SetGauges(int, int, int, int) override {
    std::uint32_t now = state_.random.add_word & 0xFFFF;
    steps += ((now - base_) * inverse_) & 0xFFFF;
    base_ = now;
  }
  std::uint64_t steps = 0;

 private:
  const torvo::GameState& state_;
  std::uint32_t base_ = 0, inverse_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const int matches = argc > 1 ? std::atoi(argv[1]) : 20000;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
  const std::uint32_t base_seed = 20240310;
  const torvo::GameState prepared = Prepared();

  // What those matches need from the generator: steps and seedings (two per bout).
  std::uint64_t steps = 0, seedings = 0;
  {
    auto state = std::make_unique<torvo::GameState>(prepared);
    StepCounter counter(*state);
    for (int i = 0; i < matches; ++i) {
      state->seeds = torvo::SeedSource(torvo::MatchSeed(base_seed, static_cast<std::uint32_t>(i)));
      seedings +=
          2 *
          static_cast<std::uint64_t>(
              torvo::SimulateMatch(*state, {nullptr, &counter, &counter, nullptr, nullptr}).bouts);
    }
    steps = counter.steps;
  }

  std::vector<double> one, two, bare, cpu_one, cpu_two;
  std::uint64_t checksum = 0;
  volatile std::uint32_t sink = 0;
  // The range of the bare draws, hidden from the compiler: most draws of a bout have a range only
  // known at run time, which the rules reduce by multiplications (DrawRange) rather than a
  // division, and so does the baseline.
  volatile std::uint32_t opaque_range = 30;
  const torvo::DrawRange range = torvo::DrawRange::Of(opaque_range);
  for (int r = 0; r < rounds; ++r) {
    std::clock_t c0 = std::clock();
    auto t0 = Clock::now();
    torvo::SimulationSummary a = torvo::SimulateMatches(prepared, matches, 1, base_seed);
    auto t1 = Clock::now();
    std::clock_t c1 = std::clock();
    torvo::SimulationSummary b = torvo::SimulateMatches(prepared, matches, 2, base_seed);
    auto t2 = Clock::now();
    std::clock_t c2 = std::clock();
    cpu_one.push_back(static_cast<double>(c1 - c0) / CLOCKS_PER_SEC);
    cpu_two.push_back(static_cast<double>(c2 - c1) / CLOCKS_PER_SEC);
    torvo::GameRandom g;
    torvo::SeedSource source(base_seed);
    std::uint32_t acc = 0;
    std::uint64_t per_seed = seedings ? steps / seedings : steps;
    std::uint64_t done = 0;
    for (std::uint64_t s = 0; s < seedings; ++s) {
      g.Seed(source);
      for (std::uint64_t k = 0; k < per_seed; ++k) acc += range.Reduce(g.Step());
      done += per_seed;
    }
    for (; done < steps; ++done) acc += range.Reduce(g.Step());
    sink = acc;
    auto t3 = Clock::now();
    one.push_back(std::chrono::duration<double>(t1 - t0).count());
    two.push_back(std::chrono::duration<double>(t2 - t1).count());
    bare.push_back(std::chrono::duration<double>(t3 - t2).count());
    std::uint64_t c =
        static_cast<std::uint64_t>(a.own_wins) * 1000003u + static_cast<std::uint64_t>(a.bouts);
    for (std::int64_t w : a.own_bouts_won) c = c * 31 + static_cast<std::uint64_t>(w);
    if (b.own_wins != a.own_wins || b.bouts != a.bouts || b.own_bouts_won != a.own_bouts_won) {
      std::fprintf(stderr, "one and two threads disagree\n");
      return 1;
    }
    checksum = c;
  }
  (void)sink;

  const double t1 = Median(one), t2 = Median(two), tb = Median(bare);
  std::printf("matches per round      %d (%d rounds, medians)\n", matches, rounds);
  std::printf("generator per round    %llu steps, %llu seedings (%.0f steps a match)\n",
              static_cast<unsigned long long>(steps), static_cast<unsigned long long>(seedings),
              static_cast<double>(steps) / matches);
  std::printf("simulate, 1 thread     %.0f matches/s\n", matches / t1);
  std::printf("simulate, 2 threads    %.0f matches/s\n", matches / t2);
  std::printf("draws only             %.0f matches/s\n", matches / tb);
  std::printf("ratio 2 threads / 1    %.2f (wall time; a busy machine shows less than its cores)\n",
              t1 / t2);
  std::printf("cpu time 2 threads / 1 %.2f (work added by splitting; 1.00 means none)\n",
              Median(cpu_two) / Median(cpu_one));
  std::printf("ratio 1 thread / draws %.2f (time of a simulated match over its bare draws)\n",
              t1 / tb);
  std::printf("checksum               %016llx\n", static_cast<unsigned long long>(checksum));
  return 0;
}
