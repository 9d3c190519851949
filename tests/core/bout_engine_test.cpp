// One bout: its commentary byte for byte, the order of actions, pauses and the pre-bout notice.
#include "arena/bout_engine.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/bout_test_support.h"
#include "core/test_support.h"
#include "state/sjis_literal.h"

using torvo::operator""_sj;

namespace {

using torvo::GameState;
using torvo_test::RecordingBox;
using torvo_test::RecordingMatchView;
using Lines = std::vector<std::string>;

// Own warrior goes to slot 0, opponent to slot 10; each array runs attack, defence, hit points,
// intelligence, agility, magic points. The combatants are loaded last, once names and abilities
// stand in the slots, so a test that wants odd combatant values must overwrite them after this
// returns. The seed is fixed, which keeps runs repeatable.
GameState Ready(std::array<int, 6> own, std::array<int, 6> opp, int detail = 1) {
  GameState s;
  s.seeds = torvo::SeedSource(5);
  torvo::InitGameState(s);
  torvo_test::SetAbilities(s, 0, own);
  torvo_test::SetAbilities(s, 10, opp);
  torvo::WarriorSlot& a = s.slots[0];
  torvo::WarriorSlot& b = s.slots[10];
  torvo::SetField(a.name, "アルス"_sj);
  torvo::SetField(a.profile, "剣の達人"_sj);
  torvo::SetField(a.start_line, "いくぞ"_sj);
  torvo::SetField(a.win_line, "勝った"_sj);
  torvo::SetField(a.lose_line, "無念"_sj);
  torvo::SetField(a.magic_names[0], "ファイア"_sj);
  torvo::SetField(a.magic_names[3], "ゴッド"_sj);
  torvo::SetField(b.name, "ボルグ"_sj);
  torvo::SetField(b.profile, "斧の戦士"_sj);
  torvo::SetField(b.start_line, "かかってこい"_sj);
  torvo::SetField(b.win_line, "ふはは"_sj);
  torvo::SetField(b.lose_line, "ぐふっ"_sj);
  // The two warriors get different first spell names, so a spell line shows whose name list was
  // read.
  torvo::SetField(b.magic_names[0], "メラ"_sj);
  s.bout_detail = detail;
  // At speed 3 the ordinary pauses last no time, so slices counted under it come from the pause
  // before the bout.
  s.bout_speed = 3;
  torvo::LoadCombatant(s, 0, 0);
  torvo::LoadCombatant(s, 10, 1);
  return s;
}

// The lines after "　　＝＝＝Ｔｏｒｖｏ！！！＝＝＝", at most count of them.
Lines AfterStart(const Lines& lines, std::size_t count) {
  auto it = std::find(lines.begin(), lines.end(), "　　＝＝＝Ｔｏｒｖｏ！！！＝＝＝"_sj);
  // With no start line there is nothing to compare: the empty result makes the caller's check fail
  // instead of stepping past the end.
  if (it == lines.end()) return {};
  ++it;
  // The count is cut to what is left, so a bout that ends early gives a shorter list and a
  // readable mismatch. The template argument is spelled out because the iterator difference is
  // signed and count is not.
  return Lines(it, it + std::min<std::size_t>(count, lines.end() - it));
}

TEST(BoutEngine, OpeningAndClosingByDetailLevel) {
  const Lines opening_full = {"-------------------------------------------",
                              "　　★アルス　ｖｓ　ボルグ★"_sj,
                              "アルス　剣の達人"_sj,
                              "ボルグ　斧の戦士"_sj,
                              "",
                              "アルス「いくぞ」"_sj,
                              "ボルグ「かかってこい」"_sj,
                              "",
                              "",
                              "　　＝＝＝Ｔｏｒｖｏ！！！＝＝＝"_sj};
  // Level 0 drops the profiles and opening words but keeps the three blank lines around them, so
  // the opening shrinks from ten lines to six.
  const Lines opening_bare = {
      "-------------------------------------------", "　　★アルス　ｖｓ　ボルグ★"_sj, "", "", "",
      "　　＝＝＝Ｔｏｒｖｏ！！！＝＝＝"_sj};
  const Lines won_full = {
      "", "アルスはボルグに勝利した！！"_sj, "", "アルス「勝った」"_sj, "ボルグ「ぐふっ」"_sj, ""};
  const Lines won_bare = {"", "アルスはボルグに勝利した！！"_sj, "", ""};
  const Lines lost_full = {
      "", "アルスは負けてしまった"_sj, "", "ボルグ「ふはは」"_sj, "アルス「無念」"_sj, ""};
  const Lines lost_bare = {"", "アルスは負けてしまった"_sj, "", ""};
  // The cases hold references to the line lists above, which must therefore outlive the table.
  struct Case {
    int detail;
    bool own_starts_dead;
    const Lines& opening;
    const Lines& closing;
  } cases[] = {{0, false, opening_bare, won_bare}, {1, false, opening_full, won_full},
               {2, false, opening_full, won_full}, {0, true, opening_bare, lost_bare},
               {1, true, opening_full, lost_full}, {2, true, opening_full, lost_full}};
  for (const Case& c : cases) {
    // The third ability is hit points. Starting one side at 0 decides the bout before anybody
    // acts, which leaves the opening and closing alone in the commentary.
    GameState s = c.own_starts_dead
                      ? Ready({40, 30, 0, 30, 30, 30}, {40, 30, 40, 30, 30, 30}, c.detail)
                      : Ready({40, 30, 40, 30, 30, 30}, {40, 30, 0, 30, 30, 30}, c.detail);
    RecordingMatchView view;
    RecordingBox box;
    int winner = torvo::RunBout(s, view.Bout(&box));
    EXPECT_EQ(winner, c.own_starts_dead ? 1 : 0);
    // The closing is joined straight to the opening, so a stray action line between the two would
    // fail the comparison as well.
    Lines expected = c.opening;
    expected.insert(expected.end(), c.closing.begin(), c.closing.end());
    EXPECT_EQ(view.lines, expected) << "detail " << c.detail;
  }
}

TEST(BoutEngine, SideWithoutDetailsHasNoProfileOrLines) {
  GameState s = Ready({40, 30, 40, 30, 30, 30}, {40, 30, 0, 30, 30, 30}, 1);
  // Cleared after Ready has loaded the combatants, so the expected text depends on the bout taking
  // this flag from the slot. The opponent then loses its profile, opening words and losing words,
  // while the blank lines stay.
  s.slots[10].use_detail = 0;
  RecordingMatchView view;
  RecordingBox box;
  torvo::RunBout(s, view.Bout(&box));
  const Lines expected = {"-------------------------------------------",
                          "　　★アルス　ｖｓ　ボルグ★"_sj,
                          "アルス　剣の達人"_sj,
                          "",
                          "アルス「いくぞ」"_sj,
                          "",
                          "",
                          "　　＝＝＝Ｔｏｒｖｏ！！！＝＝＝"_sj,
                          "",
                          "アルスはボルグに勝利した！！"_sj,
                          "",
                          "アルス「勝った」"_sj,
                          ""};
  EXPECT_EQ(view.lines, expected);
}

// The own side at zero counts as beaten even when the opponent is at zero too, so a double fall
// returns 1.
TEST(BoutEngine, BothSidesStartingAtZeroGoToTheOpponent) {
  GameState s = Ready({40, 30, 0, 30, 30, 30}, {40, 30, 0, 30, 30, 30}, 0);
  RecordingMatchView view;
  RecordingBox box;
  EXPECT_EQ(torvo::RunBout(s, view.Bout(&box)), 1);
}

// Equal agility 30: both due on tick 21; each strike deals exactly 2 (base raised to 2, no dodge).
TEST(BoutEngine, StrikesBothDueOnOneTickAndTheFinalBlow) {
  // Only level 1 puts a cry into the strike line. Level 2 shares the full opening and closing with
  // level 1 but words its strikes like level 0.
  struct Case {
    int detail;
    std::string own_cry, opp_cry;
  } cases[] = {{1, "アルスの攻撃　「はっ！」"_sj, "ボルグの攻撃　「はっ！」"_sj},
               {2, "アルスの攻撃！"_sj, "ボルグの攻撃！"_sj},
               {0, "アルスの攻撃！"_sj, "ボルグの攻撃！"_sj}};
  for (const Case& c : cases) {
    // Attack 0 against defence 100 forces the minimum strike, and without magic points no other
    // action is open. From 4 hit points each: own strike leaves 2, the opponent's leaves 2, and
    // the second own strike ends it before the opponent's turn, which shows that the own side goes
    // first on a shared tick.
    GameState s = Ready({0, 100, 4, 0, 30, 0}, {0, 100, 4, 0, 30, 0}, c.detail);
    RecordingMatchView view;
    RecordingBox box;
    EXPECT_EQ(torvo::RunBout(s, view.Bout(&box)), 0);
    const Lines expected = {"",
                            c.own_cry,
                            "２のダメージを与えた！　残りＨＰ２！"_sj,
                            "",
                            c.opp_cry,
                            "２のダメージを与えられた！　残りＨＰ２！！"_sj,
                            "",
                            c.own_cry,
                            "２のダメージを与えた！！"_sj,
                            "",
                            "アルスはボルグに勝利した！！"_sj};
    EXPECT_EQ(AfterStart(view.lines, expected.size()), expected) << "detail " << c.detail;
    EXPECT_EQ(s.combatant_ability[0].hp, 2);
    EXPECT_EQ(s.combatant_ability[1].hp, 0);
    // The gauges after the last action and at the closing: opponent 0, own 2 hit points.
    ASSERT_FALSE(view.gauges.empty());
    EXPECT_EQ(view.gauges.back(), (std::array<int, 4>{0, 0, 2, 0}));
  }
}

// Defence 100 against attack 0 again fixes the strike at 2, exactly the own hit points. The
// agility lead also rules out a dodge, since only a faster defender can dodge.
TEST(BoutEngine, OpponentFinalStrike) {
  // The opponent is faster (agility 40) and acts first; its strike is the final blow.
  GameState s = Ready({0, 100, 2, 0, 30, 0}, {0, 100, 4, 0, 40, 0}, 0);
  RecordingMatchView view;
  RecordingBox box;
  EXPECT_EQ(torvo::RunBout(s, view.Bout(&box)), 1);
  const Lines expected = {"", "ボルグの攻撃！"_sj, "２のダメージを与えられた！！！"_sj, "",
                          "アルスは負けてしまった"_sj};
  EXPECT_EQ(AfterStart(view.lines, expected.size()), expected);
}

TEST(BoutEngine, StrongStrikeCriesTheFourthName) {
  // Base 48: damage 12..17, cry index 3.
  GameState s = Ready({33, 0, 40, 0, 30, 0}, {0, 0, 1000, 0, 30, 0}, 1);
  // The base is 15 + 33 - 0 = 48; adding a draw of 0..23 and dividing by 4 gives 12..17. The
  // opponent's 1000 hit points keep this first strike from being a final blow, and the winner does
  // not matter here.
  RecordingMatchView view;
  RecordingBox box;
  torvo::RunBout(s, view.Bout(&box));
  EXPECT_EQ(AfterStart(view.lines, 2), (Lines{"", "アルスの攻撃　「ヤッッ！！」"_sj}));
}

// Spells of 3 points against intelligence 1000 beat strikes of 2 against defence 1000.
TEST(BoutEngine, SpellLinesOwnNamesAndDefaults) {
  // Level 1 takes the spell name from the warrior, levels 0 and 2 the built-in one. Hit points of
  // 3 give the wording of a final blow, while 100 gives the wording with the remainder, 97.
  struct Case {
    int detail;
    int opp_hp;
    Lines expected;
  } cases[] = {
      {1, 3, {"", "アルスはファイアの呪文を唱えた"_sj, "３のダメージ！！"_sj}},
      {2, 3, {"", "アルスは火炎放射の呪文を唱えた"_sj, "３のダメージ！！"_sj}},
      {0, 100, {"", "アルスは火炎放射の呪文を唱えた"_sj, "３のダメージ！　残りＨＰ９７！"_sj}},
  };
  for (const Case& c : cases) {
    // Three magic points pay for a level 1 spell once, leaving 2, which is too few for another.
    // The tactic choice compares four trials a side: 3 + 2 + 2 + 2 = 9 for casting against 4 x 2 =
    // 8 for striking, so the spell wins narrowly. Intelligence 0 keeps summons out.
    GameState s = Ready({0, 1000, 100, 0, 30, 3}, {0, 1000, c.opp_hp, 1000, 30, 0}, c.detail);
    RecordingMatchView view;
    RecordingBox box;
    torvo::RunBout(s, view.Bout(&box));
    EXPECT_EQ(AfterStart(view.lines, 3), c.expected) << "detail " << c.detail;
  }
}

TEST(BoutEngine, OpponentSpellLines) {
  // The opponent's spell has its own wording, and its name must come from the opponent's list, not
  // the own warrior's.
  struct Case {
    int detail;
    int own_hp;
    Lines expected;
  } cases[] = {
      {1, 3, {"", "ボルグはメラの呪文を唱えてきた！"_sj, "３のダメージを与えられた！！"_sj}},
      {0,
       50,
       {"", "ボルグは火炎放射の呪文を唱えてきた！"_sj,
        "３のダメージを与えられた！　残りＨＰ４７！"_sj}},
  };
  for (const Case& c : cases) {
    // The own warrior has agility 0 and acts only on tick 51; the opponent acts on tick 21.
    GameState s = Ready({0, 1000, c.own_hp, 1000, 0, 0}, {0, 1000, 100, 0, 30, 3}, c.detail);
    RecordingMatchView view;
    RecordingBox box;
    torvo::RunBout(s, view.Bout(&box));
    EXPECT_EQ(AfterStart(view.lines, 3), c.expected) << "detail " << c.detail;
  }
}

TEST(BoutEngine, SummonsAlwaysUseTheirOwnNames) {
  // Each setup opens one summon only: 15 magic points with intelligence 30 is too dull for the
  // spirit, and 10 magic points are too few for the war god. The summoning side is also the faster
  // one, so its summon is the first action after the start line.
  struct Case {
    std::array<int, 6> own, opp;
    Lines expected;
  } cases[] = {
      {{0, 0, 40, 30, 50, 15},
       {0, 0, 40, 1000, 50, 0},
       {"", "アルスは闘神召喚の呪文を唱えた"_sj, "アルスの全身に闘神の力がみなぎる！！"_sj}},
      {{0, 0, 40, 1000, 0, 0},
       {0, 0, 40, 30, 50, 15},
       {"", "ボルグが闘神召喚の呪文を唱えてきた"_sj,
        "ボルグの体からは凄い闘気が放たれている！！"_sj}},
      {{0, 0, 40, 35, 1000, 10},
       {0, 0, 40, 1000, 900, 0},
       {"", "アルスは精霊召喚の呪文を唱えた！"_sj, "アルスのカウンター攻撃が開始される！！"_sj}},
      {{0, 0, 40, 1000, 900, 0},
       {0, 0, 40, 35, 1000, 10},
       {"", "ボルグに精霊召喚の呪文を唱えられた！"_sj,
        "ボルグはカウンター攻撃が可能になった！！"_sj}},
  };
  for (const Case& c : cases) {
    // Level 1 would show a warrior's own spell names, so fixed names here prove that summons
    // ignore them.
    GameState s = Ready(c.own, c.opp, 1);
    RecordingMatchView view;
    RecordingBox box;
    torvo::RunBout(s, view.Bout(&box));
    EXPECT_EQ(AfterStart(view.lines, 3), c.expected);
  }
}

TEST(BoutEngine, BoostFlagsAreResetAtEveryBout) {
  GameState s = Ready({40, 30, 40, 30, 30, 30}, {40, 30, 0, 30, 30, 30}, 0);
  // Stale flags as an earlier bout might leave them. The opponent starts at 0 hit points so that
  // no action follows: with 30 magic points and intelligence 30 a war god could otherwise be
  // summoned and set a flag again.
  s.combatant_boost[0] = {1, 1};
  s.combatant_boost[1] = {1, 0};
  RecordingMatchView view;
  RecordingBox box;
  torvo::RunBout(s, view.Bout(&box));
  EXPECT_EQ(s.combatant_boost[0].war_god + s.combatant_boost[0].counter +
                s.combatant_boost[1].war_god + s.combatant_boost[1].counter,
            0);
}

TEST(BoutEngine, PreBoutNoticeOrThreeSecondPause) {
  for (int step : {0, 1}) {
    // The bout is decided at once, so no action adds pauses to the count.
    GameState s = Ready({40, 30, 40, 30, 30, 30}, {40, 30, 0, 30, 30, 30}, 0);
    RecordingMatchView view;
    view.step = step;
    RecordingBox box;
    torvo::RunBout(s, view.Bout(&box));
    if (step == 0) {
      // Must stop the test on failure, because the next lines read the first entry.
      ASSERT_EQ(box.shown.size(), 1u);
      EXPECT_EQ(box.shown[0].text, "試合を開始します"_sj);
      EXPECT_EQ(box.shown[0].caption, "試合開始"_sj);
      EXPECT_EQ(box.shown[0].icon, torvo::BoxIcon::kInformation);
      EXPECT_EQ(view.slices, 0);  // "大変速い": every other pause is 0 seconds
    } else {
      EXPECT_TRUE(box.shown.empty());
      // 75 slices for three seconds is 25 a second, the same rate as the 50 slices for two seconds
      // in the pacing test.
      EXPECT_EQ(view.slices, 75);  // three seconds whatever the speed
    }
  }
}

TEST(BoutEngine, PacingWaitSlicesAndFastForward) {
  GameState s;
  RecordingMatchView view;
  torvo::PacingWait(s, &view, 2);
  EXPECT_EQ(view.slices, 50);
  // One event round goes with each slice and one more closes the wait, so events are handled even
  // when a wait has no slices.
  EXPECT_EQ(view.events, 51);

  RecordingMatchView pressed;
  pressed.on_events = [&] {
    // The recorder counts the round before calling this, so the flag is set within the tenth
    // round.
    if (pressed.events == 10) s.fast_forward = 1;
  };
  torvo::PacingWait(s, &pressed, 4);
  // The press does not cancel the slice that belongs to its round: slice 10 still runs, then the
  // closing round makes 11.
  EXPECT_EQ(pressed.slices, 10);
  EXPECT_EQ(pressed.events, 11);
  // The flag outlives the first wait, so this one runs no slice and only its single closing event
  // round.
  torvo::PacingWait(s, &pressed, 4);
  EXPECT_EQ(pressed.slices, 10);
  EXPECT_EQ(pressed.events, 12);
}

TEST(BoutEngine, FastForwardDuringABoutSkipsEveryLaterPause) {
  // Speed "遅い": four seconds a pause. The button is pressed during the 30th event round.
  GameState s = Ready({40, 30, 60, 30, 30, 30}, {40, 30, 60, 30, 30, 30}, 1);
  s.bout_speed = 0;
  RecordingMatchView view;
  // Stays at -1 if the thirtieth round is never reached, which makes the check below fail.
  int slices_when_pressed = -1;
  view.on_events = [&] {
    if (view.events == 30) {
      s.fast_forward = 1;
      slices_when_pressed = view.slices;
    }
  };
  RecordingBox box;
  torvo::RunBout(s, view.Bout(&box));
  // One slice fewer than rounds means that no earlier wait had finished, as each finished wait
  // leaves an extra event round. The press therefore lands inside the first pause.
  EXPECT_EQ(slices_when_pressed, 29);
  EXPECT_EQ(view.slices, 30);  // the slice under way when it was pressed, then none
  // Opening and closing take 16 lines at this level, so more than 20 shows that the fight itself
  // was still reported.
  EXPECT_GT(view.lines.size(), 20u);
}

TEST(BoutEngine, NoTextKeepsTheSameCourse) {
  for (std::uint32_t seed = 1; seed < 20; ++seed) {
    GameState a = Ready({40, 30, 40, 30, 30, 30}, {45, 29, 39, 29, 29, 29}, 1);
    a.seeds = torvo::SeedSource(seed);
    // Copied after seeding and before either bout runs, so both start from the same state.
    GameState b = a;
    RecordingMatchView talking, silent;
    // The recorder then hands over a null commentary port, while gauges and pacing are still
    // recorded.
    silent.wants_text = false;
    RecordingBox box;
    int wa = torvo::RunBout(a, talking.Bout(&box));
    int wb = torvo::RunBout(b, silent.Bout(&box));
    EXPECT_EQ(wa, wb);
    EXPECT_EQ(a.combatant_ability, b.combatant_ability);
    // Equal generator words show that writing the text takes no draws that a silent bout would
    // miss; one extra draw could change a later bout.
    EXPECT_EQ(a.random.add_word, b.random.add_word);
    EXPECT_EQ(talking.gauges, silent.gauges);
    EXPECT_TRUE(silent.lines.empty());
  }
}

}  // namespace

