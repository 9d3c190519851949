// What the registration screen does to the roster, without the screen.
#include <gtest/gtest.h>

#include "core/test_support.h"
#include "files/roster_file.h"
#include "registry/registration.h"
#include "state/sjis_literal.h"

using torvo::operator""_sj;

using torvo_test::RecordingBox;
using torvo_test::StateIn;
using torvo_test::TempFolder;

// A name shorter than 16 bytes is filled with spaces, and a full-width space then parts it from
// the class. Eight two-byte characters, as in the unregistered name, fill the 16 bytes with no
// padding.
TEST(WarriorLine, NamePaddedTo16BytesThenTheDerivedClass) {
  TempFolder folder;
  torvo::GameState state = StateIn(folder);
  torvo::SetField(state.slots[1].name, "一二三四五六七八"_sj);
  state.slots[1].ability = torvo::AbilitySet{20, 40, 20, 60, 40, 20, 0};  // stored code is stale
  EXPECT_EQ(torvo::WarriorLine(state, 0), "未登録・・・・・　戦士"_sj);
  EXPECT_EQ(torvo::WarriorLine(state, 1), "一二三四五六七八　仙人"_sj);
  // Two bytes of name, so 14 spaces follow before the separator.
  torvo::SetField(state.slots[2].name, "ab");
  EXPECT_EQ(torvo::WarriorLine(state, 2), "ab              　戦士"_sj);
}

// The limit counts Shift-JIS bytes, not characters. One "a" and eight two-byte characters make 17
// bytes; cutting at 16 would split the last one, so it is dropped whole and 15 bytes remain.
TEST(TidyText, EmptyGetsTheStoredTextAndLongTextIsCutWhole) {
  struct Case {
    const char* typed;
    const char* stored;
    std::size_t limit;
    const char* tidy;
  } cases[] = {
      {"", "stored", 16, "stored"},
      {"一二三四五六七八九"_sj, "", 16, "一二三四五六七八"_sj},
      {"a一二三四五六七八"_sj, "", 16, "a一二三四五六七"_sj},
      {"abcdefghijklmnopq", "", 16, "abcdefghijklmnop"},
      {"ｱｲｳｴｵｶｷｸｹ"_sj, "", 8, "ｱｲｳｴｵｶｷｸ"_sj},  // half-width kana are one byte each
  };
  for (const Case& c : cases) EXPECT_EQ(torvo::TidyText(c.typed, c.stored, c.limit), c.tidy);
}

TEST(StoreWarrior, StoresTextsDetailFlagAndDerivedClass) {
  TempFolder folder;
  torvo::GameState state = StateIn(folder);
  // Set before EditsOf copies the slot, so this text must come through the store unchanged.
  torvo::SetField(state.slots[4].attack_names[4], "fifth");
  torvo::WarriorEdits edits = torvo::EditsOf(state.slots[4]);
  edits.texts[static_cast<int>(torvo::WarriorText::kName)] = "一二三四五六七八九"_sj;
  edits.texts[static_cast<int>(torvo::WarriorText::kMagic2)] = "magic";
  edits.use_detail = false;
  // The abilities to store are taken from combatant 0, not from slot 4 or the edits. The last
  // value starts at 0 and ends up as 8 in the slot.
  state.combatant_ability[0] = torvo::AbilitySet{45, 29, 39, 29, 29, 29, 0};
  torvo::ComputeClass(state, 0);
  torvo::StoreWarrior(state, 4, edits);
  const torvo::WarriorSlot& s = state.slots[4];
  EXPECT_EQ(torvo::FieldText(s.name), "一二三四五六七八"_sj);
  // Nine characters are 18 bytes; after the cut to 16, the terminator sits at index 16.
  EXPECT_EQ(s.name[16], '\0');
  EXPECT_EQ(torvo::FieldText(s.magic_names[2]), "magic");
  EXPECT_EQ(torvo::FieldText(s.attack_names[4]), "fifth");
  EXPECT_EQ(torvo::FieldText(s.profile), "・プロフィール未登録・謎の人物・"_sj);
  EXPECT_EQ(s.use_detail, 0);
  EXPECT_EQ(s.ability, (torvo::AbilitySet{45, 29, 39, 29, 29, 29, 8}));
}

TEST(CancelRegistration, ReloadsTheRosterFileOrSaysThereIsNone) {
  TempFolder folder;
  torvo::GameState state = StateIn(folder);
  state.bgm_index = -1;
  RecordingBox box;
  torvo::CancelRegistration(state, box);
  ASSERT_EQ(box.shown.size(), 1u);
  EXPECT_EQ(box.shown[0].text, "戦士の登録を初期化します"_sj);
  EXPECT_EQ(box.shown[0].caption, "");

  // With a roster file present, cancelling drops whatever was changed after the save and shows no
  // box.
  torvo::SetField(state.slots[0].name, "saved");
  ASSERT_EQ(torvo::SaveRoster(state, box), 0);
  torvo::SetField(state.slots[0].name, "unsaved");
  // Changed after the save as well, but this slot returns to the unregistered name.
  torvo::SetField(state.slots[12].name, "opponent");
  torvo::CancelRegistration(state, box);
  EXPECT_EQ(box.shown.size(), 1u);
  EXPECT_EQ(torvo::FieldText(state.slots[0].name), "saved");
  EXPECT_EQ(torvo::FieldText(state.slots[12].name), "未登録・・・・・"_sj);
  EXPECT_EQ(state.bgm_index, -1);
}
