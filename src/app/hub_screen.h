// TFormMain, the hub: fills the game state at start-up and opens every other screen.
#pragma once

#include <QFileDialog>
#include <QMainWindow>
#include <functional>
#include <memory>

#include "state/box.h"
#include "state/clock.h"
#include "state/game_state.h"

namespace Ui {
class TFormMain;
}
class QDialog;

// The screens the hub opens; a screen that does not exist yet is null and its button and menu
// item stay disabled.
struct HubScreens {
  QDialog* ent = nullptr;      // TFormEnt, registration
  QDialog* party = nullptr;    // TFormParty
  QDialog* bgm = nullptr;      // TFormBGM, music
  QDialog* figt = nullptr;     // TFormFigt, arena
  QDialog* skillup = nullptr;  // TFormSkillup, training
  QDialog* chk = nullptr;      // TFormChk, certificate check
  QDialog* addf = nullptr;     // TFormAddf, attachments
  QDialog* version = nullptr;  // TFormVersion
  // The strategy room is built when first opened, so that start-up does not grow.
  std::function<QDialog*()> make_strategy;
};

class TFormMain : public QMainWindow {
  Q_OBJECT

 public:
  // Expects program_dir to be set. Sets every default, reads the roster file (saying
  // "人材バンクを初期化します" when there is none) and takes the time base.
  TFormMain(torvo::GameState& state, torvo::Box& box, torvo::Clock& clock);
  ~TFormMain() override;

  void AttachScreens(const HubScreens& screens);

  QFileDialog* OpenDialog1 = nullptr;
  QFileDialog* SaveDialog1 = nullptr;

 public Q_SLOTS:
  void ButtonTourokuClick();
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Button4Click();
  void hon1Click();
  void KS1Click();
  void About1Click();
  void KS2Click();
  void KCSVS1Click();
  void KCSVL1Click();
  void Contents1Click();
  void Tutorial1Click();
  void OpenGameFolder1Click();
  void Panel2DblClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OpenScreen(QDialog* screen);

  std::unique_ptr<Ui::TFormMain> ui_;
  torvo::GameState& state_;
  torvo::Box& box_;
  torvo::Clock& clock_;
  HubScreens screens_;
  QDialog* strategy_ = nullptr;
};