// Warriors from hostile files: a bout where neither side can ever act, or where both hold the
// largest values a party file can carry, still ends, and the side with more hit points left wins.
TEST(BoutEngine, BoutsOfImpossibleWarriorsEnd) {
  // The last case has equal hit points and goes to the opponent, the same side that wins when both
  // start at zero.
  struct Case {
    std::int32_t own_dx, own_hp, opp_dx, opp_hp;
    int winner;
  } cases[] = {{-20, 50, -20, 40, 0}, {-100, 40, -20, 50, 1}, {-20, 40, -20, 40, 1}};
  for (const Case& c : cases) {
    GameState s = Ready({40, 30, 40, 30, 30, 30}, {40, 30, 40, 30, 30, 30}, 0);
    // Written over the loaded values, so the class code remains the one derived from the ordinary
    // abilities passed to Ready.
    s.combatant_ability[0].dx = c.own_dx;
    s.combatant_ability[0].hp = c.own_hp;
    s.combatant_ability[1].dx = c.opp_dx;
    s.combatant_ability[1].hp = c.opp_hp;
    RecordingMatchView view;
    RecordingBox box;
    EXPECT_EQ(torvo::RunBout(s, view.Bout(&box)), c.winner) << c.own_dx << " " << c.opp_dx;
  }
  GameState s = Ready({40, 30, 40, 30, 30, 30}, {40, 30, 40, 30, 30, 30}, 0);
  for (int side = 0; side < 2; ++side) {
    torvo::AbilitySet& a = s.combatant_ability[side];
    // Attack stays at 40, so against this defence a strike by the formula falls to its minimum.
    a.hp = a.dx = a.in = a.mp = a.df = 65535;
  }
  RecordingMatchView view;
  RecordingBox box;
  int winner = torvo::RunBout(s, view.Bout(&box));
  // Either winner will do; what matters is that the bout returns and its commentary stays bounded.
  EXPECT_TRUE(winner == 0 || winner == 1);
  EXPECT_LT(view.lines.size(), 2'000'000u);
}

