// The rules of one exchange: damage ranges, match-ups, dodges, spell levels and the tactic choice.
#include "arena/combat_rules.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using torvo::AbilitySet;
using torvo::GameRandom;

// What the rules of an exchange take: two combatants, the summons each has called, the generator.
struct Duel {
  std::array<AbilitySet, 2> combatants;
  std::array<torvo::CombatantBoost, 2> boost{};
  GameRandom random;
};

// Combatants set directly: at, df, hp, in, dx, mp, class.
Duel Fighters(AbilitySet attacker, AbilitySet defender, std::uint32_t add = 1234,
              std::uint32_t mix = 4321) {
  Duel duel;
  duel.combatants = {attacker, defender};
  duel.random.add_word = add;
  duel.random.mix_word = mix;
  return duel;
}

// Side s's strike, spell and choice of tactic against the other side.
int DuelStrike(Duel& d, int s, int power, int counter) {
  return torvo::PhysicalDamage(d.combatants[s], d.combatants[1 - s], d.random, power, counter);
}
int DuelSpell(Duel& d, int s, int power, int counter) {
  return torvo::MagicDamage(d.combatants[s], d.combatants[1 - s], d.random, power, counter);
}
int DuelTactic(Duel& d, int s) {
  return torvo::ChooseTactic(d.combatants[s], d.boost[s], d.combatants[1 - s], d.random);
}

bool SameGenerator(const GameRandom& a, const GameRandom& b) {
  return a.add_word == b.add_word && a.mix_word == b.mix_word;
}

TEST(CombatRules, StrikeRangesWithoutDodgeTakeOneDraw) {
  struct Case {
    int power;
    int low, high;
  } cases[] = {{1, 6, 9}, {2, 10, 14}};
  for (const Case& c : cases) {
    int seen_low = 99, seen_high = 0;
    for (std::uint32_t seed = 0; seed < 400; ++seed) {
      Duel s = Fighters({40, 30, 40, 30, 30, 30, 0}, {40, 30, 40, 30, 30, 30, 0}, seed, seed * 7);
      GameRandom expected = s.random;
      int base = 15 * c.power + 40 - 30;
      int want = (base + static_cast<int>(expected.Next(base / 2))) / 4;
      int got = DuelStrike(s, 0, c.power, 0);
      ASSERT_EQ(got, want);
      ASSERT_TRUE(SameGenerator(s.random, expected));  // equal agility: no dodge draw
      seen_low = std::min(seen_low, got);
      seen_high = std::max(seen_high, got);
    }
    EXPECT_EQ(seen_low, c.low) << "power " << c.power;
    EXPECT_EQ(seen_high, c.high) << "power " << c.power;
  }
}

TEST(CombatRules, LevelThreeSpellBetweenEqualIntelligence) {
  int lo = 99, hi = 0;
  for (std::uint32_t seed = 0; seed < 400; ++seed) {
    Duel s = Fighters({40, 30, 40, 30, 30, 18, 0}, {40, 30, 40, 30, 30, 30, 0}, seed, seed * 3);
    int d = DuelSpell(s, 0, 1, 0);
    lo = std::min(lo, d);
    hi = std::max(hi, d);
    EXPECT_EQ(s.combatants[0].mp, 18);  // the caller pays
  }
  EXPECT_EQ(lo, 15);
  EXPECT_EQ(hi, 22);
}

TEST(CombatRules, SpellLevelThresholds) {
  const int table[][2] = {{0, 0}, {2, 0}, {3, 1}, {8, 1}, {9, 2}, {17, 2}, {18, 3}, {500, 3}};
  for (const auto& row : table) {
    EXPECT_EQ(torvo::SpellLevelFor(row[0]), row[1]) << "mp " << row[0];
  }
}

TEST(CombatRules, NoMagicMeansNoSpellAndNoDraw) {
  Duel s = Fighters({40, 30, 40, 90, 30, 2, 0}, {40, 30, 40, 30, 30, 30, 0});
  GameRandom before = s.random;
  EXPECT_EQ(DuelSpell(s, 0, 1, 0), 0);
  EXPECT_EQ(DuelTactic(s, 0), torvo::kStrike);
  EXPECT_TRUE(SameGenerator(s.random, before));
}

