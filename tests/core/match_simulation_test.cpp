// The worker loop every batch of simulated matches runs through, and the exchanges a simulation
// makes once for many matches.
#include "arena/match_simulation.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

#include "arena/match_series.h"
#include "core/bout_test_support.h"

namespace {

// Every job runs once, whatever the number of workers and however the jobs fall to them, and no
// two jobs run at once under the same worker number (each worker may keep a state of its own).
TEST(RunBatch, EveryJobOnceAndEachWorkerOneJobAtATime) {
  for (std::int64_t jobs : {0, 1, 7, 64, 1000, 10007}) {
    for (int threads : {1, 2, 3, 8}) {
      SCOPED_TRACE(testing::Message() << jobs << " jobs on " << threads << " threads");
      std::vector<std::atomic<int>> runs(static_cast<std::size_t>(jobs));
      const int workers = torvo::BatchWorkers(jobs, threads);
      std::vector<std::atomic<bool>> busy(static_cast<std::size_t>(workers));
      std::atomic<bool> overlapped{false}, outside{false};
      std::atomic<std::int64_t> done{0};
      const bool whole = torvo::RunBatch(jobs, workers,
                                         [&](int w, std::int64_t j) {
                                           if (w < 0 || w >= workers) {
                                             outside = true;
                                             return;
                                           }
                                           if (busy[static_cast<std::size_t>(w)].exchange(true))
                                             overlapped = true;
                                           ++runs[static_cast<std::size_t>(j)];
                                           busy[static_cast<std::size_t>(w)] = false;
                                         },
                                         {&done, nullptr});
      EXPECT_TRUE(whole);
      EXPECT_FALSE(outside);
      EXPECT_FALSE(overlapped);
      EXPECT_EQ(done.load(), jobs);
      for (std::int64_t j = 0; j < jobs; ++j)
        ASSERT_EQ(runs[static_cast<std::size_t>(j)].load(), 1) << "job " << j;
    }
  }
}

// A cancel stops every worker before its next job: the batch says it was cut short, no job ran
// twice, and the jobs counted done are the jobs that ran.
TEST(RunBatch, ACancelStopsBeforeTheNextJobs) {
  constexpr std::int64_t kJobs = 100000;
  for (int threads : {1, 2, 4}) {
    SCOPED_TRACE(threads);
    std::vector<std::atomic<int>> runs(kJobs);
    std::atomic<bool> cancel{false};
    std::atomic<std::int64_t> done{0}, ran{0};
    const bool whole = torvo::RunBatch(kJobs, threads,
                                       [&](int, std::int64_t j) {
                                         ++runs[static_cast<std::size_t>(j)];
                                         if (++ran == 500) cancel = true;
                                       },
                                       {&done, &cancel});
    EXPECT_FALSE(whole);
    EXPECT_LT(ran.load(), kJobs / 2);
    EXPECT_EQ(done.load(), ran.load());
    for (const std::atomic<int>& r : runs) ASSERT_LE(r.load(), 1);
  }
}

// Two parties of varied warriors (six abilities each summing to 200), the own five in slots 0..4.
torvo::GameState SimulationParties() {
  torvo::GameState s;
  torvo::InitGameState(s);
  const std::array<std::array<int, 6>, 5> own = {{{60, 40, 40, 20, 20, 20},
                                                  {10, 20, 50, 60, 10, 50},
                                                  {20, 20, 40, 40, 20, 60},
                                                  {45, 35, 45, 25, 35, 15},
                                                  {30, 30, 30, 40, 30, 40}}};
  const std::array<std::array<int, 6>, 5> opp = {{{40, 30, 40, 30, 30, 30},
                                                  {60, 20, 40, 20, 40, 20},
                                                  {20, 30, 30, 50, 20, 50},
                                                  {45, 45, 45, 20, 25, 20},
                                                  {30, 30, 30, 36, 38, 36}}};
  for (int p = 0; p < 5; ++p) {
    torvo_test::SetAbilities(s, p, own[p]);
    torvo_test::SetAbilities(s, torvo::kOpponentFirst + p, opp[p]);
  }
  s.arena_detail = 0;
  return s;
}

// A simulation that makes each pairing's exchanges once plays the very matches of one that makes
// them every bout, and after the opponent's warriors change, forgetting them is all it takes.
TEST(MatchExchanges, MadeOnceTheMatchesAreTheSame) {
  auto fresh = std::make_unique<torvo::GameState>(SimulationParties());
  auto kept = std::make_unique<torvo::GameState>(*fresh);
  torvo::MatchExchanges exchanges;
  for (int round = 0; round < 2; ++round) {
    if (round == 1) {
      for (torvo::GameState* s : {fresh.get(), kept.get()}) {
        torvo_test::SetAbilities(*s, torvo::kOpponentFirst + 1, {20, 20, 40, 60, 40, 20});
        torvo_test::SetAbilities(*s, torvo::kOpponentFirst + 3, {70, 10, 60, 10, 40, 10});
      }
      exchanges.Forget();
    }
    for (std::uint32_t i = 0; i < 300; ++i) {
      SCOPED_TRACE(testing::Message() << "round " << round << ", match " << i);
      fresh->seeds = torvo::SeedSource(torvo::MatchSeed(5, i));
      kept->seeds = torvo::SeedSource(torvo::MatchSeed(5, i));
      const torvo::MatchOutcome a = torvo::SimulateMatch(*fresh);
      const torvo::MatchOutcome b = torvo::SimulateMatch(*kept, exchanges);
      ASSERT_EQ(a.winner, b.winner);
      ASSERT_EQ(a.bouts, b.bouts);
      ASSERT_EQ(a.hp_total, b.hp_total);
      ASSERT_EQ(a.own_bouts_won, b.own_bouts_won);
      ASSERT_EQ(fresh->random.add_word, kept->random.add_word);
      ASSERT_EQ(fresh->random.mix_word, kept->random.mix_word);
    }
  }
}

}  // namespace
