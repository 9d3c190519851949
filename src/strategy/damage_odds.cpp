/*
 * Works out what a strike or spell deals between two slots in two ways: by enumerating the draws
 * of the damage formula, and by counting damage in simulated bouts. On the exact road the
 * fighters' classes are paired first; a favoured or unfavoured pairing gives a fixed uniform
 * range, and otherwise the abilities make a base whose spread is tallied into a
 * DamageDistribution. KnockOutChance then convolves such a distribution over repeated actions. On
 * the measured road worker threads play bouts on their own copies of the state, and ActionRow
 * sorts each reported action into a row that is summed at the end.
 */
#include "strategy/damage_odds.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <utility>

#include "arena/bout_engine.h"
#include "arena/match_ports.h"
#include "arena/match_simulation.h"
#include "state/sjis_literal.h"
#include "stats/intervals.h"

namespace torvo {

namespace {

// A warrior as LoadCombatant gives it: the slot's six abilities and the class derived from them.
AbilitySet Fighter(const GameState& state, int slot) {
  AbilitySet a = state.slots.at(static_cast<std::size_t>(slot)).ability;
  a.class_code = ClassCodeOf(a);
  return a;
}

// Counts of outcomes over equally likely draws, turned into probabilities at the end.
class Tally {
 public:
  // Adds weight to the chance of this damage; a negative damage counts as 0, and the vector grows
  // to the largest damage seen, with zeros in the gaps.
  void Add(std::int32_t damage, double weight) {
    const auto x = static_cast<std::size_t>(std::max<std::int32_t>(damage, 0));
    if (x >= mass_.size()) mass_.resize(x + 1, 0.0);
    mass_[x] += weight;
  }
  // Moves the vector out, so it has to be the last call on a tally.
  std::vector<double> Take() { return std::move(mass_); }

