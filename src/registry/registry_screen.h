// TFormEnt, the registration screen: the ten roster warriors, their texts and abilities.
#pragma once

#include <QDialog>
#include <array>
#include <memory>

#include "state/box.h"
#include "state/game_state.h"

namespace Ui {
class TFormEnt;
}
class QLineEdit;

class TFormEnt : public QDialog {
  Q_OBJECT

 public:
  // Clears fast_forward, seeds the generator and shows slot 0.
  TFormEnt(torvo::GameState& state, torvo::Box& box, QWidget* parent = nullptr);
  ~TFormEnt() override;

  int current_slot() const { return current_slot_; }

 public Q_SLOTS:
  void ListBox_warrior_selClick();
  void RadioGroup_ext_useClick();
  void BitBtn1Click();
  void BitBtn2Click();
  void BitBtn3Click();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void RefreshList();
  void RefreshAbilities();
  void LoadSlot(int a);
  void Tidy(int text);
  QLineEdit* EditOf(int text) const;

  std::unique_ptr<Ui::TFormEnt> ui_;
  torvo::GameState& state_;
  torvo::Box& box_;
  int current_slot_ = 0;
  bool refreshing_ = false;
};