// Match-ups both ways: the favoured side deals 10 + Next(30) with strike and spell; the other
// side's strike deals 0 without a draw and its spell 1 + Next(range).
TEST(CombatRules, ClassMatchUpsBothWays) {
  struct Row {
    int favoured, other;
    unsigned spell_range;
  } rows[] = {{5, 1, 3},  {9, 14, 3},  {9, 10, 3}, {9, 7, 3},
              {13, 3, 2}, {13, 10, 2}, {12, 3, 3}, {12, 1, 3}};
  for (const Row& r : rows) {
    for (std::uint32_t seed = 0; seed < 40; ++seed) {
      // Abilities that would give quite other damage: the match-up replaces the whole formula.
      AbilitySet strong{160, 0, 40, 100, 0, 30, r.favoured};
      AbilitySet weak{0, 160, 40, 0, 160, 30, r.other};
      Duel s = Fighters(strong, weak, seed * 11, seed);
      GameRandom g = s.random;
      EXPECT_EQ(DuelStrike(s, 0, 2, 1), 10 + static_cast<int>(g.Next(30)));
      EXPECT_EQ(DuelSpell(s, 0, 2, 1), 10 + static_cast<int>(g.Next(30)));
      ASSERT_TRUE(SameGenerator(s.random, g));

      EXPECT_EQ(DuelStrike(s, 1, 2, 0), 0);
      ASSERT_TRUE(SameGenerator(s.random, g)) << r.other << " on " << r.favoured;
      EXPECT_EQ(DuelSpell(s, 1, 2, 0), 1 + static_cast<int>(g.Next(r.spell_range)));
      ASSERT_TRUE(SameGenerator(s.random, g));
    }
  }
}

TEST(CombatRules, ClassesOutsideTheTableUseTheFormula) {
  // 幻術師 on 黒魔導師, 僧侶 on 騎士, くのいち on 僧侶 and 侍 on 魔導騎士 are no match-ups: a
  // strike deals at least 2.
  const int pairs[][2] = {{1, 3}, {5, 12}, {9, 5}, {14, 13}};
  for (const auto& p : pairs) {
    Duel s = Fighters({0, 0, 40, 0, 50, 0, p[0]}, {0, 200, 40, 0, 10, 0, p[1]});
    EXPECT_EQ(DuelStrike(s, 0, 1, 0), 2);
  }
}

TEST(CombatRules, EveryOtherPairOfClassesUsesTheFormula) {
  // The eight match-up pairs in either order are the only exceptions among all 16 x 16 pairs.
  const int match_ups[][2] = {{5, 1},  {9, 14},  {9, 10}, {9, 7},
                              {13, 3}, {13, 10}, {12, 3}, {12, 1}};
  auto is_match_up = [&](int a, int b) {
    for (const auto& m : match_ups)
      if ((m[0] == a && m[1] == b) || (m[0] == b && m[1] == a)) return true;
    return false;
  };
  int formula_pairs = 0;
  for (int a = 0; a < 16; ++a) {
    for (int b = 0; b < 16; ++b) {
      if (is_match_up(a, b)) continue;
      ++formula_pairs;
      for (std::uint32_t seed = 0; seed < 8; ++seed) {
        // Faster attacker: no dodge draw. Strike base 15 + 100 - 0.
        Duel s = Fighters({100, 0, 40, 0, 50, 0, a}, {0, 0, 40, 0, 10, 0, b}, seed * 13, seed * 5);
        GameRandom g = s.random;
        ASSERT_EQ(DuelStrike(s, 0, 1, 0), (115 + static_cast<int>(g.Next(57))) / 4)
            << a << " on " << b;
        ASSERT_TRUE(SameGenerator(s.random, g));
      }
    }
  }
  EXPECT_EQ(formula_pairs, 256 - 16);
}

