// The member trade: the question, the copy into the free roster slots, and a refusal.
#include "arena/member_trade.h"

#include <gtest/gtest.h>

#include "core/bout_test_support.h"
#include "core/test_support.h"
#include "state/sjis_literal.h"

using torvo::operator""_sj;

namespace {

using torvo::GameState;
using torvo_test::RecordingBox;

// Ten roster warriors with one-character names, so each slot can be recognised, and a line-up that
// leaves slots 1, 3, 4, 6 and 8 free. Opponents sit in slots 10 to 14.
GameState Roster() {
  GameState s;
  torvo::InitGameState(s);
  const char* names[10] = {"零"_sj, "一"_sj, "二"_sj, "三"_sj, "四"_sj,
                           "五"_sj, "六"_sj, "七"_sj, "八"_sj, "九"_sj};
  for (int j = 0; j < 10; ++j) torvo::SetField(s.slots[j].name, names[j]);
  s.lineup = {2, 5, 7, 0, 9};
  torvo::SetField(s.opponent_party_name, "ライバル隊"_sj);
  for (int i = 10; i < 15; ++i) {
    torvo::SetField(s.slots[i].name, "敵"_sj + std::to_string(i));
    torvo::SetField(s.slots[i].profile, "遠い国から"_sj);
    s.slots[i].use_detail = i % 2;
    s.slots[i].ability = {90, 10, 40, 20, 20, 20, 0};  // stored class code wrong on purpose
  }
  return s;
}

// The question names the warriors who would be lost, which are the ones outside the line-up, in
// slot order. A yes overwrites exactly those and shows a second box.
TEST(MemberTrade, QuestionAndCopyIntoTheFreeSlots) {
  GameState s = Roster();
  RecordingBox box;
  box.answers = {true};
  EXPECT_TRUE(torvo::OfferTrade(s, box));
  ASSERT_EQ(box.shown.size(), 2u);
  EXPECT_EQ(
      box.shown[0].text,
      "ライバル隊のメンバーは仲間になりたそうにしています\n現在登録されている、一、三、四、六"_sj
      "、八と別れ、"_sj
      "仲間に加えますか？\n"_sj);
  EXPECT_EQ(box.shown[0].caption, "トレードの要請"_sj);
  EXPECT_EQ(box.shown[0].icon, torvo::BoxIcon::kQuestion);
  EXPECT_EQ(
      box.shown[1].text,
      "ライバル隊のメンバーが仲間になりました\n正式登録するには『戦士登録』で登録して下さい"_sj);
  EXPECT_EQ(box.shown[1].caption, "トレード終了"_sj);
  EXPECT_EQ(box.shown[1].icon, torvo::BoxIcon::kInformation);

  // Opponent 10 + k goes into the k-th free slot, so slot 6 receives opponent 13.
  const int free_slots[5] = {1, 3, 4, 6, 8};
  for (int k = 0; k < 5; ++k) {
    const torvo::WarriorSlot& got = s.slots[free_slots[k]];
    EXPECT_EQ(torvo::FieldText(got.name), "敵"_sj + std::to_string(10 + k));
    EXPECT_EQ(torvo::FieldText(got.profile), "遠い国から"_sj);
    EXPECT_EQ(got.use_detail, (10 + k) % 2);
    EXPECT_EQ(got.ability.class_code, 8);  // at 90: 狂戦士, derived afresh
  }
  // A kept name is one double-byte character, 2 bytes; a copied one such as 敵10 would have 4.
  for (int j : {2, 5, 7, 0, 9}) EXPECT_EQ(torvo::FieldText(s.slots[j].name).size(), 2u);
  EXPECT_EQ(torvo::FieldText(s.slots[10].name), "敵10"_sj);  // the opponent keeps its party
}

TEST(MemberTrade, NoLeavesTheRosterAsItWas) {
  GameState s = Roster();
  GameState before = s;
  RecordingBox box;
  box.answers = {false};
  EXPECT_FALSE(torvo::OfferTrade(s, box));
  EXPECT_EQ(box.shown.size(), 1u);
  for (int j = 0; j < 10; ++j) EXPECT_EQ(s.slots[j].name, before.slots[j].name);
}

// Without a loaded party, slots 10 to 14 hold the defaults from InitGameState, and copying them
// replaces a named warrior in a free slot just the same.
TEST(MemberTrade, DefaultOpponentsWhenNothingWasLoaded) {
  GameState s;
  torvo::InitGameState(s);
  torvo::SetField(s.slots[7].name, "七"_sj);
  torvo::CopyOpponentsToRoster(s);
  EXPECT_EQ(torvo::FieldText(s.slots[7].name), "未登録・・・・・"_sj);
  EXPECT_EQ(s.slots[7].ability, (torvo::AbilitySet{40, 30, 40, 30, 30, 30, 0}));
}

}  // namespace