 private:
  std::vector<double> mass_;
};

// offset + Next(n), n >= 1.
DamageDistribution UniformFrom(std::int32_t offset, std::int32_t n, Standing match_up) {
  Tally tally;
  // UniformFrom(10, 30) spreads 1/30 over each of 10..39; UniformFrom(0, 1) is a certain 0.
  for (std::int32_t r = 0; r < n; ++r) tally.Add(offset + r, 1.0 / n);
  DamageDistribution d;
  d.probability = tally.Take();
  d.match_up = match_up;
  return d;
}

// (base + Next(base / 2)) / 4 with its floor, as a count of the base / 2 equally likely draws.
std::vector<std::int64_t> SpreadCounts(std::int32_t base, std::int32_t floor) {
  const std::int32_t n = base / 2;  // base >= 2
  std::vector<std::int64_t> counts;
  for (std::int32_t r = 0; r < n; ++r) {
    // Integer division makes neighbouring draws share a result: base 13 has 6 draws, 13..18 over
    // 4, giving 3 three times and 4 three times.
    const auto x = static_cast<std::size_t>(std::max((base + r) / 4, floor));
    if (x >= counts.size()) counts.resize(x + 1, 0);
    ++counts[x];
  }
  return counts;
}

}  // namespace

double DamageDistribution::mean() const {
  double sum = 0;
  for (std::size_t x = 0; x < probability.size(); ++x)
    sum += static_cast<double>(x) * probability[x];
  return sum;
}

int DamageDistribution::min() const {
  for (std::size_t x = 0; x < probability.size(); ++x)
    if (probability[x] > 0) return static_cast<int>(x);
  return 0;
}

// Scans with x one above the index, because an unsigned index counting down could never fall below
// 0 to end the loop.
int DamageDistribution::max() const {
  for (std::size_t x = probability.size(); x > 0; --x)
    if (probability[x - 1] > 0) return static_cast<int>(x - 1);
  return 0;
}

double DamageDistribution::at(int damage) const {
  // The sign is tested before the cast, which would turn a negative damage into a huge index.
  if (damage < 0 || static_cast<std::size_t>(damage) >= probability.size()) return 0;
  return probability[static_cast<std::size_t>(damage)];
}

Pairing SlotPairing(const GameState& state, int attacker_slot, int defender_slot) {
  return PairingOf(Fighter(state, attacker_slot).class_code,
                   Fighter(state, defender_slot).class_code);
}

std::string MatchUpText(const Pairing& pairing) {
  switch (pairing.standing) {
    case Standing::kFavoured:
      return "相性：有利（打撃も魔法も10～39）"_sj;
    case Standing::kUnfavoured:
      return "相性：不利（打撃は0、魔法は1～"_sj + std::to_string(pairing.spell_range) + "）"_sj;
    case Standing::kNone:
      break;
  }
  return "相性：なし"_sj;
}

// After the spirit summon a spell is named without its level, since its base then comes from the
// defender's agility and the level has no effect.
std::string ActionName(const CombatAction& action) {
  std::string name = action.level == 0 ? std::string("打撃"_sj)
                     : action.summon == Summon::kSpirit
                         ? std::string("魔法"_sj)
                         : "魔法 Lv"_sj + std::to_string(action.level);
  if (action.summon == Summon::kWarGod) name += "（闘神召喚後）"_sj;
  if (action.summon == Summon::kSpirit) name += "（精霊召喚後）"_sj;
  return name;
}

DamageDistribution StrikeOdds(const GameState& state, int attacker_slot, int defender_slot,
                              int power, bool counter) {
  const AbilitySet att = Fighter(state, attacker_slot);
  const AbilitySet def = Fighter(state, defender_slot);
  const Standing match_up = PairingOf(att.class_code, def.class_code).standing;
  // A decided match-up returns here, so power, counter, abilities and the dodge play no part in
  // it.
  if (match_up == Standing::kFavoured) return UniformFrom(10, 30, match_up);
  if (match_up == Standing::kUnfavoured) return UniformFrom(0, 1, match_up);

  std::int32_t base = counter ? def.dx + 1 : kStrikeMultiplier * power;
  base = base + att.at - def.df;
  // At least 2, so that base / 2 leaves one draw or more to divide by. With the counter on, dx 20
  // and df 11 against at 30 give 21 + 30 - 11 = 40: 20 draws, and damages 10..14 at 0.2 each.
  if (base < 2) base = 2;
  const std::vector<std::int64_t> counts = SpreadCounts(base, 2);
  const double per_draw = 1.0 / static_cast<double>(base / 2);

  // The dodge draw Next(10) is taken only against a faster defender; p of its ten values dodge.
  double dodge = 0;
  if (def.dx > att.dx) {
    const std::int32_t divisor = def.dx + 1;
    // Integer division, as whole values of the draw: dx 19 against 10 gives 90 / 20 = 4, so 4 of
    // the 10 values dodge.
    const std::int32_t p = divisor > 0 ? ((def.dx - att.dx) * 10) / divisor : 0;
    dodge = std::clamp(p, 0, 10) / 10.0;
  }

  DamageDistribution d;
  Tally tally;
  // Hits share only what the dodge leaves, so that these weights plus d.dodge and d.graze sum to
  // 1.
  for (std::size_t x = 0; x < counts.size(); ++x)
    if (counts[x] > 0)
      tally.Add(static_cast<std::int32_t>(x),
                static_cast<double>(counts[x]) * per_draw * (1.0 - dodge));
  // A dodged strike grazes for 2 when Next(4) gives 0.
  d.graze = dodge / 4.0;
  // Needs d.graze set first. A dodge of 0.4 splits into 0.1 grazed and 0.3 dodged outright; the
  // graze then joins any plain hits for 2 in the same entry.
  d.dodge = dodge - d.graze;
  tally.Add(0, d.dodge);
  tally.Add(2, d.graze);
  d.probability = tally.Take();
  return d;
}

DamageDistribution SpellOdds(const GameState& state, int attacker_slot, int defender_slot,
                             int level, int power, bool counter) {
  // Any other level is a certain 0; this also keeps the index into kSpellPower within 1..3.
  if (level < 1 || level > 3) return UniformFrom(0, 1, Standing::kNone);
  const AbilitySet att = Fighter(state, attacker_slot);
  const AbilitySet def = Fighter(state, defender_slot);
  const Pairing pairing = PairingOf(att.class_code, def.class_code);
  if (pairing.standing == Standing::kFavoured) return UniformFrom(10, 30, pairing.standing);
  if (pairing.standing == Standing::kUnfavoured)
    return UniformFrom(1, static_cast<std::int32_t>(pairing.spell_range), pairing.standing);

  std::int32_t base = counter ? def.dx + 1 : kSpellPower[static_cast<std::size_t>(level)] * power;
  // Raised to 1 before the abilities are added, a step StrikeOdds does not have: a base of 0 with
  // in 10 against 4 ends at 7, not 6.
  if (base <= 0) base = 1;
  base = base + att.in - def.in;
  if (base < 2) base = 2;
  // The floor is 3 here against 2 for a strike, and no dodge is drawn, so dodge and graze stay 0.
  const std::vector<std::int64_t> counts = SpreadCounts(base, 3);
  const double per_draw = 1.0 / static_cast<double>(base / 2);
  Tally tally;
  for (std::size_t x = 0; x < counts.size(); ++x)
    if (counts[x] > 0)
      tally.Add(static_cast<std::int32_t>(x), static_cast<double>(counts[x]) * per_draw);
  DamageDistribution d;
  d.probability = tally.Take();
  return d;
}

DamageDistribution ActionOdds(const GameState& state, int attacker_slot, int defender_slot,
                              const CombatAction& action) {
  return action.level == 0
             ? StrikeOdds(state, attacker_slot, defender_slot, action.power(), action.counter())
             : SpellOdds(state, attacker_slot, defender_slot, action.level, action.power(),
                         action.counter());
}

// Steps the distribution of damage taken forward one action at a time. Points that reach full_hp
// leave alive for good and collect in knocked_out, so chance[k] means down within k actions, not
// exactly at the k-th.
std::vector<double> KnockOutChance(const DamageDistribution& damage, int full_hp, int max_actions) {
  const int actions = std::max(max_actions, 0);
  std::vector<double> chance(static_cast<std::size_t>(actions) + 1, 0.0);
  if (full_hp <= 0) {
    std::fill(chance.begin(), chance.end(), 1.0);
    return chance;
  }
  // alive[t]: the chance that t points have been taken so far and the defender still stands.
  const auto hp = static_cast<std::size_t>(full_hp);
  std::vector<double> alive(hp, 0.0), next(hp, 0.0);
  alive[0] = 1.0;
  double knocked_out = 0;
  for (int k = 1; k <= actions; ++k) {
    std::fill(next.begin(), next.end(), 0.0);
    for (std::size_t t = 0; t < hp; ++t) {
      if (alive[t] == 0) continue;
      for (std::size_t x = 0; x < damage.probability.size(); ++x) {
        const double p = alive[t] * damage.probability[x];
        if (p == 0) continue;
        // With hp 3 and damage 1 or 2 at 0.5 each, the first action knocks out nobody, the second
        // adds 0.75, and the third brings the total to 1.
        if (t + x >= hp)
          knocked_out += p;
        else
          next[t + x] += p;
      }
    }
    alive.swap(next);
    // Rounding in the running sum could otherwise carry the chance just above 1.
    chance[static_cast<std::size_t>(k)] = std::min(knocked_out, 1.0);
  }
  return chance;
}

double MeasuredDamage::mean() const { return actions ? sum / static_cast<double>(actions) : 0.0; }

std::array<double, 2> MeasuredDamage::interval() const {
  return MeanInterval(sum, sum_sq, actions);
}

int ActionRow(int level, int power, bool counter) {
  if (level < 0 || level > 3) return -1;
  // Counter wins over power: with it set, the power passed in is ignored.
  CombatAction action{level, counter      ? Summon::kSpirit
                             : power == 2 ? Summon::kWarGod
                                          : Summon::kNone};
  // After the spirit one row stands for every spell level.
  if (counter && level > 0) action.level = 1;
  for (std::size_t r = 0; r < kCombatActions.size(); ++r)
    if (kCombatActions[r] == action) return static_cast<int>(r);
  return -1;
}

namespace {

// Sums the actions of one side only. Each worker owns one, so Acted needs no lock; actions that
// match no row are dropped.
class DamageCount : public ActionWatch {
 public:
  explicit DamageCount(int side) : side_(side) {}
  void Acted(const ActionReport& a) override {
    if (a.side != side_) return;
    const int row = ActionRow(a.level, a.power, a.counter);
    if (row < 0) return;
    MeasuredDamage& m = rows[static_cast<std::size_t>(row)];
    ++m.actions;
    m.sum += a.damage;
    m.sum_sq += static_cast<double>(a.damage) * a.damage;
  }
  std::array<MeasuredDamage, kCombatActions.size()> rows{};
  std::int64_t bouts = 0;

