// The exact damage odds against the combat rules themselves: sampled strikes and spells drawn
// through PhysicalDamage and MagicDamage agree with the enumerated distributions, the ranges of
// the rules are pinned exactly, and the knock-out chance is checked on hand-worked cases.
#include "strategy/damage_odds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <numeric>
#include <random>
#include <string>

#include "arena/combat_rules.h"
#include "state/sjis_literal.h"

namespace {

using torvo::AbilitySet;
using torvo::DamageDistribution;
using torvo::GameState;
using torvo::Standing;
using torvo::operator""_sj;

constexpr int kOwn = 0;
constexpr int kOpponent = torvo::kOpponentFirst;

// at, df, hp, in, dx, mp; the class follows from them.
GameState Pair(AbilitySet own, AbilitySet opponent) {
  GameState state;
  state.slots[kOwn].ability = own;
  state.slots[kOpponent].ability = opponent;
  return state;
}

const AbilitySet kDefault{40, 30, 40, 30, 30, 30, 0};      // 戦士
const AbilitySet kPriest{30, 40, 40, 40, 10, 40, 0};       // 僧侶
const AbilitySet kIllusionist{30, 30, 40, 50, 20, 30, 0};  // 幻術師
const AbilitySet kMageKnight{45, 35, 20, 40, 20, 40, 0};   // 魔導騎士
const AbilitySet kBlackMage{20, 20, 40, 40, 40, 40, 0};    // 黒魔導師
const AbilitySet kSlow{50, 30, 60, 30, 10, 20, 0};         // 狂戦士, agility 10
const AbilitySet kQuick{35, 25, 40, 30, 60, 10, 0};        // 風使い, agility 60
const AbilitySet kWall{0, 160, 10, 10, 10, 10, 0};         // 超兄貴

enum class Action { kStrike, kSpell };

struct Exchange {
  const char* what;
  AbilitySet attacker, defender;
  Action action;
  int level;  // spells only
  int power;
  bool counter;
};

DamageDistribution Exact(const GameState& state, const Exchange& e) {
  return e.action == Action::kStrike
             ? torvo::StrikeOdds(state, kOwn, kOpponent, e.power, e.counter)
             : torvo::SpellOdds(state, kOwn, kOpponent, e.level, e.power, e.counter);
}

// Damage of n actions of the real combat rules between the two combatants LoadCombatant gives.
// Each action starts from a fresh state of the game's generator (both words drawn from a seeded
// engine): the odds take every draw as independent, and on one continuous stream the generator's
// consecutive draws are not (a dodge draw right after its spread draw moves the mean of a strike
// on a faster defender by up to a tenth).
std::map<int, int> Sampled(GameState state, const Exchange& e, int n, std::uint32_t seed) {
  torvo::LoadCombatant(state, kOwn, 0);
  torvo::LoadCombatant(state, kOpponent, 1);
  if (e.action == Action::kSpell)
    state.combatant_ability[0].mp = torvo::kSpellCost[e.level - 1] * 3;
  std::mt19937 fresh(seed);
  std::map<int, int> counts;
  for (int i = 0; i < n; ++i) {
    state.random.add_word = fresh() & 0xFFFFu;
    state.random.mix_word = fresh() & 0xFFFFu;
    const auto& [attacker, defender] = state.combatant_ability;
    const int x =
        e.action == Action::kStrike
            ? torvo::PhysicalDamage(attacker, defender, state.random, e.power, e.counter ? 1 : 0)
            : torvo::MagicDamage(attacker, defender, state.random, e.power, e.counter ? 1 : 0);
    ++counts[x];
  }
  return counts;
}

// Support: every sampled value has exact mass, every value of mass > 1e-3 was sampled. Mean
// within six standard errors plus 0.5%: one step's quotient spans as few as 258 values, so
// Next(30) is not quite even.
void ExpectAgrees(const DamageDistribution& exact, const std::map<int, int>& sampled, int n,
                  const std::string& what) {
  double sum = 0, sum_sq = 0;
  for (auto [x, count] : sampled) {
    EXPECT_GT(exact.at(x), 0) << what << ": sampled " << x << " has no exact mass";
    sum += static_cast<double>(x) * count;
  }
  for (int x = 0; x < static_cast<int>(exact.probability.size()); ++x) {
    if (exact.at(x) > 1e-3) {
      EXPECT_TRUE(sampled.count(x)) << what << ": " << x << " never sampled";
    }
    sum_sq += exact.at(x) * (x - exact.mean()) * (x - exact.mean());
  }
  const double mean = sum / n;
  const double tolerance = 6 * std::sqrt(sum_sq / n) + 0.005 * exact.mean() + 1e-9;
  EXPECT_NEAR(mean, exact.mean(), tolerance) << what;
}

TEST(DamageOdds, AgreesWithSampledCombatRules) {
  const Exchange table[] = {
      {"ordinary strike", kDefault, kDefault, Action::kStrike, 0, 1, false},
      {"war god strike", kDefault, kDefault, Action::kStrike, 0, 2, false},
      {"favoured strike 僧侶 on 幻術師", kPriest, kIllusionist, Action::kStrike, 0, 1, false},
      {"unfavoured strike 幻術師 on 僧侶", kIllusionist, kPriest, Action::kStrike, 0, 1, false},
      {"favoured spell 魔導騎士 on 黒魔導師", kMageKnight, kBlackMage, Action::kSpell, 2, 1, false},
      {"unfavoured spell 黒魔導師 on 魔導騎士", kBlackMage, kMageKnight, Action::kSpell, 3, 2,
       true},
      {"unfavoured spell 幻術師 on 僧侶", kIllusionist, kPriest, Action::kSpell, 1, 1, false},
      {"strike on a faster defender", kSlow, kDefault, Action::kStrike, 0, 1, false},
      {"strike on a much faster defender", kSlow, kQuick, Action::kStrike, 0, 2, false},
      {"faster attacker", kQuick, kSlow, Action::kStrike, 0, 1, false},
      {"counter-attack strike", kDefault, kQuick, Action::kStrike, 0, 1, true},
      {"counter-attack strike at power 2", kSlow, kQuick, Action::kStrike, 0, 2, true},
      {"strike on a wall", kDefault, kWall, Action::kStrike, 0, 1, false},
      {"spell level 1", kDefault, kDefault, Action::kSpell, 1, 1, false},
      {"spell level 2", kDefault, kSlow, Action::kSpell, 2, 1, false},
      {"spell level 3", kBlackMage, kDefault, Action::kSpell, 3, 1, false},
      {"war god spell level 3", kDefault, kDefault, Action::kSpell, 3, 2, false},
      {"counter-attack spell", kDefault, kQuick, Action::kSpell, 1, 1, true},
      {"spell on a wiser defender", kWall, kIllusionist, Action::kSpell, 1, 1, false},
  };
  constexpr int kSamples = 100000;
  std::uint32_t seed = 1;
  for (const Exchange& e : table) {
    const GameState state = Pair(e.attacker, e.defender);
    const DamageDistribution exact = Exact(state, e);
    const double total = std::accumulate(exact.probability.begin(), exact.probability.end(), 0.0);
    EXPECT_NEAR(total, 1.0, 1e-12) << e.what;
    ExpectAgrees(exact, Sampled(state, e, kSamples, seed++), kSamples, e.what);
  }
}

// The match-up table here and in the combat rules agree for every pair of classes: one ability
// set per class code, each pair struck and bespelled both ways.
TEST(DamageOdds, EveryPairOfClassesAgreesWithTheCombatRules) {
  auto of_class = [](int code) {
    AbilitySet a{code & 8 ? 45 : 35, code & 4 ? 35 : 25, 40, code & 1 ? 40 : 30,
                 code & 2 ? 35 : 25, code & 1 ? 40 : 30, 0};
    EXPECT_EQ(torvo::ClassCodeOf(a), code);
    return a;
  };
  constexpr int kSamples = 20000;
  std::uint32_t seed = 100;
  for (int a = 0; a < 16; ++a) {
    for (int d = 0; d < 16; ++d) {
      for (Action action : {Action::kStrike, Action::kSpell}) {
        Exchange e{"", of_class(a), of_class(d), action, 3, 1, false};
        const GameState state = Pair(e.attacker, e.defender);
        const std::string what = std::to_string(a) +
                                 (action == Action::kStrike ? " strikes " : " bespells ") +
                                 std::to_string(d);
        ExpectAgrees(Exact(state, e), Sampled(state, e, kSamples, seed++), kSamples, what);
      }
    }
  }
}

// The ranges the rules name, pinned value by value.
TEST(DamageOdds, WorkedCasesExactly) {
  struct Row {
    const char* what;
    DamageDistribution got;
    std::vector<double> want;  // from index 0
  };
  const GameState plain = Pair(kDefault, kDefault);
  const Row rows[] = {
      // base 25, (25 + Next(12)) / 4: 6 for three draws, 7 and 8 for four, 9 for one.
      {"power 1 strike at 40 on df 30",
       torvo::StrikeOdds(plain, kOwn, kOpponent, 1, false),
       {0, 0, 0, 0, 0, 0, 3 / 12.0, 4 / 12.0, 4 / 12.0, 1 / 12.0}},
      // base 40, (40 + Next(20)) / 4: 10..14, four draws each.
      {"power 2 strike",
       torvo::StrikeOdds(plain, kOwn, kOpponent, 2, false),
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.2, 0.2, 0.2, 0.2, 0.2}},
      // base 60, (60 + Next(30)) / 4: 15..21 four draws each, 22 two.
      {"level 3 spell, equal intelligence",
       torvo::SpellOdds(plain, kOwn, kOpponent, 3, 1, false),
       {0, 0, 0, 0,        0,        0,        0,        0,        0,        0,        0,       0,
        0, 0, 0, 4 / 30.0, 4 / 30.0, 4 / 30.0, 4 / 30.0, 4 / 30.0, 4 / 30.0, 4 / 30.0, 2 / 30.0}},
      {"黒魔導師 spell on 魔導騎士",
       torvo::SpellOdds(Pair(kBlackMage, kMageKnight), kOwn, kOpponent, 3, 2, false),
       {0, 0.5, 0.5}},
      {"幻術師 strike on 僧侶",
       torvo::StrikeOdds(Pair(kIllusionist, kPriest), kOwn, kOpponent, 2, true),
       {1.0}},
      // Base raised to 2, Next(1), x raised to 2.
      {"strike on a wall",
       torvo::StrikeOdds(Pair(kDefault, kWall), kOwn, kOpponent, 1, false),
       {0, 0, 1.0}},
      // Agility 30 against 10: p = 6; base 15 + 50 - 30 = 35, (35 + Next(17)) / 4 gives 8 once
      // and 9..12 four times each, on the four dodge draws in ten that miss; 0 on 0.6 x 3/4 and
      // the graze 2 on 0.6 x 1/4.
      {"faster defender",
       torvo::StrikeOdds(Pair(kSlow, kDefault), kOwn, kOpponent, 1, false),
       {0.45, 0, 0.15, 0, 0, 0, 0, 0, 0.4 * 1 / 17, 0.4 * 4 / 17, 0.4 * 4 / 17, 0.4 * 4 / 17,
        0.4 * 4 / 17}},
  };
  for (const Row& r : rows) {
    ASSERT_EQ(r.got.probability.size(), r.want.size()) << r.what;
    for (std::size_t x = 0; x < r.want.size(); ++x)
      EXPECT_NEAR(r.got.probability[x], r.want[x], 1e-12) << r.what << " at " << x;
  }
  EXPECT_EQ(rows[0].got.min(), 6);
  EXPECT_EQ(rows[0].got.max(), 9);
  EXPECT_NEAR(rows[0].got.mean(), (6 * 3 + 7 * 4 + 8 * 4 + 9) / 12.0, 1e-12);
  EXPECT_EQ(rows[2].got.min(), 15);
  EXPECT_EQ(rows[2].got.max(), 22);
  EXPECT_EQ(rows[3].got.match_up, Standing::kUnfavoured);
  EXPECT_EQ(rows[4].got.min(), 0);
  EXPECT_EQ(rows[4].got.max(), 0);
  EXPECT_NEAR(rows[6].got.dodge, 0.45, 1e-12);
  EXPECT_NEAR(rows[6].got.graze, 0.15, 1e-12);
  EXPECT_EQ(rows[0].got.dodge, 0);
}

