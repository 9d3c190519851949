#include "screens/screen_test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "files/party_file.h"
#include "ui/fonts_qt.h"
#include "ui/text_qt.h"

namespace screen_test {

void LoadFonts() { LoadFontAliases(std::string(TORVO_GAME_DIR) + "/"); }

GameFolder::GameFolder() {
  QDir assets(QStringLiteral(TORVO_GAME_DIR));
  QDirIterator it(assets.path(), QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QString from = it.next();
    QString relative = assets.relativeFilePath(from);
    if (relative == "torvo" || relative == "torvo-cli") continue;
    QDir().mkpath(QFileInfo(dir_.filePath(relative)).path());
    QFile::copy(from, dir_.filePath(relative));
  }
}

void GameFolder::Write(const QString& name, const QByteArray& bytes) const {
  QFile f(dir_.filePath(name));
  f.open(QIODevice::WriteOnly);
  f.write(bytes);
}

QByteArray GameFolder::Read(const QString& name) const {
  QFile f(dir_.filePath(name));
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

void WriteOpponentParty(const GameFolder& folder, const char* file_name) {
  torvo::GameState state;
  state.program_dir = folder.dir();
  torvo::InitGameState(state);
  torvo::SetField(state.party_file_name, file_name);
  torvo::WritePartyFile(state);
}

void RecordingBox::Show(std::string_view text, std::string_view caption, torvo::BoxIcon icon) {
  shown.push_back({FromSjis(text), FromSjis(caption), icon});
}

bool RecordingBox::Ask(std::string_view text, std::string_view caption) {
  shown.push_back({FromSjis(text), FromSjis(caption), torvo::BoxIcon::kQuestion});
  if (answers.empty()) return false;
  bool a = answers.front();
  answers.erase(answers.begin());
  return a;
}

void WhenReady(std::function<bool()> ready, std::function<void()> action) {
  // The first look comes as soon as the event loop runs, later ones every 5 ms.
  auto* timer = new QTimer(QCoreApplication::instance());
  timer->setInterval(0);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, ready, action] {
    if (!ready()) {
      timer->setInterval(0);
      return;
    }
    timer->stop();
    timer->deleteLater();
    action();
  });
  timer->start();
}

void AnswerNextMessageBox(int button, QString* text_out, QString* title_out) {
  WhenReady([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr; },
            [=] {
              auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
              if (text_out) *text_out = box->text();
              if (title_out) *title_out = box->windowTitle();
              QAbstractButton* b = box->button(static_cast<QMessageBox::StandardButton>(button));
              if (b) b->click();
              else box->done(button);
            });
}

void DoubleClick(QWidget* widget) {
  QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

bool DropFiles(QWidget* target, const QStringList& paths) {
  // A file manager's drag reaches only a window that takes drops.
  if (!target->acceptDrops()) return false;
  QMimeData data;
  QList<QUrl> urls;
  for (const QString& path : paths) urls.push_back(QUrl::fromLocalFile(path));
  data.setUrls(urls);
  const QPoint at = target->rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &drop);
  QCoreApplication::processEvents();
  return drop.isAccepted();
}

QString ScreenshotDir() { return qEnvironmentVariable("TORVO_SCREENSHOTS"); }

bool SavePicture(const QImage& image, const QString& name) {
  const QString dir = ScreenshotDir();
  if (dir.isEmpty()) return true;
  QDir().mkpath(dir);
  return image.save(QDir(dir).filePath(name + ".png"));
}

bool SavePicture(QWidget* widget, const QString& name) {
  if (ScreenshotDir().isEmpty()) return true;
  return SavePicture(widget->grab().toImage(), name);
}

void WritePartyFileTo(const QString& path, const QString& party_name) {
  torvo::GameState state;
  state.program_dir = QFileInfo(path).absolutePath().toStdString() + "/";
  torvo::InitGameState(state);
  torvo::SetField(state.own_party_name, ToSjis(party_name).value());
  torvo::SetField(state.party_file_name, "SENT.PFD");
  QFile::remove(path);
  const std::string bytes = torvo::PartyFileBytes(state);
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

}  // namespace screen_test
