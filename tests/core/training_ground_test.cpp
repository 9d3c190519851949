// The training ground's rules: list texts, the start-up trainee, coach and trainee changes, the
// decision, the versus panel and the practice bout's framing.
#include "training/training_ground.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/bout_test_support.h"
#include "core/test_support.h"
#include "files/roster_file.h"
#include "state/sjis_literal.h"

using torvo::operator""_sj;

namespace {

using torvo::GameState;
using torvo_test::RecordingBox;
using torvo_test::TempFolder;

// Records what a practice bout shows on the training ground.
class PracticeRecorder : public torvo::Commentary,
                         public torvo::Pacing,
                         public torvo::PracticeBoard {
 public:
  // A clear drops the lines kept so far, so after a bout the recorder holds what was added since
  // the last clear, which the log test compares with the whole file.
  void Clear() override { lines.clear(); }
  void AddLine(std::string_view line) override { lines.emplace_back(line); }
  int StepChoice() override { return step; }
  void ProcessEvents() override {}
  void WaitSlice() override {}
  void SetGauges(int a, int b, int c, int d) override { gauges.push_back({a, b, c, d}); }
  void SetPracticeRunning(bool running) override { running_calls.push_back(running); }
  void ShowVersus(const torvo::VersusPanel& panel) override { panels.push_back(panel); }
  // The one recorder stands in for three of the ports, so commentary, pacing and board calls all
  // land in the same object. The box is passed on as given and may be null; the ports point at
  // this recorder, so it must outlive the bout.
  torvo::PracticePorts Ports(torvo::Box* box) { return {this, this, this, box}; }

  int step = 1;
  std::vector<std::string> lines;
  std::vector<std::array<int, 4>> gauges;
  std::vector<bool> running_calls;
  std::vector<torvo::VersusPanel> panels;
};

TEST(TrainingGround, ListEntriesPadTheNameAndMarkCoachOrTrainee) {
  GameState s;
  torvo::InitGameState(s);
  // The name is three bytes, so the entries below expect 13 spaces to fill it up to 16 before the
  // mark or class.
  torvo::SetField(s.slots[2].name, "ABC");
  torvo::SetField(s.slots[3].name, "十六バイトの名前"_sj);  // 16 bytes: no padding
  // A stored class code that does not follow from the abilities is not shown.
  s.slots[2].ability = {45, 29, 39, 29, 29, 29, 0};
  s.coach_index = 2;
  s.trainee_index = 3;
  // Seven marker values that no warrior here has: the last check finds them unchanged only if
  // building the list texts leaves combatant 0 alone.
  s.combatant_ability[0] = {1, 2, 3, 4, 5, 6, 7};
  EXPECT_EQ(torvo::CoachListEntry(s, 2), "ABC" + std::string(13, ' ') + "　狂戦士"_sj);
  // The mark takes the place of the class, and each list marks the other role: the trainee's slot
  // 3 is marked here, yet shows its plain class in the trainee list below.
  EXPECT_EQ(torvo::CoachListEntry(s, 3), "十六バイトの名前　★訓練中"_sj);
  EXPECT_EQ(torvo::TraineeListEntry(s, 2), "ABC" + std::string(13, ' ') + "　★コーチ"_sj);
  EXPECT_EQ(torvo::TraineeListEntry(s, 3), "十六バイトの名前　戦士"_sj);
  EXPECT_EQ(s.combatant_ability[0], (torvo::AbilitySet{1, 2, 3, 4, 5, 6, 7}));
}

// The trainee becomes warrior 0 unless the coach is 0, in which case it becomes 1. A coach outside
// 0 to 9 is first set to 0, so -3 and 10 both end as coach 0 with trainee 1.
TEST(TrainingGround, StartUpTraineeFollowsTheCoach) {
  struct Case {
    int coach, want_coach, want_trainee;
  } cases[] = {{0, 0, 1}, {1, 1, 0}, {9, 9, 0}, {-3, 0, 1}, {10, 0, 1}};
  for (const Case& c : cases) {
    GameState s;
    torvo::InitGameState(s);
    // Abilities unlike the defaults go to the expected trainee alone, so slot 15 can match that
    // slot only if it was copied from the right warrior.
    torvo_test::SetAbilities(s, c.want_trainee, {60, 20, 40, 30, 30, 20});
    s.coach_index = c.coach;
    torvo::StartTraining(s);
    EXPECT_EQ(s.coach_index, c.want_coach) << c.coach;
    EXPECT_EQ(s.trainee_index, c.want_trainee) << c.coach;
    EXPECT_EQ(s.slots[15].ability, s.slots[c.want_trainee].ability) << c.coach;
    EXPECT_EQ(s.combatant_ability[0], s.slots[15].ability) << c.coach;
    EXPECT_EQ(s.combatant_slot[1], c.want_coach) << c.coach;
  }
}

// Ten warriors that differ in every field the training ground reads or copies.
GameState TenWarriors(const TempFolder& folder) {
  // The state's program folder is the temporary one, so the roster file a test saves lands there
  // and is removed with it.
  GameState s = torvo_test::StateIn(folder);
  for (int i = 0; i < torvo::kRosterSlots; ++i) {
    const std::string n = std::to_string(i);
    torvo::WarriorSlot& w = s.slots[i];
    torvo::SetField(w.name, "W" + n);
    w.use_detail = i % 2;
    torvo::SetField(w.profile, "P" + n);
    torvo::SetField(w.start_line, "S" + n);
    torvo::SetField(w.win_line, "V" + n);
    torvo::SetField(w.lose_line, "L" + n);
    for (int k = 0; k < 5; ++k) {
      // The warrior's number comes first, then the name's place: M30 is the first magic name of
      // warrior 3.
      torvo::SetField(w.magic_names[k], "M" + n + std::to_string(k));
      torvo::SetField(w.attack_names[k], "A" + n + std::to_string(k));
    }
    // What at gains hp loses, so the six abilities sum to 200 for every warrior, and at alone
    // tells whose they are: 40 for warrior 0, 49 for warrior 9.
    torvo_test::SetAbilities(s, i, {40 + i, 30, 40 - i, 30, 30, 30});
  }
  return s;
}

// The training ground as it stands after showing it with this coach and trainee, with an
// adjustment not decided (攻撃力 raised once).
void ShowWithAdjustment(GameState& s, int coach, int trainee) {
  s.coach_index = coach;
  s.trainee_index = trainee;
  // The indices must be set by now, since this fills slot 15 and both combatants from them. The
  // raise has to follow, because filling the copy again would wipe it out.
  torvo::PrepareTraining(s);
  // One raise adds 5 to the chosen ability and takes 1 from each of the other five, so the sum
  // holds: 40 30 40 30 30 30 becomes 45 29 39 29 29 29. It changes the copy, not the trainee's own
  // slot, until the decision.
  torvo::RaiseTrainingAbility(s, 0);
}

const std::string kRefusedCoach = "その人は現在訓練中で任命できません\n他の人を選んでください"_sj;
const std::string kRefusedTrainee = "その人はコーチです\n他の人を選んでください"_sj;

// The coach byte pair of the roster file: offset 2890, little-endian.
std::string CoachBytes(const std::string& roster) { return roster.substr(2890, 2); }

// The two kinds of refusal differ: choosing the trainee shows a box, while an index outside 0 to 9
// returns false silently. Neither changes the coach or writes the file.
TEST(TrainingGround, CoachChoiceFirstAndLastWarriorAndRefusals) {
  struct Case {
    int coach, trainee, c;
    bool accepted;
    const std::string* box;  // the refusal shown, or none
  } cases[] = {
      {3, 5, 0, true, nullptr},         {3, 5, 9, true, nullptr},
      {3, 5, 3, true, nullptr},  // the coach again: taken and saved
      {3, 5, 5, false, &kRefusedCoach}, {3, 0, 0, false, &kRefusedCoach},
      {3, 9, 9, false, &kRefusedCoach}, {3, 5, -1, false, nullptr},
      {3, 5, 10, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "trainee " << c.trainee << ", choice " << c.c);
    TempFolder folder;
    GameState s = TenWarriors(folder);
    ShowWithAdjustment(s, c.coach, c.trainee);
    // Taken after the raise, so the checks at the end show that the undecided adjustment outlives
    // a change of coach.
    const torvo::AbilitySet copy = s.slots[15].ability;
    RecordingBox box;
    EXPECT_EQ(torvo::ChangeCoach(s, box, c.c), c.accepted);
    const int want = c.accepted ? c.c : c.coach;
    EXPECT_EQ(s.coach_index, want);
    EXPECT_EQ(s.trainee_index, c.trainee);
    if (c.box) {
      ASSERT_EQ(box.shown.size(), 1u);
      EXPECT_EQ(box.shown[0].text, *c.box);
      EXPECT_EQ(box.shown[0].caption, "コーチの選択"_sj);
      EXPECT_EQ(box.shown[0].icon, torvo::BoxIcon::kExclamation);
    } else {
      EXPECT_TRUE(box.shown.empty());
    }
    if (c.accepted) {
      const std::string saved = folder.Read("FDATA.DAT");
      // Built from a list of two characters, so the zero bytes count as content; a plain literal
      // would end at the first of them. The high byte is zero because the accepted choices are
      // below 256.
      EXPECT_EQ(CoachBytes(saved), std::string({static_cast<char>(c.c), '\0'}));
      EXPECT_EQ(saved, torvo::RosterBytes(s));
    } else {
      EXPECT_FALSE(folder.Exists("FDATA.DAT"));
    }
    // Combatant 1 is the coach either way; the adjustment stays.
    EXPECT_EQ(s.combatant_slot[1], want);
    // Warrior i has at 40 + i, so this proves that the abilities were loaded along with the slot
    // number: choice 9 gives 49, and a refused choice leaves the 43 of coach 3.
    EXPECT_EQ(s.combatant_ability[1].at, 40 + want);
    EXPECT_EQ(s.slots[15].ability, copy);
    EXPECT_EQ(s.combatant_ability[0], copy);
  }
}

// Unlike a change of coach, a change of trainee is not saved, and it refills the copy whatever the
// answer. Choosing the present trainee again is accepted and so also drops the adjustment.
TEST(TrainingGround, TraineeChoiceFirstAndLastWarriorAndRefusalsResetTheCopy) {
  struct Case {
    int coach, trainee, t;
    bool accepted;
  } cases[] = {
      {3, 5, 0, true},  {3, 5, 9, true},  {3, 5, 5, true},   {3, 5, 3, false},
      {0, 5, 0, false}, {9, 5, 9, false}, {3, 5, -1, false}, {3, 5, 10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "coach " << c.coach << ", choice " << c.t);
    TempFolder folder;
    GameState s = TenWarriors(folder);
    ShowWithAdjustment(s, c.coach, c.trainee);
    const auto coach_combatant = s.combatant_ability[1];
    RecordingBox box;
    EXPECT_EQ(torvo::ChangeTrainee(s, box, c.t), c.accepted);
    const int want = c.accepted ? c.t : c.trainee;
    EXPECT_EQ(s.trainee_index, want);
    EXPECT_EQ(s.coach_index, c.coach);
    // Kept apart from the accepted flag, because an index out of range is refused too but shows no
    // box.
    const bool refused_coach = c.t == c.coach;
    ASSERT_EQ(box.shown.size(), refused_coach ? 1u : 0u);
    if (refused_coach) {
      EXPECT_EQ(box.shown[0].text, kRefusedTrainee);
      EXPECT_EQ(box.shown[0].caption, "訓練する人の選択"_sj);
      EXPECT_EQ(box.shown[0].icon, torvo::BoxIcon::kExclamation);
    }
    EXPECT_FALSE(folder.Exists("FDATA.DAT"));
    // Refused or not, the adjustment is gone: the copy is the trainee as stored, texts and all.
    const torvo::WarriorSlot& trainee = s.slots[want];
    const torvo::WarriorSlot& copy = s.slots[15];
    EXPECT_EQ(copy.ability, trainee.ability);
    // Equality with the trainee alone would also hold if the raise had leaked into the stored
    // warrior. For trainee 5 the raised copy had 50, and both must now read 45.
    EXPECT_EQ(copy.ability.at, 40 + want);
    EXPECT_EQ(s.combatant_ability[0], trainee.ability);
    EXPECT_EQ(copy.name, trainee.name);
    EXPECT_EQ(copy.use_detail, trainee.use_detail);
    EXPECT_EQ(copy.profile, trainee.profile);
    EXPECT_EQ(copy.start_line, trainee.start_line);
    EXPECT_EQ(copy.win_line, trainee.win_line);
    EXPECT_EQ(copy.lose_line, trainee.lose_line);
    EXPECT_EQ(copy.magic_names, trainee.magic_names);
    EXPECT_EQ(copy.attack_names, trainee.attack_names);
    EXPECT_EQ(s.combatant_ability[1], coach_combatant);
  }
}

TEST(TrainingGround, DecisionWritesOnlyTheAbilitiesIntoTheRosterFile) {
  TempFolder folder;
  GameState s = TenWarriors(folder);
  torvo_test::SetAbilities(s, 6, {40, 30, 40, 30, 30, 30});
  ShowWithAdjustment(s, 2, 6);
  // The copy's texts are not the decision's business: none of them reaches the trainee.
  torvo::SetField(s.slots[15].name, "別名"_sj);
  torvo::SetField(s.slots[15].profile, "別の紹介"_sj);
  // Taken after the copy's texts were altered, so the expected state differs from the real one
  // just in warrior 6's abilities, and the byte comparison at the end catches any other change.
  GameState expected = s;
  // One raise from 40 30 40 30 30 30, followed by the class code 8 that the new abilities give.
  expected.slots[6].ability = {45, 29, 39, 29, 29, 29, 8};

  RecordingBox box;
  int refreshed = 0;
  // The decision works in a fixed order: the abilities go into the trainee's slot, the callback
  // runs once, then the file is written. A return of 0 means it was saved.
  EXPECT_EQ(torvo::DecideTraining(s, box,
                                  [&] {
                                    // The lists see the decision before the file is written.
                                    EXPECT_EQ(s.slots[6].ability, expected.slots[6].ability);
                                    EXPECT_FALSE(folder.Exists("FDATA.DAT"));
                                    ++refreshed;
                                  }),
            0);
  // Without this count the checks inside the callback could be skipped unnoticed, as they run only
  // if it is called.
  EXPECT_EQ(refreshed, 1);
  EXPECT_TRUE(box.shown.empty());
  EXPECT_EQ(s.slots[6].ability, expected.slots[6].ability);
  EXPECT_EQ(s.combatant_ability[0], expected.slots[6].ability);
  EXPECT_EQ(s.slots[6].name, expected.slots[6].name);
  EXPECT_EQ(s.slots[6].profile, expected.slots[6].profile);
  for (int i = 0; i < torvo::kRosterSlots; ++i) {
    if (i == 6) continue;
    EXPECT_EQ(s.slots[i].ability, expected.slots[i].ability) << i;
  }

  const std::string saved = folder.Read("FDATA.DAT");
  // A fatal check, since the cuts below reach byte 2891 and substr throws when its start lies past
  // the end, as it would with the empty text read from a file that was not written.
  ASSERT_EQ(saved.size(), 2934u);
  // Warrior 6's six abilities: 45 29 39 29 29 29, two bytes each at 6 x 28.
  EXPECT_EQ(saved.substr(6 * 28, 12), std::string("\x2d\0\x1d\0\x27\0\x1d\0\x1d\0\x1d\0", 12));
  EXPECT_EQ(CoachBytes(saved), std::string("\x02\0", 2));
  EXPECT_EQ(saved, torvo::RosterBytes(expected));
}

TEST(TrainingGround, DecisionThatCannotBeSavedSaysSoAndKeepsTheChangeInMemory) {
  TempFolder folder;
  GameState s = TenWarriors(folder);
  ShowWithAdjustment(s, 0, 1);
  // A directory under the file's own name makes opening it for writing fail, whatever rights the
  // test runs with.
  std::filesystem::create_directory(folder.path() / "FDATA.DAT");
  RecordingBox box;
  EXPECT_EQ(torvo::DecideTraining(s, box), -1);
  ASSERT_EQ(box.shown.size(), 1u);
  EXPECT_EQ(box.shown[0].text, "人物ファイルが書けません"_sj);
  EXPECT_EQ(s.slots[1].ability, s.slots[15].ability);
  // Warrior 1 starts at 41 and the raise adds 5. Comparing with the copy alone would not show that
  // the raise was kept.
  EXPECT_EQ(s.slots[1].ability.at, 46);
}

// The coach as stored (its stored class code, not one derived, and not what a bout spent) against
// the training copy with its adjustment, under the trainee's name.
TEST(TrainingGround, VersusPanelAtRest) {
  GameState s;
  torvo::InitGameState(s);
  torvo::SetField(s.slots[0].name, "師範代"_sj);
  s.slots[0].ability = {10, 10, 157, 10, 0, 13, 14};
  torvo::SetField(s.slots[9].name, "ABC");
  torvo_test::SetAbilities(s, 9, {40, 30, 40, 30, 30, 30});
  ShowWithAdjustment(s, 0, 9);
  // Set after the preparation, which fills the combatants. The panel must still show 157 and 13,
  // so it has to read the coach's slot rather than the combatant.
  s.combatant_ability[1].hp = 0;
  s.combatant_ability[1].mp = 0;
  const torvo::VersusPanel p = torvo::TrainingVersusPanel(s);
  EXPECT_EQ(p.en_order, "");
  EXPECT_EQ(p.my_order, "");
  EXPECT_EQ(p.en_class, "侍"_sj);
  EXPECT_EQ(p.en_name, "師範代"_sj);
  EXPECT_EQ(p.en_vit, 157);  // the points: the gauge draws 157 x 5 / 8 = 98 percent
  EXPECT_EQ(p.en_mag, 13);
  // The class follows the adjustment: the stored 40 30 40 30 30 30 is a 戦士, the raised copy's 45
  // 29 39 29 29 29 a 狂戦士.
  EXPECT_EQ(p.my_class, "狂戦士"_sj);
  EXPECT_EQ(p.my_name, "ABC");
  EXPECT_EQ(p.my_vit, 39);  // the copy's 39, not the roster's 40
  EXPECT_EQ(p.my_mag, 29);
}

// The trainee without hit points loses before anyone acts: the whole log is fixed by the rules of
// the practice bout alone, whatever the seed.
TEST(TrainingGround, PracticeBoutLogAndPortsByteForByte) {
  TempFolder folder;
  GameState s = torvo_test::StateIn(folder);
  torvo::SetField(s.slots[4].name, "ティア"_sj);
  torvo::SetField(s.slots[4].start_line, "よろしく"_sj);
  torvo::SetField(s.slots[4].lose_line, "まだまだ"_sj);
  // In the order at, df, hp, in, dx, mp: the third value, hp, is 0, which decides the bout at
  // once.
  torvo_test::SetAbilities(s, 4, {160, 40, 0, 0, 0, 0});
  torvo::SetField(s.slots[0].name, "師匠"_sj);
  torvo::SetField(s.slots[0].win_line, "精進せよ"_sj);
  s.slots[0].use_detail = 1;
  s.slots[4].use_detail = 1;
  s.coach_index = 0;
  s.trainee_index = 4;
  s.training_speed = 2;
  s.training_detail = 2;
  // The bout fights with slot 15 as combatant 0, so the trainee's texts and abilities must be set
  // before this copies them.
  torvo::PrepareTraining(s);
  // Left on to show that the bout switches it off; it is expected to be 0 afterwards.
  s.fast_forward = 1;

  PracticeRecorder view;
  view.step = 0;
  RecordingBox box;
  torvo::PracticeOutcome out = torvo::RunPracticeBout(s, view.Ports(&box));
  // The winner is a combatant number, and 1 is the coach.
  EXPECT_EQ(out.winner, 1);
  EXPECT_TRUE(out.log_written);
  const std::string expected =
      "-------------------------------------------\r\n"
      "　　★ティア　ｖｓ　師匠★\r\n"_sj
      "ティア　・プロフィール未登録・謎の人物・\r\n"_sj
      "師匠　・プロフィール未登録・謎の人物・\r\n"_sj
      "\r\n"
      "ティア「よろしく」\r\n"_sj
      "師匠「開始時のセリフ・未登録・・・・・」\r\n"_sj
      "\r\n\r\n"
      "　　＝＝＝Ｔｏｒｖｏ！！！＝＝＝\r\n"_sj
      "\r\n"
      "ティアは負けてしまった\r\n"_sj
      "\r\n"
      "師匠「精進せよ」\r\n"_sj
      "ティア「まだまだ」\r\n"_sj
      "\r\n"
      "＊練習試合終了＊\r\n"_sj;
  EXPECT_EQ(folder.Read("MOGI_LOG.TXT"), expected);
  std::string shown;
  // The board gets its lines without line ends, so the pair the file uses is added before
  // comparing; an empty line becomes the bare pair.
  for (const std::string& line : view.lines) shown += line + "\r\n";
  EXPECT_EQ(shown, expected);

  ASSERT_EQ(box.shown.size(), 1u);
  EXPECT_EQ(box.shown[0].text, "試合を開始します"_sj);
  EXPECT_EQ(box.shown[0].caption, "練習試合開始"_sj);
  EXPECT_EQ(view.running_calls, (std::vector<bool>{true, false}));
  EXPECT_EQ(s.bout_speed, 2);
  EXPECT_EQ(s.bout_detail, 2);
  EXPECT_EQ(s.fast_forward, 0);
  ASSERT_EQ(view.panels.size(), 1u);
  EXPECT_EQ(view.panels[0].my_name, "ティア"_sj);
  EXPECT_EQ(view.panels[0].en_name, "師匠"_sj);
  // Nobody acted, so only the closing call is there. The coach's hp and mp come first, the
  // defaults 40 and 30, then the trainee's two zeros.
  EXPECT_EQ(view.gauges, (std::vector<std::array<int, 4>>{{40, 30, 0, 0}}));
  EXPECT_EQ(s.combatant_ability[0], s.slots[15].ability);
  EXPECT_EQ(s.combatant_slot[0], 15);
}

TEST(TrainingGround, PracticeBoutSpendsNothingOfTheCopy) {
  TempFolder folder;
  GameState s = torvo_test::StateIn(folder, 9);
  torvo_test::SetAbilities(s, 1, {60, 30, 50, 20, 30, 10});
  s.coach_index = 0;
  // With coach 0 this picks warrior 1 as trainee, the one given abilities above. It must come
  // before the raise, which works on the copy made here.
  torvo::StartTraining(s);
  torvo::RaiseTrainingAbility(s, 5);
  const torvo::AbilitySet copy = s.slots[15].ability;
  const auto roster = s.slots;
  PracticeRecorder view;
  // No box is handed over, so the bout has to run without one.
  torvo::RunPracticeBout(s, view.Ports(nullptr));
  // At least two actions must have taken place, or finding the abilities unspent below would prove
  // little.
  EXPECT_GT(view.gauges.size(), 2u);  // one per action and one at the close
  EXPECT_EQ(s.slots[15].ability, copy);
  // Combatant 0 is what the bout wears down, so it must be filled from the copy again by the time
  // the bout returns.
  EXPECT_EQ(s.combatant_ability[0], copy);
  for (int i = 0; i < torvo::kRosterSlots; ++i) EXPECT_EQ(s.slots[i].ability, roster[i].ability);
}

}  // namespace