TEST(DamageOdds, NoSpellOutsideLevelsOneToThree) {
  EXPECT_EQ(torvo::SpellOdds(Pair(kDefault, kDefault), kOwn, kOpponent, 0, 1, false).max(), 0);
  EXPECT_EQ(torvo::SpellOdds(Pair(kDefault, kDefault), kOwn, kOpponent, 4, 1, false).max(), 0);
}

// The words of the strategy room, with the spell range of the pairing (1..2 against 魔導騎士).
TEST(DamageOdds, MatchUpAndActionTexts) {
  const struct {
    int attacker, defender;
    const char* text;
  } match_ups[] = {
      {5, 1, "相性：有利（打撃も魔法も10～39）"_sj},
      {1, 5, "相性：不利（打撃は0、魔法は1～3）"_sj},
      {3, 13, "相性：不利（打撃は0、魔法は1～2）"_sj},
      {1, 3, "相性：なし"_sj},
  };
  for (const auto& m : match_ups)
    EXPECT_EQ(torvo::MatchUpText(torvo::PairingOf(m.attacker, m.defender)), m.text)
        << m.attacker << " on " << m.defender;
  const char* names[] = {"打撃"_sj,
                         "打撃（闘神召喚後）"_sj,
                         "打撃（精霊召喚後）"_sj,
                         "魔法 Lv1"_sj,
                         "魔法 Lv2"_sj,
                         "魔法 Lv3"_sj,
                         "魔法 Lv1（闘神召喚後）"_sj,
                         "魔法 Lv2（闘神召喚後）"_sj,
                         "魔法 Lv3（闘神召喚後）"_sj,
                         "魔法（精霊召喚後）"_sj};
  for (std::size_t i = 0; i < torvo::kCombatActions.size(); ++i)
    EXPECT_EQ(torvo::ActionName(torvo::kCombatActions[i]), names[i]) << i;
}