TEST(CombatRules, DodgeChanceFromAgilityLead) {
  // Defender agility 30 against 10: p = 200 / 31 = 6, so draws 0..5 dodge; a dodge grazes for 2
  // when the next draw is 0.
  int dodged = 0, grazed = 0, hit = 0;
  for (std::uint32_t seed = 0; seed < 600; ++seed) {
    Duel s = Fighters({40, 30, 40, 30, 10, 0, 0}, {40, 30, 40, 30, 30, 0, 0}, seed * 13, seed * 5);
    GameRandom g = s.random;
    int x = (25 + static_cast<int>(g.Next(12))) / 4;
    unsigned dodge = g.Next(10);
    int want = x;
    if (dodge < 6) want = g.Next(4) == 0 ? 2 : 0;
    ASSERT_EQ(DuelStrike(s, 0, 1, 0), want);
    ASSERT_TRUE(SameGenerator(s.random, g));
    (dodge >= 6 ? hit : want == 2 ? grazed : dodged)++;
  }
  EXPECT_GT(dodged, 0);
  EXPECT_GT(grazed, 0);
  EXPECT_GT(hit, 0);
}

TEST(CombatRules, DodgeProbabilityThresholds) {
  // p = ((dd - ad) * 10) / (dd + 1) for a few agility pairs.
  struct Row {
    int attacker_dx, defender_dx, p;
  } rows[] = {{10, 30, 6}, {0, 1, 5},     {0, 9, 9},   {29, 30, 0},
              {0, 160, 9}, {100, 110, 0}, {-5, -1, 0}, {-10, -3, 0}};
  for (const Row& r : rows) {
    for (std::uint32_t seed = 0; seed < 60; ++seed) {
      Duel s = Fighters({40, 30, 40, 30, r.attacker_dx, 0, 0},
                        {40, 30, 40, 30, r.defender_dx, 0, 0}, seed * 17, seed);
      GameRandom g = s.random;
      int x = (25 + static_cast<int>(g.Next(12))) / 4;
      int want = static_cast<int>(g.Next(10)) < r.p ? (g.Next(4) == 0 ? 2 : 0) : x;
      ASSERT_EQ(DuelStrike(s, 0, 1, 0), want) << r.attacker_dx << "/" << r.defender_dx;
      ASSERT_TRUE(SameGenerator(s.random, g));
    }
  }
}

TEST(CombatRules, WeakStrikeIsRaisedToTwo) {
  // at far below df: base 2, spread Next(1), x = 0 raised to 2.
  Duel s = Fighters({0, 0, 40, 0, 30, 0, 0}, {0, 200, 40, 0, 30, 0, 0});
  GameRandom g = s.random;
  EXPECT_EQ(DuelStrike(s, 0, 2, 0), 2);
  g.Next(1);
  EXPECT_TRUE(SameGenerator(s.random, g));
}

TEST(CombatRules, CounterAttackUsesDefenderAgility) {
  // Counter on, defender agility 0: base 1 + at - df. at 60, df 10: base 51 at either power.
  for (int power : {1, 2}) {
    Duel s = Fighters({60, 0, 40, 0, 30, 0, 0}, {0, 10, 40, 0, 0, 0, 0});
    GameRandom g = s.random;
    EXPECT_EQ(DuelStrike(s, 0, power, 1), (51 + static_cast<int>(g.Next(25))) / 4);
  }
  // Spells too: base d.dx + 1 + in - d.in, at least 3.
  Duel s = Fighters({0, 0, 40, 50, 30, 18, 0}, {0, 0, 40, 10, 80, 0, 0});
  GameRandom g = s.random;
  EXPECT_EQ(DuelSpell(s, 0, 2, 1), (121 + static_cast<int>(g.Next(60))) / 4);
}

TEST(CombatRules, ClampSetsNegativeHitAndMagicPointsToZero) {
  Duel s = Fighters({1, 2, -5, 4, 5, -1, 0}, {1, 2, 7, 4, 5, 3, 0});
  torvo::ClampCombatantValues(s.combatants);
  EXPECT_EQ(s.combatants[0].hp, 0);
  EXPECT_EQ(s.combatants[0].mp, 0);
  EXPECT_EQ(s.combatants[1].hp, 7);
  EXPECT_EQ(s.combatants[1].mp, 3);
}

