#include "ui/help_browser_qt.h"

#include <QDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "ui/qt_box.h"

namespace {

QDialog* HelpWindow(QWidget* owner) {
  if (auto* existing = owner->findChild<QDialog*>("HelpBrowser")) return existing;
  auto* window = new QDialog(owner, Qt::Window);
  window->setObjectName("HelpBrowser");
  window->setWindowTitle(QStringLiteral(u"Ｔｏｒｖｏ！　ヘルプ"));
  window->resize(640, 520);
  auto* layout = new QVBoxLayout(window);
  auto* browser = new QTextBrowser(window);
  browser->setObjectName("HelpText");
  browser->setOpenLinks(true);
  browser->setOpenExternalLinks(false);
  layout->addWidget(browser);
  auto* close = new QPushButton(QStringLiteral(u"閉じる"), window);
  close->setObjectName("HelpClose");
  QObject::connect(close, &QPushButton::clicked, window, &QDialog::close);
  layout->addWidget(close, 0, Qt::AlignRight);
  return window;
}

}  // namespace

bool ShowHelpPage(QWidget* owner, const std::string& game_dir, const char* page) {
  QString path = QString::fromStdString(game_dir) + QString::fromLatin1(page);
  if (!QFileInfo(path).isFile()) {
    ShowMessage(QStringLiteral(u"ヘルプのページが見つかりません\n%1").arg(path),
                QStringLiteral(u"ヘルプ"), torvo::BoxIcon::kStop);
    return false;
  }
  QDialog* window = HelpWindow(owner);
  auto* browser = window->findChild<QTextBrowser*>("HelpText");
  browser->setSearchPaths({QFileInfo(path).absolutePath()});
  browser->setSource(QUrl::fromLocalFile(path));
  window->show();
  window->raise();
  window->activateWindow();
  return true;
}
