/*
 * Shows the training ground, hands the player's choices to the torvo functions and redraws the
 * lists, ability rows and versus panel from state_ afterwards. The dialog is also the commentary,
 * pacing and board that RunPracticeBout calls back, so a bout runs inside BitBtn2Click and the
 * window stays alive only through the events handled in between. running_ marks that time: the
 * controls that could change the combatants are disabled, and Adjust and reject do nothing.
 */
#include "training/training_screen.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QTimer>
#include <algorithm>

#include "files/party_file_standing.h"
#include "files/roster_file.h"
#include "registry/abilities.h"
#include "state/classes.h"
#include "ui/commentary_view_qt.h"
#include "ui/deliberate_combo_qt.h"
#include "ui/gauges_qt.h"
#include "ui/growing_window_qt.h"
#include "ui/help_browser_qt.h"
#include "ui/keyboard_habits_qt.h"
#include "ui/radio_group_qt.h"
#include "ui/text_qt.h"
#include "ui_training_screen.h"

TFormSkillup::TFormSkillup(torvo::GameState& state, torvo::Box& box, torvo::MusicSwitch& music,
                           QWidget* parent)
    : QDialog(parent),
      ui_(std::make_unique<Ui::TFormSkillup>()),
      state_(state),
      box_(box),
      music_(music) {
  ui_->setupUi(this);
  SetHelpPage(this, kHelpHowToPage, "training");
  // The designed size is the smallest; the commentary takes whatever the player adds.
  GrowWithWindow(this, ui_->Memo1);
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  AddRadioItems(speed_group_, ui_->RadioGroup_speed_control, 4, "RadioGroup_speed_control_");
  AddRadioItems(detail_group_, ui_->RadioGroup_ext_en, 3, "RadioGroup_ext_en_");
  AddRadioItems(step_group_, ui_->RadioGroup_step, 2, "RadioGroup_step_");

  // The position in these arrays is the ability number k handed to RaiseAbility and LowerAbility.
  // Both arrays and the gauge lists below must keep the same order, or a button would move another
  // ability than the one beside it.
  raise_ = {ui_->Button_atu, ui_->Button_dfu, ui_->Button_hpu,
            ui_->Button_inu, ui_->Button_dxu, ui_->Button1_mpu};
  lower_ = {ui_->Button_atd, ui_->Button_dfd, ui_->Button_hpd,
            ui_->Button_ind, ui_->Button_dxd, ui_->Button_mpd};
  for (int k = 0; k < torvo::AbilitySet::kAbilities; ++k) {
    connect(raise_[k], &QPushButton::clicked, this, [this, k] { Adjust(k, true); });
    connect(lower_[k], &QPushButton::clicked, this, [this, k] { Adjust(k, false); });
  }
  AddAbilityRowKeys(
      {ui_->Gauge_at, ui_->Gauge_df, ui_->Gauge_hp, ui_->Gauge_in, ui_->Gauge_dx, ui_->Gauge_mp},
      {lower_[0], lower_[1], lower_[2], lower_[3], lower_[4], lower_[5]},
      {raise_[0], raise_[1], raise_[2], raise_[3], raise_[4], raise_[5]});
  NameAbilityRows(
      {ui_->Gauge_at, ui_->Gauge_df, ui_->Gauge_hp, ui_->Gauge_in, ui_->Gauge_dx, ui_->Gauge_mp},
      {lower_[0], lower_[1], lower_[2], lower_[3], lower_[4], lower_[5]},
      {raise_[0], raise_[1], raise_[2], raise_[3], raise_[4], raise_[5]});
  // Changing the trainee discards undecided adjustments and a coach change saves the roster.
  AcceptOnlyDeliberateChoices(ui_->ComboBox_coach);
  AcceptOnlyDeliberateChoices(ui_->ComboBox_member);
  // activated comes from the player only, so refilling a list and setting its row does not count
  // as a new choice.
  connect(ui_->ComboBox_coach, &QComboBox::activated, this, &TFormSkillup::ComboBox_coachChange);
  connect(ui_->ComboBox_member, &QComboBox::activated, this, &TFormSkillup::ComboBox_memberChange);
  connect(ui_->BitBtn3, &QPushButton::clicked, this, &TFormSkillup::BitBtn3Click);
  connect(ui_->BitBtn2, &QPushButton::clicked, this, &TFormSkillup::BitBtn2Click);
  connect(ui_->BitBtn1, &QPushButton::clicked, this, &TFormSkillup::BitBtn1Click);
  connect(ui_->Button_ff, &QPushButton::clicked, this, &TFormSkillup::Button_ffClick);
  // idClicked answers clicks and not buttons checked by code, so showing the stored settings is no
  // reason to save the roster.
  connect(&speed_group_, &QButtonGroup::idClicked, this,
          &TFormSkillup::RadioGroup_speed_controlClick);
  connect(&detail_group_, &QButtonGroup::idClicked, this, &TFormSkillup::RadioGroup_ext_enClick);

  // Has to come before the fills below: they read the two indices, the edit buffer and the
  // training copy that it sets up.
  torvo::StartTraining(state_);
  FillTraineeList();
  FillCoachList();
  ShowTrainingAbilities();
  ShowVersusPanel();
  Clear();
  CheckRadioItem(speed_group_, state_.training_speed);
  CheckRadioItem(detail_group_, state_.training_detail);
}

