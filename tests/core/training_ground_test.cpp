// The training ground's rules: list texts, the start-up trainee and the practice bout's framing.
#include "training/training_ground.h"

#include <gtest/gtest.h>

#include "core/bout_test_support.h"
#include "core/test_support.h"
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
  void Clear() override { lines.clear(); }
  void AddLine(std::string_view line) override { lines.emplace_back(line); }
  int StepChoice() override { return step; }
  void ProcessEvents() override {}
  void WaitSlice() override {}
  void SetGauges(int a, int b, int c, int d) override { gauges.push_back({a, b, c, d}); }
  void SetPracticeRunning(bool running) override { running_calls.push_back(running); }
  void ShowVersus(const torvo::VersusPanel& panel) override { panels.push_back(panel); }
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
  torvo::SetField(s.slots[2].name, "ABC");
  torvo::SetField(s.slots[3].name, "十六バイトの名前"_sj);  // 16 bytes: no padding
  // A stored class code that does not follow from the abilities is not shown.
  s.slots[2].ability = {45, 29, 39, 29, 29, 29, 0};
  s.coach_index = 2;
  s.trainee_index = 3;
  s.combatant_ability[0] = {1, 2, 3, 4, 5, 6, 7};
  EXPECT_EQ(torvo::CoachListEntry(s, 2), "ABC" + std::string(13, ' ') + "　狂戦士"_sj);
  EXPECT_EQ(torvo::CoachListEntry(s, 3), "十六バイトの名前　★訓練中"_sj);
  EXPECT_EQ(torvo::TraineeListEntry(s, 2), "ABC" + std::string(13, ' ') + "　★コーチ"_sj);
  EXPECT_EQ(torvo::TraineeListEntry(s, 3), "十六バイトの名前　戦士"_sj);
  EXPECT_EQ(s.combatant_ability[0], (torvo::AbilitySet{1, 2, 3, 4, 5, 6, 7}));
}

TEST(TrainingGround, StartUpTraineeFollowsTheCoach) {
  struct Case {
    int coach, want_coach, want_trainee;
  } cases[] = {{0, 0, 1}, {1, 1, 0}, {9, 9, 0}, {-3, 0, 1}, {10, 0, 1}};
  for (const Case& c : cases) {
    GameState s;
    torvo::InitGameState(s);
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

// The trainee without hit points loses before anyone acts: the whole log is fixed by the rules of
// the practice bout alone, whatever the seed.
TEST(TrainingGround, PracticeBoutLogAndPortsByteForByte) {
  TempFolder folder;
  GameState s = torvo_test::StateIn(folder);
  torvo::SetField(s.slots[4].name, "ティア"_sj);
  torvo::SetField(s.slots[4].start_line, "よろしく"_sj);
  torvo::SetField(s.slots[4].lose_line, "まだまだ"_sj);
  torvo_test::SetAbilities(s, 4, {160, 40, 0, 0, 0, 0});
  torvo::SetField(s.slots[0].name, "師匠"_sj);
  torvo::SetField(s.slots[0].win_line, "精進せよ"_sj);
  s.slots[0].use_detail = 1;
  s.slots[4].use_detail = 1;
  s.coach_index = 0;
  s.trainee_index = 4;
  s.training_speed = 2;
  s.training_detail = 2;
  torvo::PrepareTraining(s);
  s.fast_forward = 1;

  PracticeRecorder view;
  view.step = 0;
  RecordingBox box;
  torvo::PracticeOutcome out = torvo::RunPracticeBout(s, view.Ports(&box));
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
  EXPECT_EQ(view.gauges, (std::vector<std::array<int, 4>>{{25, 18, 0, 0}}));
  EXPECT_EQ(s.combatant_ability[0], s.slots[15].ability);
  EXPECT_EQ(s.combatant_slot[0], 15);
}

TEST(TrainingGround, PracticeBoutSpendsNothingOfTheCopy) {
  TempFolder folder;
  GameState s = torvo_test::StateIn(folder, 9);
  torvo_test::SetAbilities(s, 1, {60, 30, 50, 20, 30, 10});
  s.coach_index = 0;
  torvo::StartTraining(s);
  torvo::RaiseTrainingAbility(s, 5);
  const torvo::AbilitySet copy = s.slots[15].ability;
  const auto roster = s.slots;
  PracticeRecorder view;
  torvo::RunPracticeBout(s, view.Ports(nullptr));
  EXPECT_GT(view.gauges.size(), 2u);  // one per action and one at the close
  EXPECT_EQ(s.slots[15].ability, copy);
  EXPECT_EQ(s.combatant_ability[0], copy);
  for (int i = 0; i < torvo::kRosterSlots; ++i) EXPECT_EQ(s.slots[i].ability, roster[i].ability);
}

}  // namespace
