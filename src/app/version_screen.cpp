#include "app/version_screen.h"

#include <QCoreApplication>
#include <QPixmap>
#include <QToolTip>

#include "ui/accessible_qt.h"
#include "ui/help_browser_qt.h"
#include "ui_version_screen.h"

TFormVersion::TFormVersion(const std::string& icon_dir, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      ui_(std::make_unique<Ui::TFormVersion>()) {
  ui_->setupUi(this);
  MarkDecorative({ui_->Image1, ui_->Label1, ui_->Label2, ui_->Label3,
                  ui_->Label4});  // the logo and its shadow, pictures that decorate
  SetHelpPage(this, kHelpIndexPage);
  setFixedSize(size());
  // The panel wears the tool-tip colour of the desktop, as tips and notes do.
  ui_->Panel1->setStyleSheet(
      QStringLiteral("QFrame#Panel1 { background-color: %1; border: 2px outset #c0c0c0; }")
          .arg(QToolTip::palette().color(QPalette::ToolTipBase).name()));
  ui_->Image1->setPixmap(QPixmap(QString::fromStdString(icon_dir + "torvo-32.png")));
  // Five lines fill the memo in its 16-pixel font.
  ui_->Memo2->setPlainText(QStringLiteral(u"Ｔｏｒｖｏ！パーティーバトルゲーム\n"
                                          u"バージョン %1\n"
                                          u"五人のパーティーを仲間と交換し、\n"
                                          u"認定番号つきのＰＴ－ニュースで\n"
                                          u"試合の結果を確かめ合いましょう。")
                               .arg(QCoreApplication::applicationVersion()));
  connect(ui_->BitBtn2, &QPushButton::clicked, this, &TFormVersion::BitBtn1Click);
}

TFormVersion::~TFormVersion() = default;

void TFormVersion::BitBtn1Click() { close(); }