TFormSkillup::~TFormSkillup() = default;

void TFormSkillup::FillCoachList() {
  ui_->ComboBox_coach->clear();
  for (int i = 0; i < torvo::kRosterSlots; ++i)
    ui_->ComboBox_coach->addItem(FromSjis(torvo::CoachListEntry(state_, i)));
  // clear has dropped the selection. Taking the row from state_ also puts the list back on the
  // real coach after a refused choice.
  ui_->ComboBox_coach->setCurrentIndex(state_.coach_index);
}

void TFormSkillup::FillTraineeList() {
  ui_->ComboBox_member->clear();
  for (int i = 0; i < torvo::kRosterSlots; ++i)
    ui_->ComboBox_member->addItem(FromSjis(torvo::TraineeListEntry(state_, i)));
  ui_->ComboBox_member->setCurrentIndex(state_.trainee_index);
}

void TFormSkillup::ShowTrainingAbilities() {
  // Reads the edit buffer, which equals the training copy whenever no bout is running.
  const torvo::AbilitySet& a = state_.combatant_ability[0];
  ShowAbilityRows(
      a, {ui_->Gauge_at, ui_->Gauge_df, ui_->Gauge_hp, ui_->Gauge_in, ui_->Gauge_dx, ui_->Gauge_mp},
      {ui_->Label_st, ui_->Label_df, ui_->Label_hp, ui_->Label_in, ui_->Label_dx, ui_->Label_mp},
      ui_->Label_class);
}

void TFormSkillup::ShowVersusPanel() { ShowVersus(torvo::TrainingVersusPanel(state_)); }

// Serves the panel at rest and the bout, which calls it through the board port before the first
// action.
void TFormSkillup::ShowVersus(const torvo::VersusPanel& panel) {
  ui_->Label_en_class->setText(FromSjis(panel.en_class));
  ui_->Label_en_fname->setText(FromSjis(panel.en_name));
  ui_->Label_my_class->setText(FromSjis(panel.my_class));
  ui_->Label_my_fname->setText(FromSjis(panel.my_name));
  SetGauges(panel.en_vit, panel.en_mag, panel.my_vit, panel.my_mag);
  ui_->Panel2->update();
}

void TFormSkillup::SetGauges(int en_vit, int en_mag, int my_vit, int my_mag) {
  ShowPointsGauge(ui_->Gauge_en_vit, en_vit);
  ShowPointsGauge(ui_->Gauge_en_mag, en_mag);
  ShowPointsGauge(ui_->Gauge_my_vit, my_vit);
  ShowPointsGauge(ui_->Gauge_my_mag, my_mag);
}

void TFormSkillup::Clear() { ui_->Memo1->clear(); }

void TFormSkillup::AddLine(std::string_view line) {
  AppendCommentaryLine(ui_->Memo1, FromSjis(line));
}

// The first button gives 0 and the second 1; with none checked, checkedId is -1 and the answer is
// 1.
int TFormSkillup::StepChoice() { return step_group_.checkedId() == 0 ? 0 : 1; }

void TFormSkillup::ProcessEvents() { ProcessPendingEvents(); }

void TFormSkillup::WaitSlice() { WaitPacingSlice(); }

