// TFormSkillup, the training ground: coach and trainee lists, the trainee's abilities in the
// training copy, the versus panel and the practice bout's memo.
#pragma once

#include <QButtonGroup>
#include <QDialog>
#include <array>
#include <memory>

#include "arena/match_ports.h"
#include "music/play_music.h"
#include "state/box.h"
#include "state/game_state.h"
#include "training/training_ground.h"

namespace Ui {
class TFormSkillup;
}
class QPushButton;

class TFormSkillup : public QDialog,
                     public torvo::Commentary,
                     public torvo::Pacing,
                     public torvo::PracticeBoard {
  Q_OBJECT

 public:
  // Expects the roster file read: picks the trainee, fills the lists and shows the training copy.
  TFormSkillup(torvo::GameState& state, torvo::Box& box, torvo::MusicSwitch& music,
               QWidget* parent = nullptr);
  ~TFormSkillup() override;

  bool practice_running() const { return running_; }

  // The display operations of the training ground.
  void FillCoachList();
  void FillTraineeList();
  void ShowTrainingAbilities();
  void ShowVersusPanel();

  // Commentary: Memo1.
  void Clear() override;
  void AddLine(std::string_view line) override;
  // Pacing: the "試合前に" group and the event loop.
  int StepChoice() override;
  void ProcessEvents() override;
  void WaitSlice() override;
  // PracticeBoard: the versus panel and the buttons.
  void SetGauges(int en_vit, int en_mag, int my_vit, int my_mag) override;
  void SetPracticeRunning(bool running) override;
  void ShowVersus(const torvo::VersusPanel& panel) override;

 public Q_SLOTS:
  void ComboBox_coachChange();
  void ComboBox_memberChange();
  void BitBtn3Click();
  void BitBtn2Click();
  void BitBtn1Click();
  void Button_ffClick();
  void RadioGroup_speed_controlClick();
  void RadioGroup_ext_enClick();
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FormShow();
  void Adjust(int k, bool raise);

  std::unique_ptr<Ui::TFormSkillup> ui_;
  torvo::GameState& state_;
  torvo::Box& box_;
  torvo::MusicSwitch& music_;
  QButtonGroup speed_group_, detail_group_, step_group_;
  std::array<QPushButton*, 6> raise_{}, lower_{};
  bool running_ = false;
};