// Scores of plans 2 (strike) and 5 (cast) for a side that cannot summon, made with the public
// operations in the order the choice takes them; and where the generator stands afterwards.
struct Scores {
  int strike = 0, cast = 0;
  GameRandom after;
};
Scores StrikeAndCastScores(Duel s) {
  Scores out;
  for (int t = 0; t < 4; ++t) out.strike += DuelStrike(s, 0, 1, 0);
  for (int t = 0; t < 4; ++t) {
    int level = torvo::SpellLevelFor(s.combatants[0].mp);
    if (level == 0) {
      out.cast += DuelStrike(s, 0, 1, 0);
    } else {
      out.cast += DuelSpell(s, 0, 1, 0);
      s.combatants[0].mp -= torvo::kSpellCost[level - 1];
    }
  }
  out.after = s.random;
  return out;
}

TEST(CombatRules, TiesGoToTheStrikeAndMagicPointsAreRestored) {
  int ties = 0, casts = 0, strikes = 0;
  for (std::uint32_t seed = 0; seed < 3000 && (ties < 3 || casts < 3 || strikes < 3); ++seed) {
    // Intelligence 20: no summon is available; spells and strikes of similar strength.
    Duel s = Fighters({25, 30, 40, 20, 30, 4, 0}, {30, 30, 40, 30, 30, 30, 0}, seed * 7, seed);
    Scores scores = StrikeAndCastScores(s);
    int tactic = DuelTactic(s, 0);
    ASSERT_TRUE(SameGenerator(s.random, scores.after));
    ASSERT_EQ(s.combatants[0].mp, 4);
    if (scores.strike == scores.cast) {
      ++ties;
      EXPECT_EQ(tactic, torvo::kStrike);
    } else if (scores.cast > scores.strike) {
      ++casts;
      EXPECT_EQ(tactic, torvo::kSpell);
    } else {
      ++strikes;
      EXPECT_EQ(tactic, torvo::kStrike);
    }
  }
  EXPECT_GE(ties, 3);
  EXPECT_GE(casts, 3);
  EXPECT_GE(strikes, 3);
}

// A draw with a range known only in a bout reduces its quotient by multiplications: the same
// remainder as the division for every quotient, at every range a bout can meet, and at the edges of
// the ranges where the multiplications would run out of bits.
TEST(CombatRules, DrawRangesGiveTheRemainderOfEveryQuotient) {
  std::vector<std::uint32_t> ranges;
  for (std::uint32_t n = 1; n <= 300; ++n) ranges.push_back(n);
  for (std::uint32_t bit = 9; bit < 32; ++bit)
    for (std::uint32_t n : {(1u << bit) - 1, 1u << bit, (1u << bit) + 1}) ranges.push_back(n);
  ranges.push_back(0xFFFFFFFFu);
  for (std::uint32_t n : ranges) {
    const torvo::DrawRange range = torvo::DrawRange::Of(n);
    for (std::uint32_t q = 0; q < 65536; ++q)
      if (range.Reduce(q) != q % n) FAIL() << q << " % " << n << " gave " << range.Reduce(q);
  }
}

TEST(CombatRules, ChooseTacticLeavesEveryValueAsItFoundIt) {
  // Every plan available: summons, strikes and casts of all levels.
  const AbilitySet setups[][2] = {
      {{40, 30, 40, 40, 30, 60, 1}, {40, 30, 40, 30, 30, 30, 0}},
      {{10, 30, 40, 40, 30, 15, 3}, {40, 30, 40, 30, 90, 30, 13}},
      {{10, 30, 40, 35, 200, 10, 2}, {0, 0, 40, 30, 190, 30, 0}},
  };
  for (const auto& pair : setups) {
    for (std::uint32_t seed = 0; seed < 50; ++seed) {
      Duel s = Fighters(pair[0], pair[1], seed * 101, seed * 3);
      int tactic = DuelTactic(s, 0);
      EXPECT_GE(tactic, 0);
      EXPECT_LE(tactic, 3);
      EXPECT_EQ(s.combatants[0], pair[0]);
      EXPECT_EQ(s.combatants[1], pair[1]);
      EXPECT_EQ(s.boost[0].war_god, 0);
      EXPECT_EQ(s.boost[0].counter, 0);
    }
  }
}

