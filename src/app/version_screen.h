// TFormVersion, the borderless version box.
#pragma once

#include <QDialog>
#include <memory>
#include <string>

namespace Ui {
class TFormVersion;
}

class TFormVersion : public QDialog {
  Q_OBJECT

 public:
  // icon_dir: the folder holding torvo-32.png.
  TFormVersion(const std::string& icon_dir, QWidget* parent = nullptr);
  ~TFormVersion() override;

 public Q_SLOTS:
  void BitBtn1Click();

 private:
  std::unique_ptr<Ui::TFormVersion> ui_;
};