 private:
  int side_;
};

}  // namespace

MeasuredOdds MeasureDamage(const GameState& state, int attacker_slot, int defender_slot, int bouts,
                           int threads, std::uint32_t base_seed, RunControl* control) {
  const int side = attacker_slot >= kOpponentFirst && defender_slot < kOpponentFirst ? 1 : 0;
  const std::int64_t jobs = std::max(bouts, 0);
  const int workers = BatchWorkers(jobs, threads);
  std::vector<std::unique_ptr<GameState>> states;
  std::vector<std::unique_ptr<DamageCount>> counts;
  for (int w = 0; w < workers; ++w) {
    // Each worker changes its own copy, so the caller's state stays as it was and the threads
    // share no fighters.
    auto s = std::make_unique<GameState>(state);
    // As a simulated match plays its bouts: no waits, nothing shown.
    s->bout_speed = s->arena_speed;
    s->bout_detail = s->arena_detail;
    s->fast_forward = 1;
    states.push_back(std::move(s));
    counts.push_back(std::make_unique<DamageCount>(side));
  }
  BatchWatch watch;
  if (control) watch = {&control->done, &control->cancel};
  const bool complete = RunBatch(
      jobs, workers,
      [&](int w, std::int64_t j) {
        GameState& s = *states[static_cast<std::size_t>(w)];
        DamageCount& count = *counts[static_cast<std::size_t>(w)];
        // Seeded from the bout's number rather than the worker's, so a bout draws the same
        // whichever thread plays it.
        s.seeds = SeedSource(MatchSeed(base_seed, static_cast<std::uint32_t>(j)));
        // Both fighters are loaded anew, because the worker's previous bout was played on this
        // same state.
        LoadCombatant(s, attacker_slot, side);
        LoadCombatant(s, defender_slot, 1 - side);
        BoutPorts ports;
        ports.actions = &count;
        RunBout(s, ports);
        ++count.bouts;
      },
      watch);

  MeasuredOdds odds;
  // Count, sum and sum of squares simply add up across workers, which is why they are kept instead
  // of means.
  for (const auto& count : counts) {
    odds.bouts += count->bouts;
    for (std::size_t r = 0; r < kCombatActions.size(); ++r) {
      odds.by_action[r].actions += count->rows[r].actions;
      odds.by_action[r].sum += count->rows[r].sum;
      odds.by_action[r].sum_sq += count->rows[r].sum_sq;
    }
  }
  // A run stopped early still returns what was counted, with odds.bouts telling how many bouts
  // that covers.
  odds.cancelled = !complete;
  return odds;
}

}  // namespace torvo
