/*
 * Shows help pages in a window kept under its owner, and remembers which page a window declared.
 * Declarations are stored as dynamic properties on the window itself, so they need no table and go
 * when it goes. To show a page, the file is checked first, then the help window is found or made,
 * given the game folder and pointed at the page.
 */
#include "ui/help_browser_qt.h"

#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "ui/qt_box.h"

namespace {

// The help text: pages read as UTF-8 with the game folder filled in where a page names it.
class HelpText : public QTextBrowser {
 public:
  using QTextBrowser::QTextBrowser;
  QString game_dir;

  QVariant loadResource(int type, const QUrl& url) override {
    // Only local HTML has the folder mark filled in; images, style sheets and the like take the
    // usual way.
    if (type != QTextDocument::HtmlResource || !url.isLocalFile())
      return QTextBrowser::loadResource(type, url);
    QFile page(url.toLocalFile());
    if (!page.open(QIODevice::ReadOnly)) return QVariant();
    // The folder lands inside HTML, so it is escaped: the "&" of a folder "A&B" would otherwise be
    // read as markup.
    return QString::fromUtf8(page.readAll())
        .replace(QLatin1String(kGameFolderMark), game_dir.toHtmlEscaped());
  }
};

// Where a window keeps the page it declared.
constexpr const char* kHelpPageProperty = "helpPage";
constexpr const char* kHelpAnchorProperty = "helpAnchor";

QDialog* HelpWindow(QWidget* owner) {
  if (auto* existing = owner->findChild<QDialog*>("HelpBrowser")) return existing;
  // Qt::Window makes it a window of its own although it has a parent, which still deletes it.
  // Closing only hides it, so the next call finds it again by name.
  auto* window = new QDialog(owner, Qt::Window);
  window->setObjectName("HelpBrowser");
  window->setWindowTitle(QStringLiteral(u"Ｔｏｒｖｏ！　ヘルプ"));
  window->resize(640, 520);
  auto* layout = new QVBoxLayout(window);
  auto* browser = new HelpText(window);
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

bool ShowHelpPage(QWidget* owner, const std::string& page_path, const std::string& game_dir,
                  const QString& anchor) {
  QString path = QString::fromStdString(page_path);
  if (!QFileInfo(path).isFile()) {
    ShowMessage(QStringLiteral(u"ヘルプのページが見つかりません\n%1").arg(path),
                QStringLiteral(u"ヘルプ"), torvo::BoxIcon::kStop);
    return false;
  }
  QDialog* window = HelpWindow(owner);
  // HelpText has no Q_OBJECT, so it is looked up as its base class; the cast holds because
  // HelpWindow gives this name to a HelpText.
  auto* browser = static_cast<HelpText*>(window->findChild<QTextBrowser*>("HelpText"));
  // Must come before setSource, which loads the page through loadResource and reads game_dir
  // there.
  browser->game_dir = QString::fromStdString(game_dir);
  browser->setSearchPaths({QFileInfo(path).absolutePath()});
  QUrl url = QUrl::fromLocalFile(path);
  // Set apart from the path, because fromLocalFile would take a "#" as part of the file name.
  if (!anchor.isEmpty()) url.setFragment(anchor);
  browser->setSource(url);
  window->show();
  window->raise();
  window->activateWindow();
  return true;
}

void SetHelpPage(QWidget* window, const char* page, const char* anchor) {
  window->setProperty(kHelpPageProperty, QByteArray(page));
  window->setProperty(kHelpAnchorProperty, QString::fromLatin1(anchor));
}

HelpPage HelpPageOf(const QWidget* window) {
  const QVariant page = window->property(kHelpPageProperty);
  if (!page.isValid()) return {kHelpIndexPage, QString()};
  return {page.toByteArray().toStdString(), window->property(kHelpAnchorProperty).toString()};
}
