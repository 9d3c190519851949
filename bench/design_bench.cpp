// The design assistant against plain methods, on fields grown the way players' fields grow: each
// of ten parties the best reply a plain (1+1) climb finds to the ones before it (the first the
// game's default party), from fixed seeds.
//
//   design_bench [threads] [--honesty]     default: every core; --honesty: only the last part
//
// Prints, every rate measured on fresh matches with its 95% interval:
//   at budgets of 0.3M, 1M and 3M matches: the assistant's party, the plain climb's, a random
//   search's, a (1+8) climb's (the alternative), and the field's own best party;
//   each method's 3M party against a second field grown from other seeds (parties none of them has
//   seen), with equal weights and with the second field's Nash weights;
//   the assistant with ten sparring parties grown first, 20M matches in all, against both fields;
//   honesty: over 20 runs with different seeds, how often the claimed interval holds a fresh
//   measure of the proposal on as many matches.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "arena/match_simulation.h"
#include "design/nash.h"
#include "design/search.h"
#include "design/sparring.h"
#include "league/league.h"

namespace {

using namespace torvo;
using WallClock = std::chrono::steady_clock;

Build DefaultBuild() {
  GameState s;
  InitGameState(s);
  return BuildOfLineup(s);
}

std::shared_ptr<const Party> PartyNamed(const Build& b, const std::string& name) {
  TextField<kPartyNameSize> n{};
  SetField(n, name);
  return PartyOfBuild(b, n);
}

DesignField GrowField(std::uint32_t seed, int threads) {
  DesignField field;
  const Build start = DefaultBuild();
  field.teams.push_back({"G0", PartyNamed(start, "G0"), 1});
  for (int k = 1; k < 10; ++k) {
    std::int64_t played = 0;
    const Build reply = PlainClimb(field, start, 300000, 20, threads, seed * 100 + k, played);
    field.teams.push_back({"G" + std::to_string(k), PartyNamed(reply, "G" + std::to_string(k)), 1});
  }
  return field;
}

// Every team of the field as a league team, for its Nash mixture.
DesignField NashWeighted(const DesignField& field, int threads) {
  std::vector<LeagueTeam> teams;
  for (const FieldTeam& t : field.teams) teams.push_back(TeamFromParty(t.name, t.party));
  const NashMixture nash = SolveNash(TeamScores(PlayLeague(teams, 200, threads, 4242)));
  DesignField weighted = field;
  for (std::size_t t = 0; t < weighted.teams.size(); ++t)
    weighted.teams[t].weight = nash.solved ? nash.share[t] : 1;
  return weighted;
}

constexpr std::uint32_t kMeasureBase = 0xC0FFEE;
constexpr std::int64_t kMeasureMatches = 400;

std::string Rate(const DesignField& field, const Build& build, int threads) {
  const FieldScore s = MeasureBuild(field, build, kMeasureBase, kMeasureMatches, threads);
  const auto ci = s.Interval(field);
  char text[64];
  std::snprintf(text, sizeof text, "%.4f (%.4f-%.4f)", s.Rate(field), ci[0], ci[1]);
  return text;
}

// Over 20 runs with different seeds, how often the claimed interval holds a fresh measure of the
// proposal on as many matches as its re-measure.
void Honesty(const char* what, const DesignField& field, const Build& current, std::int64_t budget,
             int threads) {
  std::printf("\nhonesty on %s:\n", what);
  int held = 0;
  for (std::uint32_t run = 0; run < 20; ++run) {
    DesignOptions o;
    o.budget = budget;
    o.threads = threads;
    o.seed = 1000 + run;
    const DesignResult r = DesignParty(field, current, o);
    const std::int64_t per_cell =
        r.improvement.matches > 0 ? r.improvement.matches : kMeasureMatches;
    const double fresh =
        MeasureBuild(field, r.proposal, 0xBEEF00 + run, per_cell, threads).Rate(field);
    const bool holds = fresh >= r.claimed_interval[0] && fresh <= r.claimed_interval[1];
    held += holds;
    std::printf(
        "  run %2u: claimed %.4f (%.4f-%.4f), rechecked %.4f, fresh %.4f on %lld a cell%s\n", run,
        r.claimed, r.claimed_interval[0], r.claimed_interval[1], r.rechecked, fresh,
        static_cast<long long>(per_cell), holds ? "" : "  <- outside");
  }
  std::printf("the claimed interval held a fresh measure in %d of 20 runs\n", held);
}

}  // namespace