// A party file can hold 65535 in every ability: a 黒魔導師 without the points for a spell cannot
// hurt a 騎士, and one that fast and that sturdy would outlast it for ever. The bout is stopped
// after 10,000 actions, the side with more hit points left winning and the other falling, so
// that its commentary stays a size the arena can show.
TEST(BoutEngine, UnhurtableReceivedWarriorIsStoppedAfterTenThousandActions) {
  // The opponent's 2 magic points are one short of the cheapest spell, and its strike on this
  // class deals 0. The own warrior deals 10 to 39 a hit, so 65535 hit points would need at least
  // 1681 hits.
  GameState s = Ready({60, 60, 60, 20, 0, 20}, {10, 10, 65535, 69, 65535, 2}, 1);
  // The setup rests on this match-up of classes, which is derived from the abilities. If the class
  // limits moved, the test would otherwise go on with a different fight.
  ASSERT_EQ(s.combatant_ability[0].class_code, 12);
  ASSERT_EQ(s.combatant_ability[1].class_code, 3);
  RecordingMatchView view;
  RecordingBox box;
  EXPECT_EQ(torvo::RunBout(s, view.Bout(&box)), 1);
  // Nothing the opponent did could bring this to zero; the stop itself fells the side with fewer
  // hit points.
  EXPECT_EQ(s.combatant_ability[0].hp, 0);
  EXPECT_GT(s.combatant_ability[1].hp, 0);
  // One gauge update per action and one at the close, which shows the own gauge empty.
  ASSERT_EQ(view.gauges.size(), 10'001u);
  EXPECT_EQ(view.gauges.back()[2], 0);
  // At three lines an action, as in the strike test, 10,000 actions give about 30,000 lines, so
  // the limit leaves room for the opening and closing.
  EXPECT_LT(view.lines.size(), 40'000u);
}
