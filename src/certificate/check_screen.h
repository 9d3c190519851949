// TFormChk, the certificate check: any text file of the game folder, its text and whether it is
// an untouched news sheet sealed by the game.
#pragma once

#include <QDialog>
#include <memory>
#include <vector>

#include "certificate/sheet_list.h"
#include "state/game_state.h"

namespace Ui {
class TFormChk;
}

class TFormChk : public QDialog {
  Q_OBJECT

 public:
  explicit TFormChk(torvo::GameState& state, QWidget* parent = nullptr);
  ~TFormChk() override;

  // The files listed at the last showing, in list order.
  const std::vector<torvo::SheetFile>& files() const { return files_; }
  // Text files came into the game folder or left it: the list follows, keeping the chosen file
  // (checked again, as it may have changed) while it is there.
  void SheetFilesChanged();

 public Q_SLOTS:
  void ComboBox1Change();
  void BitBtn1Click();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FormShow();
  void ShowResult(const QString& text, const char* colour);

  std::unique_ptr<Ui::TFormChk> ui_;
  torvo::GameState& state_;
  std::vector<torvo::SheetFile> files_;
};