TEST(CombatRules, SummonsAreChosenWhenTheyPayOff) {
  // War god: intelligence 30 (no spirit), strike base doubles from 15 to 30: plan 1's three
  // trials (21..33) always beat plan 2's four (12..20); spells against intelligence 1000 deal 3.
  Duel war = Fighters({0, 0, 40, 30, 50, 15, 0}, {0, 0, 40, 1000, 50, 0, 0});
  EXPECT_EQ(DuelTactic(war, 0), torvo::kSummonWarGod);
  // Spirit: the counter base is the defender's agility 900 against a strike base of 15.
  Duel spirit = Fighters({0, 0, 40, 35, 1000, 10, 0}, {0, 0, 40, 1000, 900, 0, 0});
  EXPECT_EQ(DuelTactic(spirit, 0), torvo::kSummonSpirit);
  // Once summoned, a summon is no longer available.
  spirit.boost[0].counter = 1;
  EXPECT_NE(DuelTactic(spirit, 0), torvo::kSummonSpirit);
}

// One below a summon's cost or intelligence and the summon is gone, in the tactic choice itself:
// the setups above, each moved by one.
TEST(CombatRules, SummonsNeedTheirCostAndIntelligenceMetExactly) {
  struct Case {
    std::int32_t mp, in;
    bool summons;
  };
  const Case war_god[] = {{15, 30, true}, {14, 30, false}, {15, 29, false}};
  for (const Case& c : war_god) {
    Duel s = Fighters({0, 0, 40, c.in, 50, c.mp, 0}, {0, 0, 40, 1000, 50, 0, 0});
    EXPECT_EQ(DuelTactic(s, 0) == torvo::kSummonWarGod, c.summons)
        << "mp " << c.mp << " in " << c.in;
    EXPECT_EQ(torvo::CanSummonWarGod(s.combatants[0], {}), c.summons);
  }
  const Case spirit[] = {{10, 35, true}, {9, 35, false}, {10, 34, false}};
  for (const Case& c : spirit) {
    Duel s = Fighters({0, 0, 40, c.in, 1000, c.mp, 0}, {0, 0, 40, 1000, 900, 0, 0});
    EXPECT_EQ(DuelTactic(s, 0) == torvo::kSummonSpirit, c.summons)
        << "mp " << c.mp << " in " << c.in;
    EXPECT_EQ(torvo::CanSummonSpirit(s.combatants[0], {}), c.summons);
  }
  const AbilitySet both{40, 30, 40, 35, 30, 15, 0};
  EXPECT_FALSE(torvo::CanSummonWarGod(both, {.war_god = 1, .counter = 0}));
  EXPECT_TRUE(torvo::CanSummonWarGod(both, {.war_god = 0, .counter = 1}));
  EXPECT_FALSE(torvo::CanSummonSpirit(both, {.war_god = 0, .counter = 1}));
  EXPECT_TRUE(torvo::CanSummonSpirit(both, {.war_god = 1, .counter = 0}));
}