TEST(DamageOdds, KnockOutChanceByHand) {
  // Half the time 0, half the time 2, against 3 hit points: two actions must both hit (1/4);
  // of three, at least two must (3/8 + 1/8).
  DamageDistribution coin;
  coin.probability = {0.5, 0, 0.5};
  const std::vector<double> chance = torvo::KnockOutChance(coin, 3, 4);
  ASSERT_EQ(chance.size(), 5u);
  EXPECT_DOUBLE_EQ(chance[0], 0);
  EXPECT_DOUBLE_EQ(chance[1], 0);
  EXPECT_DOUBLE_EQ(chance[2], 0.25);
  EXPECT_DOUBLE_EQ(chance[3], 0.5);
  EXPECT_DOUBLE_EQ(chance[4], 11 / 16.0);  // at least two hits of four: 1 - 1/16 - 4/16

  // The power 1 strike (6..9) on 14 hit points: two strikes fail only as 6+6, 6+7 or 7+6;
  // three always do it.
  const DamageDistribution strike =
      torvo::StrikeOdds(Pair(kDefault, kDefault), kOwn, kOpponent, 1, false);
  const std::vector<double> on14 = torvo::KnockOutChance(strike, 14, 3);
  EXPECT_DOUBLE_EQ(on14[1], 0);
  EXPECT_NEAR(on14[2], 1 - (1 / 16.0 + 2 * (3 / 12.0) * (4 / 12.0)), 1e-12);
  EXPECT_NEAR(on14[3], 1, 1e-12);
  // One strike of at least 6 fells 6 hit points; a warrior already down is down for every k.
  EXPECT_NEAR(torvo::KnockOutChance(strike, 6, 1)[1], 1, 1e-12);
  EXPECT_EQ(torvo::KnockOutChance(strike, 0, 2), std::vector<double>({1, 1, 1}));
  // A strike that always deals 0 never knocks anyone out.
  const DamageDistribution nothing =
      torvo::StrikeOdds(Pair(kIllusionist, kPriest), kOwn, kOpponent, 1, false);
  EXPECT_EQ(torvo::KnockOutChance(nothing, 40, 3), std::vector<double>({0, 0, 0, 0}));
}

}  // namespace

