// TFormBGM, the music screen: built at start-up, where it starts the chosen title; afterwards a
// chooser the hub shows modally. The music plays on when it closes.
#pragma once

#include <QDialog>
#include <memory>

#include "music/background_music.h"
#include "state/game_state.h"

namespace Ui {
class TFormBGM;
}

class TFormBGM : public QDialog {
  Q_OBJECT

 public:
  // Runs the music's start-up (BackgroundMusic::StartUp) and fills the list from it.
  TFormBGM(torvo::GameState& state, torvo::BackgroundMusic& music, QWidget* parent = nullptr);
  ~TFormBGM() override;

 public Q_SLOTS:
  void BitBtn_BGM_selClick();
  void ListBox1DblClick();
  void BitBtn2Click();
  void BitBtn1Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::unique_ptr<Ui::TFormBGM> ui_;
  torvo::BackgroundMusic& music_;
};

// Says in a box that does not wait for an answer why start-up left the game silent, once per game
// folder (game_dir) and reason (TellSilenceInThisFolder); afterwards the music screen's status
// line alone says it. Does nothing when the music plays or there are simply no music files.
void TellWhyThereIsNoMusic(const std::string& game_dir, const torvo::BackgroundMusic& music,
                           QWidget* parent);