void TFormSkillup::SetPracticeRunning(bool running) {
  // Set besides disabling the buttons, because Escape reaches reject without any button.
  running_ = running;
  // The bout's combatants are the edit buffer and the coach: nothing may change them meanwhile.
  for (QWidget* w : std::initializer_list<QWidget*>{ui_->BitBtn1, ui_->BitBtn2, ui_->BitBtn3,
                                                    ui_->ComboBox_coach, ui_->ComboBox_member})
    w->setEnabled(!running);
  for (int k = 0; k < torvo::AbilitySet::kAbilities; ++k) {
    raise_[k]->setEnabled(!running);
    lower_[k]->setEnabled(!running);
  }
  ui_->Button_ff->setEnabled(running);
  ui_->Label_ff->setEnabled(running);
  // Draws at once. update would only queue the painting, and the bout does not return to the event
  // loop by itself.
  repaint();
}

void TFormSkillup::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A restore from the taskbar must not clear the commentary or drop undecided adjustments.
  if (!event->spontaneous()) FormShow();
}

void TFormSkillup::FormShow() {
  // The lists may be filled before PrepareTraining, since their texts come from the roster slots
  // and not from the buffer.
  FillTraineeList();
  FillCoachList();
  // Takes the trainee's stored abilities again, unless PutInTrainingCopy has just placed some to
  // be tried. The ability rows and the panel read what it loads, so they follow it.
  torvo::PrepareTraining(state_);
  ShowTrainingAbilities();
  ShowVersusPanel();
  Clear();
  // Lets the waiting paint events through before the music is dealt with.
  ProcessEvents();
  torvo::MusicForScreenShown(state_.bgm_index, music_, torvo::kTrainingPiece);
}

// Escape and BitBtn1 both come through here, so the check for a bout covers them both.
void TFormSkillup::reject() {
  // A practice bout in progress keeps the window.
  if (running_) return;
  torvo::MusicForScreenClosed(state_.bgm_index, music_);
  QDialog::reject();
}

void TFormSkillup::Adjust(int k, bool raise) {
  // Buffer 0 is fighting during a bout, and a press now would store its spent points into the
  // training copy.
  if (running_) return;
  if (raise)
    torvo::RaiseTrainingAbility(state_, k);
  else
    torvo::LowerTrainingAbility(state_, k);
  ShowTrainingAbilities();
  // Hit points, magic points and class also stand in the versus panel, so it follows each press.
  ShowVersusPanel();
}

// Both lists are refilled because each marks the holder of the other role. With the coach going
// from 2 to 5, row 5 of the trainee list takes the mark and row 2 shows its class again. The
// ability rows stay, since the training copy is not touched.
void TFormSkillup::ComboBox_coachChange() {
  torvo::ChangeCoach(state_, box_, ui_->ComboBox_coach->currentIndex());
  FillCoachList();
  FillTraineeList();
  ShowVersusPanel();
}

void TFormSkillup::ComboBox_memberChange() {
  torvo::ChangeTrainee(state_, box_, ui_->ComboBox_member->currentIndex());
  FillCoachList();
  FillTraineeList();
  // Needed even after a refusal, because ChangeTrainee resets the copy either way.
  ShowTrainingAbilities();
  ShowVersusPanel();
}

void TFormSkillup::BitBtn3Click() {
  torvo::TellWhenPartyFileFallsBehind(state_, box_, [this] {
    // The inner function runs after the new abilities are in the roster slot and before the file
    // is written. The ability rows are left out, as their values are the ones just decided.
    torvo::DecideTraining(state_, box_, [this] {
      FillTraineeList();
      FillCoachList();
      ShowVersusPanel();
    });
  });
}

// Returns only when the bout is over; the clicks that arrive meanwhile are handled from within the
// bout's pacing calls.
void TFormSkillup::BitBtn2Click() {
  torvo::PracticePorts ports;
  ports.commentary = this;
  ports.pacing = this;
  ports.board = this;
  ports.box = &box_;
  torvo::RunPracticeBout(state_, ports);
}

void TFormSkillup::BitBtn1Click() { reject(); }

// Reached while the bout is still running. RunPracticeBout puts the flag back to 0 at its end, so
// a press lasts for one bout.
void TFormSkillup::Button_ffClick() { state_.fast_forward = 1; }

// These buttons stay enabled during a bout, but the bout took its speed at the start: a click then
// is saved at once and counts from the next bout.
void TFormSkillup::RadioGroup_speed_controlClick() {
  state_.training_speed = speed_group_.checkedId();
  torvo::SaveRoster(state_, box_);
}

// As with the speed, the bout works with the detail level copied at its start.
void TFormSkillup::RadioGroup_ext_enClick() {
  state_.training_detail = detail_group_.checkedId();
  torvo::SaveRoster(state_, box_);
}