int main(int argc, char** argv) {
  const int threads = WorkerThreads(argc > 1 ? std::atoi(argv[1]) : 0);
  const bool honesty_only = argc > 2 && std::string(argv[2]) == "--honesty";
  const auto start = WallClock::now();
  const DesignField field = GrowField(1, threads);
  const DesignField other = GrowField(2, threads);
  const DesignField other_nash = NashWeighted(other, threads);
  const Build current = DefaultBuild();
  std::printf("two fields of 10 grown in %.1f s on %d threads\n",
              std::chrono::duration<double>(WallClock::now() - start).count(), threads);

  if (!honesty_only) {
    // The field's own best party, as a build of the own five.
    Build field_best = current;
    double best_rate = -1;
    for (const FieldTeam& t : field.teams) {
      const Build b = BuildLike(current, *t.party);
      const double r = MeasureBuild(field, b, kMeasureBase, 100, threads).Rate(field);
      if (r > best_rate) {
        best_rate = r;
        field_best = b;
      }
    }
    std::printf("the field's best party: %s\n\n", Rate(field, field_best, threads).c_str());

    std::printf("%-9s %-26s %-26s %-26s %-26s\n", "budget", "assistant", "plain climb", "random",
                "(1+8) climb");
    std::vector<Build> at_3m;
    for (std::int64_t budget : {300'000LL, 1'000'000LL, 3'000'000LL}) {
      DesignOptions o;
      o.budget = budget;
      o.threads = threads;
      o.seed = 7;
      const Build assistant = DesignParty(field, current, o).proposal;
      std::int64_t p1 = 0, p2 = 0, p3 = 0;
      const Build plain = PlainClimb(field, current, budget, 20, threads, 11, p1);
      const Build random = RandomSearch(field, current, budget, 20, threads, 12, p2);
      const Build lambda = LambdaClimb(field, current, budget, 10, 8, threads, 13, p3);
      std::printf("%-9lld %-26s %-26s %-26s %-26s\n", static_cast<long long>(budget),
                  Rate(field, assistant, threads).c_str(), Rate(field, plain, threads).c_str(),
                  Rate(field, random, threads).c_str(), Rate(field, lambda, threads).c_str());
      if (budget == 3'000'000LL) at_3m = {assistant, plain, random, lambda};
    }

    std::printf("\nthe 3M parties against a field none of them has seen:\n");
    const char* names[] = {"assistant", "plain climb", "random", "(1+8) climb"};
    for (std::size_t m = 0; m < at_3m.size(); ++m)
      std::printf("  %-12s equal weights %s   Nash weights %s\n", names[m],
                  Rate(other, at_3m[m], threads).c_str(),
                  Rate(other_nash, at_3m[m], threads).c_str());

    {
      GameState scratch_folderless;
      DesignOptions o;
      o.threads = threads;
      o.seed = 17;
      const int grow = 10;
      const std::int64_t total = 20'000'000, each = total / (grow + 1);
      const DesignField sparred =
          GrowSparring(scratch_folderless, field, current, grow, each, o, false, nullptr);
      o.budget = total - each * grow;
      const Build robust = DesignParty(sparred, current, o).proposal;
      std::printf(
          "\nwith 10 sparring parties, 20M matches in all: the first field %s, the unseen "
          "field %s (Nash weights %s)\n",
          Rate(field, robust, threads).c_str(), Rate(other, robust, threads).c_str(),
          Rate(other_nash, robust, threads).c_str());
    }
  }

  Honesty("the grown field, 0.3M matches", field, current, 300'000, threads);
  // Where the proposal is far from winning every match, the interval has work to do.
  DesignField both = field;
  for (const FieldTeam& t : other.teams) both.teams.push_back(t);
  Honesty("both fields together, 60k matches", both, current, 60'000, threads);
  std::printf("in %.1f s\n", std::chrono::duration<double>(WallClock::now() - start).count());
  return 0;
}
