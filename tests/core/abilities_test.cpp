/*
 * Applies one raise or lower step to a fresh state and compares the whole resulting set, then
 * checks name lookups and the gauge. In each row points only move between abilities, so the six
 * values keep their sum: raising the first of 40, 30, 40, 30, 30, 30 takes one from each other and
 * adds five.
 */
#include "registry/abilities.h"

#include <gtest/gtest.h>

#include "state/sjis_literal.h"

using torvo::operator""_sj;

using namespace torvo;

namespace {
// The rows leave the class code out of from, yet expect one in to even where no point can move.
struct Move {
  AbilitySet from;
  bool raise;
  int k;
  AbilitySet to;  // class code included
};
}  // namespace

TEST(Abilities, PointMoves) {
  Move moves[] = {
      {{40, 30, 40, 30, 30, 30}, true, 0, {45, 29, 39, 29, 29, 29, 8}},
      {{40, 30, 40, 30, 30, 30}, false, 0, {35, 31, 41, 31, 31, 31, 6}},
      {{100, 0, 0, 0, 50, 50}, true, 4, {99, 0, 0, 0, 52, 49, 10}},   // three others at 0
      {{157, 10, 10, 10, 10, 3}, true, 0, {160, 9, 9, 9, 10, 3, 8}},  // stops at 160
      {{160, 9, 9, 9, 10, 3}, true, 0, {160, 9, 9, 9, 10, 3, 8}},
      {{40, 30, 40, 30, 30, 0}, false, 5, {40, 30, 40, 30, 30, 0, 0}},   // lowering a 0
      {{40, 30, 40, 30, 28, 2}, false, 5, {41, 31, 40, 30, 28, 0, 12}},  // 2 points, lowest first
      {{160, 10, 10, 10, 10, 0}, true, 0, {160, 10, 10, 10, 10, 0, 8}},
      {{160, 10, 10, 10, 10, 0}, false, 5, {160, 10, 10, 10, 10, 0, 8}},
      {{160, 10, 10, 10, 10, 0}, true, 5, {159, 9, 9, 9, 9, 5, 8}},
  };
  for (const Move& m : moves) {
    GameState s;
    // Neither call takes a combatant index; slot 0 is the one they must change.
    s.combatant_ability[0] = m.from;
    if (m.raise)
      RaiseAbility(s, m.k);
    else
      LowerAbility(s, m.k);
    EXPECT_EQ(s.combatant_ability[0], m.to) << m.from.at << " " << m.raise << " " << m.k;
  }
}

TEST(Abilities, NamesLabelsAndGauge) {
  EXPECT_EQ(ClassName(0), "戦士"_sj);
  EXPECT_EQ(ClassName(9), "くのいち"_sj);
  EXPECT_EQ(ClassName(15), "聖者"_sj);
  EXPECT_EQ(AbilityLabel(4), "素早さ"_sj);
  EXPECT_EQ(ClassLabel(0), "この能力のクラスは『戦士』になります"_sj);
  EXPECT_EQ(GaugePercent(160), 100);
  EXPECT_EQ(GaugePercent(40), 25);
  // 7 * 100 / 160 is 4.375, and the fraction is dropped.
  EXPECT_EQ(GaugePercent(7), 4);
}
