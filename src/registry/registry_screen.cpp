/*
 * Lets the player look through the roster warriors, change one, and store or discard the change.
 * Texts under edit live in the line edits and abilities under edit in combatant_ability[0]; no
 * edit reaches a roster slot before BitBtn1Click stores both. LoadSlot fills the widgets and the
 * combatant entry from a slot, and RefreshList rebuilds the list and ends by loading slot 0. Qt
 * signals drive the work, so refreshing_ mutes the row signal while the list is being rebuilt.
 */
#include "registry/registry_screen.h"

#include <QProgressBar>
#include <QShowEvent>
#include <algorithm>

#include "files/party_file_standing.h"
#include "files/roster_file.h"
#include "registry/abilities.h"
#include "registry/registration.h"
#include "ui/gauges_qt.h"
#include "ui/help_browser_qt.h"
#include "ui/keyboard_habits_qt.h"
#include "ui/text_edit_qt.h"
#include "ui/text_qt.h"
#include "ui_registry_screen.h"

using torvo::WarriorText;

TFormEnt::TFormEnt(torvo::GameState& state, torvo::Box& box, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TFormEnt>()), state_(state), box_(box) {
  ui_->setupUi(this);
  SetHelpPage(this, kHelpHowToPage, "abilities");
  setFixedSize(size());
  setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);

  for (int t = 0; t < torvo::kWarriorTexts; ++t)
    new GameTextEdit(EditOf(t), box_, [this, t] { Tidy(t); });

  // A click on the row that is already current changes no row, so this signal alone reloads the
  // slot then, dropping unsaved edits. Moves by keyboard arrive through currentRowChanged below.
  connect(ui_->ListBox_warrior_sel, &QListWidget::itemClicked, this,
          &TFormEnt::ListBox_warrior_selClick);
  connect(ui_->ListBox_warrior_sel, &QListWidget::currentRowChanged, this, [this] {
    if (!refreshing_) ListBox_warrior_selClick();
  });
  connect(ui_->RadioButton_use, &QRadioButton::toggled, this, &TFormEnt::RadioGroup_ext_useClick);

  const std::array<QPushButton*, 6> raise = {ui_->Button_atu, ui_->Button_dfu, ui_->Button_hpu,
                                             ui_->Button_inu, ui_->Button_dxu, ui_->Button1_mpu};
  const std::array<QPushButton*, 6> lower = {ui_->Button_atd, ui_->Button_dfd, ui_->Button_hpd,
                                             ui_->Button_ind, ui_->Button_dxd, ui_->Button_mpd};
  // k is an AbilitySet index (at, df, hp, in, dx, mp), so both button arrays and the gauge lists
  // must keep that order. A press changes combatant_ability[0], not the roster slot.
  for (int k = 0; k < torvo::AbilitySet::kAbilities; ++k) {
    connect(raise[k], &QPushButton::clicked, this, [this, k] {
      torvo::RaiseAbility(state_, k);
      RefreshAbilities();
    });
    connect(lower[k], &QPushButton::clicked, this, [this, k] {
      torvo::LowerAbility(state_, k);
      RefreshAbilities();
    });
  }
  AddAbilityRowKeys(
      {ui_->Gauge_at, ui_->Gauge_df, ui_->Gauge_hp, ui_->Gauge_in, ui_->Gauge_dx, ui_->Gauge_mp},
      {lower[0], lower[1], lower[2], lower[3], lower[4], lower[5]},
      {raise[0], raise[1], raise[2], raise[3], raise[4], raise[5]});
  NameAbilityRows(
      {ui_->Gauge_at, ui_->Gauge_df, ui_->Gauge_hp, ui_->Gauge_in, ui_->Gauge_dx, ui_->Gauge_mp},
      {lower[0], lower[1], lower[2], lower[3], lower[4], lower[5]},
      {raise[0], raise[1], raise[2], raise[3], raise[4], raise[5]});
  connect(ui_->BitBtn1, &QPushButton::clicked, this, &TFormEnt::BitBtn1Click);
  connect(ui_->BitBtn2, &QPushButton::clicked, this, &TFormEnt::BitBtn2Click);
  connect(ui_->BitBtn3, &QPushButton::clicked, this, &TFormEnt::BitBtn3Click);

  state_.fast_forward = 0;
  state_.random.Seed(state_.seeds);
  RefreshList();
  current_slot_ = 0;
}

TFormEnt::~TFormEnt() = default;

QLineEdit* TFormEnt::EditOf(int text) const {
  // Positions follow WarriorText, because callers cast the same index to it: 5 is kAttack0 and
  // Edit_at1, 9 is kMagic0 and Edit_mg1. text must be 0..11.
  const std::array<QLineEdit*, torvo::kWarriorTexts> edits = {
      ui_->Edit_name, ui_->Edit_prof, ui_->Edit_kais, ui_->Edit_kime,
      ui_->Edit_sute, ui_->Edit_at1,  ui_->Edit_at2,  ui_->Edit_at3,
      ui_->Edit_at4,  ui_->Edit_mg1,  ui_->Edit_mg2,  ui_->Edit_mg3};
  return edits[text];
}