namespace {

// The game's generator, as the real engine runs it, against the exact figures: a slow warrior
// striking a much faster one (agility 10 on 80, eight dodges in ten). The exact mean takes the
// dodge draw as independent of the spread draw just before it; in real bouts the strikes land
// with the stronger spreads more often, so the measured mean lies above the exact one, well
// outside the measurement's own interval. Pinned for a seeded run on any number of threads.
TEST(MeasuredDamage, StrikesOnAFasterDefenderDealMoreThanTheExactFigure) {
  const GameState state = Pair({50, 30, 60, 30, 10, 0, 0}, {35, 30, 200, 30, 80, 0, 0});
  ASSERT_EQ(torvo::SlotPairing(state, kOwn, kOpponent).standing, Standing::kNone);
  const DamageDistribution exact = torvo::StrikeOdds(state, kOwn, kOpponent, 1, false);
  EXPECT_NEAR(exact.dodge + exact.graze, 0.8, 1e-12);
  EXPECT_NEAR(exact.mean(), 2.471, 5e-4);
  for (int threads : {1, 3}) {
    SCOPED_TRACE(threads);
    torvo::RunControl control;
    const torvo::MeasuredOdds measured =
        torvo::MeasureDamage(state, kOwn, kOpponent, 4000, threads, 1, &control);
    EXPECT_EQ(measured.bouts, 4000);
    EXPECT_EQ(control.done.load(), 4000);
    EXPECT_FALSE(measured.cancelled);
    const torvo::MeasuredDamage& strike = measured.by_action[0];
    EXPECT_EQ(strike.actions, 11993);
    EXPECT_EQ(strike.sum, 31013.0);
    const auto ci = strike.interval();
    EXPECT_NEAR(strike.mean(), 2.586, 5e-4);
    EXPECT_GT(ci[0], exact.mean());
    EXPECT_GT(strike.mean(), exact.mean() * 1.04);
    // No magic points: strikes only, and never a summon.
    for (std::size_t r = 1; r < measured.by_action.size(); ++r)
      EXPECT_EQ(measured.by_action[r].actions, 0) << r;
  }
}

// Each action the engine reports falls under the row of kCombatActions the exact table shows it
// in; after the spirit every spell level is one row.
TEST(MeasuredDamage, ActionRows) {
  const struct {
    int level, power;
    bool counter;
    int row;
  } rows[] = {{0, 1, false, 0}, {0, 2, false, 1}, {0, 1, true, 2},  {0, 2, true, 2},
              {1, 1, false, 3}, {2, 1, false, 4}, {3, 1, false, 5}, {1, 2, false, 6},
              {2, 2, false, 7}, {3, 2, false, 8}, {1, 1, true, 9},  {3, 2, true, 9},
              {4, 1, false, -1}};
  for (const auto& r : rows)
    EXPECT_EQ(torvo::ActionRow(r.level, r.power, r.counter), r.row)
        << r.level << " " << r.power << " " << r.counter;
}

// Spells and summons, as a warrior with magic chooses them, land in their rows; a spell's
// measured mean stays inside the exact range, and a cancelled run says so.
TEST(MeasuredDamage, SpellsInTheirRowsAndACancel) {
  const GameState state = Pair(kPriest, kDefault);
  const torvo::MeasuredOdds m = torvo::MeasureDamage(state, kOwn, kOpponent, 300, 2, 3);
  std::int64_t spells = 0;
  for (std::size_t r = 0; r < m.by_action.size(); ++r) {
    const torvo::MeasuredDamage& d = m.by_action[r];
    if (d.actions == 0) continue;
    const DamageDistribution exact =
        torvo::ActionOdds(state, kOwn, kOpponent, torvo::kCombatActions[r]);
    EXPECT_GE(d.mean(), exact.min()) << r;
    EXPECT_LE(d.mean(), exact.max()) << r;
    if (torvo::kCombatActions[r].level > 0) spells += d.actions;
  }
  EXPECT_GT(spells, 0);

  torvo::RunControl control;
  control.cancel = true;
  const torvo::MeasuredOdds none =
      torvo::MeasureDamage(state, kOwn, kOpponent, 300, 2, 3, &control);
  EXPECT_TRUE(none.cancelled);
  EXPECT_EQ(none.bouts, 0);
  EXPECT_EQ(none.by_action[0].interval()[0], -std::numeric_limits<double>::infinity());
}

// The measured mean's interval at its edge: over no action and over a single one nothing is
// known of the spread, so it is the whole line; from two actions on it is the mean with 1.959964
// standard errors of the sample (n - 1 in the variance) on each side.
TEST(MeasuredDamage, IntervalOverNoneOneAndTwoActions) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const struct {
    const char* what;
    std::int64_t actions;
    double sum, sum_sq;
    double mean, low, high;
  } rows[] = {
      {"no action", 0, 0, 0, 0.0, -kInf, kInf},
      {"one action", 1, 5, 25, 5.0, -kInf, kInf},
      {"two actions, 4 and 6", 2, 10, 52, 5.0, 3.0400360, 6.9599640},
      {"three alike", 3, 9, 27, 3.0, 3.0, 3.0},
      {"three, 2, 5 and 11", 3, 18, 150, 6.0, 0.8144227, 11.1855773},
  };
  for (const auto& r : rows) {
    torvo::MeasuredDamage d;
    d.actions = r.actions;
    d.sum = r.sum;
    d.sum_sq = r.sum_sq;
    EXPECT_EQ(d.mean(), r.mean) << r.what;
    const std::array<double, 2> ci = d.interval();
    if (std::isinf(r.low)) {
      EXPECT_EQ(ci[0], r.low) << r.what;
      EXPECT_EQ(ci[1], r.high) << r.what;
    } else {
      EXPECT_NEAR(ci[0], r.low, 1e-6) << r.what;
      EXPECT_NEAR(ci[1], r.high, 1e-6) << r.what;
    }
  }
}

}  // namespace
