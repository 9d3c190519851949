/*
 * Checks the table of sixteen warrior slots and the state around it. InitGameState fills slots 0
 * to 14 with defaults and leaves slot 15 alone, while ResetOpponentSlots restores just 10 to 14. A
 * warrior's class code follows from the abilities, so loading a combatant works it out afresh and
 * storing writes it back to the slot.
 */
#include "state/game_state.h"

#include <gtest/gtest.h>

#include "registry/abilities.h"
#include "state/sjis_literal.h"

using torvo::operator""_sj;

using namespace torvo;

TEST(GameState, DefaultsOfEveryTableSlot) {
  GameState s;
  // Set before InitGameState, so that the checks after the loop show these three values survive
  // it.
  SetField(s.slots[15].name, "訓練用"_sj);
  s.bgm_index = -1;
  s.trainee_index = 3;
  InitGameState(s);
  for (int i = 0; i < 15; ++i) {
    const WarriorSlot& w = s.slots[i];
    EXPECT_EQ(FieldText(w.name), "未登録・・・・・"_sj);
    EXPECT_EQ(w.ability, (AbilitySet{40, 30, 40, 30, 30, 30, 0}));
    EXPECT_EQ(w.use_detail, 1);
    EXPECT_EQ(FieldText(w.profile), "・プロフィール未登録・謎の人物・"_sj);
    EXPECT_EQ(FieldText(w.magic_names[4]), "精霊召喚"_sj);
    EXPECT_EQ(FieldText(w.attack_names[1]), "はっっ！！"_sj);
  }
  EXPECT_EQ(FieldText(s.slots[15].name), "訓練用"_sj);
  EXPECT_EQ(s.bgm_index, -1);
  EXPECT_EQ(s.trainee_index, 3);
  EXPECT_EQ(FieldText(s.party_file_name), "");
  EXPECT_EQ(s.lineup, (std::array<std::int32_t, 5>{0, 1, 2, 3, 4}));
  EXPECT_EQ(s.arena_speed, 1);
  EXPECT_EQ(s.training_detail, 1);
}

TEST(GameState, ResetOpponentSlotsTouchesOnlyTheOpponent) {
  GameState s;
  InitGameState(s);
  // Both ends of the opponent's range, 10 and 14, with their neighbours 9 and 15.
  for (int i : {0, 9, 10, 14, 15}) SetField(s.slots[i].name, "変更"_sj);
  SetField(s.opponent_party_name, "相手"_sj);
  ResetOpponentSlots(s);
  EXPECT_EQ(FieldText(s.slots[0].name), "変更"_sj);
  EXPECT_EQ(FieldText(s.slots[9].name), "変更"_sj);
  EXPECT_EQ(FieldText(s.slots[15].name), "変更"_sj);
  EXPECT_EQ(FieldText(s.slots[10].name), "未登録・・・・・"_sj);
  EXPECT_EQ(FieldText(s.slots[14].name), "未登録・・・・・"_sj);
  EXPECT_EQ(FieldText(s.opponent_party_name), "未登録パーティー"_sj);
}

// Codes add up as bits: 41 in the first ability gives 8, 31 in the second 4, 31 in the fifth 2,
// and 36 in the fourth beside 35 in the sixth 1, together 15. The third adds nothing, even at 200.
TEST(GameState, ClassRuleThresholds) {
  struct Case {
    AbilitySet a;
    int code;
  } cases[] = {
      {{40, 30, 40, 30, 30, 30}, 0}, {{41, 30, 40, 30, 30, 30}, 8}, {{40, 31, 40, 30, 30, 30}, 4},
      {{40, 30, 40, 30, 31, 30}, 2}, {{40, 30, 40, 35, 30, 35}, 0}, {{40, 30, 40, 36, 30, 35}, 1},
      {{41, 31, 0, 36, 31, 35}, 15}, {{0, 0, 200, 0, 0, 0}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ClassCodeOf(c.a), c.code);
}

TEST(GameState, LoadCombatantIgnoresAStoredWrongClass) {
  GameState s;
  InitGameState(s);
  s.slots[4].ability = AbilitySet{45, 29, 39, 29, 29, 29, 3};
  EXPECT_EQ(LoadCombatant(s, 4, 1), 8);
  EXPECT_EQ(s.combatant_slot[1], 4);
  // Loading leaves the stored 3 in place; the slot gets its 8 from StoreCombatant.
  EXPECT_EQ(s.slots[4].ability.class_code, 3);
  StoreCombatant(s, 4, 1);
  EXPECT_EQ(s.slots[4].ability.class_code, 8);
}