void TFormEnt::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, as when a minimized window is restored;
  // rebuilding the list then would throw away unsaved edits.
  if (event->spontaneous()) return;
  state_.random.Seed(state_.seeds);
  RefreshList();
}

void TFormEnt::RefreshAbilities() {
  const torvo::AbilitySet& a = state_.combatant_ability[0];
  ShowAbilityRows(
      a, {ui_->Gauge_at, ui_->Gauge_df, ui_->Gauge_hp, ui_->Gauge_in, ui_->Gauge_dx, ui_->Gauge_mp},
      {ui_->Label_st, ui_->Label_df, ui_->Label_hp, ui_->Label_in, ui_->Label_dx, ui_->Label_mp},
      ui_->Label_class);
}

void TFormEnt::RefreshList() {
  // Clearing the list and setting its row can emit currentRowChanged; without the flag LoadSlot
  // would run in the middle of the rebuild.
  refreshing_ = true;
  ui_->ListBox_warrior_sel->clear();
  for (int i = 0; i < torvo::kRosterSlots; ++i)
    ui_->ListBox_warrior_sel->addItem(FromSjis(torvo::WarriorLine(state_, i)));
  ui_->ListBox_warrior_sel->setCurrentRow(0);
  refreshing_ = false;
  // Needed although row 0 is already selected: the muted signal loaded nothing, and WarriorLine
  // used combatant_ability[0] as scratch space for the warriors listed above.
  LoadSlot(0);
}

void TFormEnt::LoadSlot(int a) {
  const torvo::WarriorSlot& slot = state_.slots[a];
  current_slot_ = a;
  for (int t = 0; t < torvo::kWarriorTexts; ++t)
    EditOf(t)->setText(FromSjis(torvo::StoredText(slot, static_cast<WarriorText>(t))));
  bool use = slot.use_detail != 0;
  (use ? ui_->RadioButton_use : ui_->RadioButton_nouse)->setChecked(true);
  // Set directly because toggled is emitted only on a change: a button already in the right state
  // would send no signal to bring the group box in step.
  ui_->GroupBox_shousai->setEnabled(use);
  torvo::LoadCombatant(state_, a, 0);
  RefreshAbilities();
}

void TFormEnt::Tidy(int text) {
  QLineEdit* edit = EditOf(text);
  auto typed = ToSjis(edit->text());
  if (!typed) return;  // refused as it was typed; cannot stay
  std::string tidy = torvo::TidyText(
      *typed, torvo::StoredText(state_.slots[current_slot_], static_cast<WarriorText>(text)),
      torvo::TextLimit(static_cast<WarriorText>(text)));
  if (tidy != *typed) edit->setText(FromSjis(tidy));
}

void TFormEnt::ListBox_warrior_selClick() {
  int row = ui_->ListBox_warrior_sel->currentRow();
  if (row >= 0 && row < torvo::kRosterSlots) LoadSlot(row);
}

void TFormEnt::RadioGroup_ext_useClick() {
  ui_->GroupBox_shousai->setEnabled(ui_->RadioButton_use->isChecked());
}

void TFormEnt::BitBtn1Click() {
  int a = ui_->ListBox_warrior_sel->currentRow();
  if (a < 0 || a >= torvo::kRosterSlots) return;
  torvo::WarriorEdits edits;
  for (int t = 0; t < torvo::kWarriorTexts; ++t) {
    auto text = ToSjis(EditOf(t)->text());
    // Text that CP932 cannot hold becomes empty here and then, like an edit left empty, takes the
    // slot's stored text, so clearing an edit does not blank the field.
    edits.texts[t] = text ? *text : std::string();
    if (edits.texts[t].empty())
      edits.texts[t] = std::string(torvo::StoredText(state_.slots[a], static_cast<WarriorText>(t)));
  }
  edits.use_detail = ui_->RadioButton_use->isChecked();
  // The list goes back to slot 0 before the file is written, so a failed save is reported over
  // the refreshed screen.
  torvo::TellWhenPartyFileFallsBehind(state_, box_, [&] {
    // Storing must come before the refresh: RefreshList loads slot 0 into the edits and
    // combatant_ability[0], so slot a would otherwise get slot 0's abilities. The row and the
    // texts were copied beforehand for the same reason.
    torvo::StoreWarrior(state_, a, edits);
    RefreshList();
    torvo::SaveRoster(state_, box_);
  });
}

void TFormEnt::BitBtn2Click() {
  torvo::CancelRegistration(state_, box_);
  RefreshList();
}

void TFormEnt::BitBtn3Click() { close(); }