// What the strategy room and torvo-cli odds mark as open to a warrior at full values, for every
// class and magic points at and beside each threshold: spells at 3, 9, 18; the spirit at 10 (then
// a spell from 13); the war god at 15 (then level 1 from 18, 2 from 24, 3 from 33). Columns:
// strike, after the war god, after the spirit; spell Lv1..3; Lv1..3 after the war god; spell
// after the spirit.
TEST(CombatRules, UsableActionsAtEveryThreshold) {
  struct Row {
    std::int32_t mp;
    std::array<const char*, 4> at_in;  // intelligence 29, 30, 34, 35
  };
  const Row rows[] = {
      {0, {"x.. ... ... .", "x.. ... ... .", "x.. ... ... .", "x.. ... ... ."}},
      {2, {"x.. ... ... .", "x.. ... ... .", "x.. ... ... .", "x.. ... ... ."}},
      {3, {"x.. x.. ... .", "x.. x.. ... .", "x.. x.. ... .", "x.. x.. ... ."}},
      {8, {"x.. x.. ... .", "x.. x.. ... .", "x.. x.. ... .", "x.. x.. ... ."}},
      {9, {"x.. xx. ... .", "x.. xx. ... .", "x.. xx. ... .", "x.. xx. ... ."}},
      {10, {"x.. xx. ... .", "x.. xx. ... .", "x.. xx. ... .", "x.x xx. ... ."}},
      {12, {"x.. xx. ... .", "x.. xx. ... .", "x.. xx. ... .", "x.x xx. ... ."}},
      {13, {"x.. xx. ... .", "x.. xx. ... .", "x.. xx. ... .", "x.x xx. ... x"}},
      {14, {"x.. xx. ... .", "x.. xx. ... .", "x.. xx. ... .", "x.x xx. ... x"}},
      {15, {"x.. xx. ... .", "xx. xx. ... .", "xx. xx. ... .", "xxx xx. ... x"}},
      {17, {"x.. xx. ... .", "xx. xx. ... .", "xx. xx. ... .", "xxx xx. ... x"}},
      {18, {"x.. xxx ... .", "xx. xxx x.. .", "xx. xxx x.. .", "xxx xxx x.. x"}},
      {23, {"x.. xxx ... .", "xx. xxx x.. .", "xx. xxx x.. .", "xxx xxx x.. x"}},
      {24, {"x.. xxx ... .", "xx. xxx xx. .", "xx. xxx xx. .", "xxx xxx xx. x"}},
      {32, {"x.. xxx ... .", "xx. xxx xx. .", "xx. xxx xx. .", "xxx xxx xx. x"}},
      {33, {"x.. xxx ... .", "xx. xxx xxx .", "xx. xxx xxx .", "xxx xxx xxx x"}},
      {36, {"x.. xxx ... .", "xx. xxx xxx .", "xx. xxx xxx .", "xxx xxx xxx x"}},
      {160, {"x.. xxx ... .", "xx. xxx xxx .", "xx. xxx xxx .", "xxx xxx xxx x"}},
  };
  const std::int32_t intelligence[] = {29, 30, 34, 35};
  std::array<bool, 16> classes{};
  for (int bits = 0; bits < 8;
       ++bits) {  // attack, defence and agility over or under the class lines
    for (const Row& row : rows) {
      for (int i = 0; i < 4; ++i) {
        const AbilitySet warrior{bits & 4 ? 41 : 40,
                                 bits & 2 ? 31 : 30,
                                 40,
                                 intelligence[i],
                                 bits & 1 ? 31 : 30,
                                 row.mp,
                                 0};
        classes[static_cast<std::size_t>(torvo::ClassCodeOf(warrior))] = true;
        std::string got;
        for (const torvo::ActionChoice& c : torvo::UsableActions(warrior)) {
          if (got.size() == 3 || got.size() == 7 || got.size() == 11) got += ' ';
          got += c.usable ? 'x' : '.';
        }
        EXPECT_EQ(got, row.at_in[static_cast<std::size_t>(i)])
            << "mp " << row.mp << " in " << intelligence[i] << " class "
            << torvo::ClassCodeOf(warrior);
      }
    }
  }
  for (std::size_t code = 0; code < classes.size(); ++code)
    EXPECT_TRUE(classes[code]) << "class " << code << " never met";
}

TEST(CombatRules, EachActionPaysItsSummonAndItsSpell) {
  const std::array<std::array<std::int32_t, 2>, 10> costs = {
      {{0, 0}, {15, 0}, {10, 0}, {0, 1}, {0, 3}, {0, 6}, {15, 1}, {15, 3}, {15, 6}, {10, 1}}};
  const auto choices = torvo::UsableActions({40, 30, 40, 35, 30, 18, 0});
  for (std::size_t i = 0; i < choices.size(); ++i) {
    EXPECT_EQ(choices[i].action, torvo::kCombatActions[i]);
    EXPECT_EQ(choices[i].summon_cost, costs[i][0]) << i;
    EXPECT_EQ(choices[i].spell_cost, costs[i][1]) << i;
  }
}

}  // namespace
