// TFormAddf, the attachment screen: a file of the game folder attached to the own party file
// under one of three restore conditions.
#pragma once

#include <QButtonGroup>
#include <QDialog>
#include <memory>

#include "state/box.h"
#include "state/game_state.h"

class QFileDialog;
namespace Ui {
class TFormAddf;
}

class TFormAddf : public QDialog {
  Q_OBJECT

 public:
  TFormAddf(torvo::GameState& state, torvo::Box& box, QWidget* parent = nullptr);
  ~TFormAddf() override;

  // The browse dialog, made at its first use (a file dialog lists its folder and decodes icons).
  QFileDialog* OpenDialog1();

 public Q_SLOTS:
  void Edit_fnameExit();
  void Button1Click();
  void BitBtn1Click();
  void BitBtn2Click();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FormShow();

  std::unique_ptr<Ui::TFormAddf> ui_;
  torvo::GameState& state_;
  torvo::Box& box_;
  QButtonGroup condition_group_;
  QFileDialog* open_dialog_ = nullptr;
};
