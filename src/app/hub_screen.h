// TFormMain, the hub: fills the game state at start-up and opens every other screen.
#pragma once

#include <QFileDialog>
#include <QMainWindow>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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
  // The match history likewise.
  std::function<QDialog*()> make_records;
  // The league room likewise (a TFormLeague).
  std::function<QDialog*()> make_league;
};

class TFormMain : public QMainWindow {
  Q_OBJECT

 public:
  // Expects program_dir to be set. Sets every default, reads the roster file (saying
  // "人材バンクを初期化します" when there is none) and takes the time base.
  TFormMain(torvo::GameState& state, torvo::Box& box, torvo::Clock& clock);
  ~TFormMain() override;

  void AttachScreens(const HubScreens& screens);
  // Shows every button and item as it will be once the screens are attached, for a caller that
  // attaches them all before any input is handled.
  void ExpectScreens();

  // The CSV file dialogs, made at their first use: a file dialog lists its folder and decodes its
  // icons, which the hub's first showing does not need.
  QFileDialog* OpenDialog1();
  QFileDialog* SaveDialog1();

  // Files opened with the game (named on its command line, or handed over by a later start) are
  // received as files dropped on the hub are; while the arena plays a match, or while files
  // received before are still being asked about, they wait their turn.
  void ReceiveOpenedFiles(const std::vector<std::string>& paths);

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
  void Records1Click();
  void League1Click();
  void KCSVS1Click();
  void KCSVL1Click();
  void Contents1Click();
  void Tutorial1Click();
  void OpenGameFolder1Click();
  void Panel2DblClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Party files and containers dropped on the hub are copied into the game folder.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void OpenScreen(QDialog* screen);
  // Enables the button and item of each attached screen (of every screen when all is set).
  void EnableOpeners(bool all);
  // After party files were received: asks whether the first of them challenges the hill, and if
  // so opens the league room on its hill with that challenge running.
  void OfferHillChallenge(const std::vector<std::string>& party_files);
  // Receives files and lists the arena's opponents afresh, then offers the hill a received party,
  // whether the files were dropped or opened with the game (which comes to the front first).
  void ReceiveNow(const std::vector<std::string>& paths);

  std::unique_ptr<Ui::TFormMain> ui_;
  torvo::GameState& state_;
  torvo::Box& box_;
  torvo::Clock& clock_;
  HubScreens screens_;
  QDialog* strategy_ = nullptr;
  QDialog* records_ = nullptr;
  QDialog* league_ = nullptr;
  QFileDialog* open_dialog_ = nullptr;
  QFileDialog* save_dialog_ = nullptr;
  std::vector<std::string> waiting_files_;  // opened during a match or another receipt
  bool receiving_ = false;
};
