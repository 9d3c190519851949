#include "app/version_screen.h"

#include <QCoreApplication>
#include <QPixmap>

#include "ui_version_screen.h"

TFormVersion::TFormVersion(const std::string& game_dir, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), ui_(std::make_unique<Ui::TFormVersion>()) {
  ui_->setupUi(this);
  setFixedSize(size());
  ui_->Image1->setPixmap(QPixmap(QString::fromStdString(game_dir + "torvo-32.png")));
  ui_->Memo2->setPlainText(QStringLiteral(
      u"Ｔｏｒｖｏ！　パーティーバトルゲーム\n"
      u"バージョン %1\n"
      u"\n"
      u"戦士を登録し、五人のパーティーを組んで、\n"
      u"パーティファイルを仲間と交換しましょう。\n"
      u"試合の結果は認定番号つきのＰＴ－ニュースで\n"
      u"確かめ合えます。").arg(QCoreApplication::applicationVersion()));
  connect(ui_->BitBtn2, &QPushButton::clicked, this, &TFormVersion::BitBtn1Click);
}

TFormVersion::~TFormVersion() = default;

void TFormVersion::BitBtn1Click() { close(); }
