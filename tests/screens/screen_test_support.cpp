#include "screens/screen_test_support.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "files/party_file.h"
#include "ui/accessible_qt.h"
#include "ui/folder_watch_qt.h"
#include "ui/fonts_qt.h"
#include "ui/text_qt.h"

namespace screen_test {

void LoadFonts() { LoadFontAliases(std::string(TORVO_GAME_DIR) + "/"); }

// Copies the game's files with their subfolders into a temporary folder, so tests can overwrite
// and delete them without touching the originals.
GameFolder::GameFolder() {
  QDir assets(QStringLiteral(TORVO_GAME_DIR));
  QDirIterator it(assets.path(), QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QString from = it.next();
    QString relative = assets.relativeFilePath(from);
    // The relative path is compared, so only files of these names at the top level are left out.
    if (relative == "torvo" || relative == "torvo-cli") continue;
    // QFile::copy() does not create folders, so the parent has to exist first.
    QDir().mkpath(QFileInfo(dir_.filePath(relative)).path());
    QFile::copy(from, dir_.filePath(relative));
  }
}

// Opening with WriteOnly truncates, so the bytes replace whatever the file held.
void GameFolder::Write(const QString& name, const QByteArray& bytes) const {
  QFile f(dir_.filePath(name));
  f.open(QIODevice::WriteOnly);
  f.write(bytes);
}

// A file that cannot be opened yields an empty array, the same as an empty file.
QByteArray GameFolder::Read(const QString& name) const {
  QFile f(dir_.filePath(name));
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

namespace {

// The keys are paths relative to the folder and the values are whole contents, so comparing two
// such maps reveals added, removed and changed files. Hidden files count too.
std::map<QString, QByteArray> FilesOf(const GameFolder& folder, QDirIterator::IteratorFlags flags) {
  std::map<QString, QByteArray> files;
  const QDir root(folder.path(QString()));
  QDirIterator it(root.path(), QDir::Files | QDir::Hidden, flags);
  while (it.hasNext()) {
    const QString path = it.next();
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    files[root.relativeFilePath(path)] = f.readAll();
  }
  return files;
}

}  // namespace

std::map<QString, QByteArray> FolderFiles(const GameFolder& folder) {
  return FilesOf(folder, QDirIterator::Subdirectories);
}

std::map<QString, QByteArray> TopLevelFiles(const GameFolder& folder) {
  return FilesOf(folder, QDirIterator::NoIteratorFlags);
}

void WriteOpponentParty(const GameFolder& folder, const char* file_name) {
  torvo::GameState state;
  state.program_dir = folder.dir();
  torvo::InitGameState(state);
  torvo::SetField(state.party_file_name, file_name);
  torvo::WritePartyFile(state);
}

namespace {

// The test function running now and its data row, so that a wait can tell it has outlived its
// test.
QByteArray RunningTest() {
  // Qt returns null for the function outside a test and for the tag when there is no data row, and
  // either becomes an empty part. A test without rows gives "Picture/", for example.
  const char* function = QTest::currentTestFunction();
  const char* row = QTest::currentDataTag();
  return QByteArray(function ? function : "") + '/' + (row ? row : "");
}

// Closes the modal windows open now, the innermost first, so that the loops they run end.
void CloseModalWindows() {
  // Each pass closes the innermost window, which brings the one beneath it up for the next pass.
  // The bound of 16 keeps a window that refuses to close from holding the loop forever.
  for (int i = 0; i < 16; ++i) {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    if (auto* dialog = qobject_cast<QDialog*>(modal))
      dialog->done(QDialog::Rejected);  // a message box without an escape button ignores close()
    else
      modal->close();
  }
}

}  // namespace

// Returns at once and leaves a timer behind that looks for the condition whenever an event loop
// runs. It must be called before the blocking call it is meant to answer. Whatever the two
// functions refer to has to live until the action has run or the test has ended.
void WhenReady(const Awaited& awaited, std::function<bool()> ready, std::function<void()> action) {
  auto* timer = new QTimer(QCoreApplication::instance());
  timer->setInterval(0);  // the first look as soon as the event loop runs
  // The time counts from this call, not from the first look.
  const QDeadlineTimer deadline(awaited.timeout_ms);
  const QByteArray test = RunningTest();
  QObject::connect(timer, &QTimer::timeout, timer, [=] {
    // This comes first because objects captured by ready and action may have gone with their test,
    // so neither may be called any more.
    if (RunningTest() != test) {
      timer->stop();
      timer->deleteLater();
      qWarning("%s:%d: the test %s ended while it waited for %s", awaited.file, awaited.line,
               test.constData(), qPrintable(awaited.what));
      return;
    }
    // The condition is tested before the deadline, so a late look that finds it met still counts
    // as success.
    if (ready()) {
      // The timer stops before the action, which may run an event loop of its own. A timer still
      // running would then start the action a second time.
      timer->stop();
      timer->deleteLater();
      action();
      return;
    }
    if (deadline.hasExpired()) {
      timer->stop();
      timer->deleteLater();
      QTest::qFail(
          qPrintable(QString("waited %1 ms for %2").arg(awaited.timeout_ms).arg(awaited.what)),
          awaited.file, awaited.line);
      // The failure is recorded, but the test may still be blocked in a modal loop. Closing the
      // windows lets that loop return, so the run goes on instead of hanging.
      CloseModalWindows();
      return;
    }
    // After the immediate first look the timer slows to one every 5 ms, so that waiting does not
    // keep the processor busy.
    timer->setInterval(5);
  });
  timer->start();
}

// Checks that a reader who scrolled up is left alone while lines arrive, and that one at the
// bottom follows them. Three waits are nested so each starts after the one before it has finished.
// The returned list is empty when no fault was noted.
QStringList WatchCommentaryScrolling(QPlainTextEdit* memo, QAbstractButton* fast_forward,
                                     const std::function<void()>& start, const char* file,
                                     int line) {
  auto step = [file, line](const char* what) {
    return Awaited(what, kPacedWaitMilliseconds, file, line);
  };
  // The waits run after the lambdas have been copied, so the results they share are held through
  // shared pointers.
  auto faults = std::make_shared<QStringList>();
  auto lines = [memo] { return memo->document()->blockCount(); };
  QScrollBar* bar = memo->verticalScrollBar();
  auto seen = std::make_shared<int>(0);
  auto scrolled = std::make_shared<int>(0);
  WhenReady(
      step("a commentary memo that can scroll, its bout under way"),
      [=] { return bar->maximum() > 0 && fast_forward->isEnabled(); },
      [=] {
        QWidget* viewport = memo->viewport();
        const QPoint centre = viewport->rect().center();
        // An angle of 120 is one wheel notch upwards. The limit of 200 notches ends the loop even
        // if the bar never reaches the top, and the next check reports that.
        for (int turn = 0; turn < 200 && bar->value() > 0; ++turn) {
          QWheelEvent wheel(centre, viewport->mapToGlobal(centre), QPoint(), QPoint(0, 120),
                            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
          QApplication::sendEvent(viewport, &wheel);
        }
        if (bar->value() != 0) *faults << "the wheel did not reach the top";
        *seen = lines();
        WhenReady(
            step("three more lines after the wheel, or the bout's end"),
            [=] { return lines() >= *seen + 3 || !fast_forward->isEnabled(); },
            [=] {
              // The wait also ends with the bout, so the lines are counted again to tell the two
              // cases apart. With 40 lines seen, fewer than 43 is a fault.
              if (lines() < *seen + 3) *faults << "the bout ended too soon";
              if (bar->value() != 0)
                *faults << QString("scrolled back to %1 of %2, not kept at 0")
                               .arg(bar->value())
                               .arg(bar->maximum());
              // Moves to the bottom before counting afresh, so the last wait covers only lines
              // added while the newest one was in view.
              bar->setValue(bar->maximum());
              *scrolled = lines();
              WhenReady(
                  step("two more lines at the bottom, or the bout's end"),
                  [=] { return lines() >= *scrolled + 2 || !fast_forward->isEnabled(); },
                  [=] {
                    if (lines() < *scrolled + 2) *faults << "the bout ended too soon";
                    if (bar->value() != bar->maximum())
                      *faults << "at the bottom, the newest line was not followed";
                    fast_forward->click();
                  });
            });
      });
  // The first wait is already armed here. start() has to run an event loop until the bout is over,
  // since the faults are copied as soon as it returns.
  start();
  return *faults;
}

// The pointers are written when the box appears, not during this call, so they must outlive the
// wait. Either may be null.
void AnswerNextMessageBox(int button, QString* text_out, QString* title_out,
                          const Awaited& awaited) {
  WhenReady(
      awaited,
      [] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr; },
      [=] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (text_out) *text_out = box->text();
        if (title_out) *title_out = box->windowTitle();
        QAbstractButton* b = box->button(static_cast<QMessageBox::StandardButton>(button));
        // A box without the requested button is ended with that number as its result.
        if (b)
          b->click();
        else
          box->done(button);
      });
}

// An empty file name cancels the dialog. Otherwise the name is entered as if typed and the dialog
// is accepted.
void AnswerFileDialog(QFileDialog* dialog, const QString& file, QString* offered,
                      const Awaited& awaited) {
  WhenReady(
      awaited, [dialog] { return QApplication::activeModalWidget() == dialog; },
      [=] {
        // value(0) gives an empty string when nothing is selected.
        if (offered) *offered = dialog->selectedFiles().value(0);
        if (file.isEmpty()) {
          dialog->reject();
          return;
        }
        // The selection is cleared before the name is set, so no entry chosen earlier competes
        // with the typed file.
        for (auto* view : dialog->findChildren<QAbstractItemView*>())
          if (view->selectionModel()) view->selectionModel()->clearSelection();
        Find<QLineEdit>(dialog, "fileNameEdit")->setText(file);
        // QFileDialog makes done() protected while QDialog has it public, hence the cast. The call
        // is virtual, so the file dialog's own version still runs.
        static_cast<QDialog*>(dialog)->done(QDialog::Accepted);
      });
}

// Waits for a nested event loop rather than for a window, so class_name becomes empty if the loop
// belongs to no modal window. The pointer must not be null.
void CloseNextModal(const char* close_button, QString* class_name, const Awaited& awaited) {
  WhenReady(
      awaited, [] { return QThread::currentThread()->loopLevel() > 0; },
      [=] {
        QWidget* modal = QApplication::activeModalWidget();
        *class_name = modal ? modal->metaObject()->className() : QString();
        if (modal) Find<QAbstractButton>(modal, close_button)->click();
      });
}

void DoubleClick(QWidget* widget) {
  QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

// Plays a drag in its real order, and a target that refuses the enter event never gets the drop.
// The result is true only if both were accepted.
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
  // Runs the work the drop handler queued before the caller looks at the result.
  QCoreApplication::processEvents();
  return drop.isAccepted();
}

// With an exit code, a script named xdg-email is put ahead of the old PATH and found first.
// Without one, PATH holds only the empty folder, so no mail program can be found.
FakeMailProgram::FakeMailProgram(std::optional<int> exit_code) : path_before_(qgetenv("PATH")) {
  QByteArray path = QFile::encodeName(dir_.path());
  if (exit_code) {
    // Shell built-ins only: the fake runs whatever PATH holds.
    QFile script(dir_.filePath(QStringLiteral("xdg-email")));
    script.open(QIODevice::WriteOnly);
    // The script ends each argument with a NUL, which no argument can contain, so spaces and line
    // breaks inside them survive.
    script.write("#!/bin/sh\nprintf '%s\\0' \"$@\" > '" +
                 QFile::encodeName(dir_.filePath(QStringLiteral("arguments"))) + "'\nexit " +
                 QByteArray::number(*exit_code) + "\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    path += ":" + path_before_;
  }
  qputenv("PATH", path);
}

FakeMailProgram::~FakeMailProgram() { qputenv("PATH", path_before_); }

// The list is empty when the script has not run since the start or since Forget(). The bytes "a",
// NUL, "b", NUL split into a, b and an empty rest, which is dropped.
QStringList FakeMailProgram::Arguments() const {
  QFile f(dir_.filePath(QStringLiteral("arguments")));
  if (!f.open(QIODevice::ReadOnly)) return {};
  QStringList arguments = QString::fromUtf8(f.readAll()).split(QChar(0));
  arguments.removeLast();  // after the last NUL
  return arguments;
}

void FakeMailProgram::Forget() const { QFile::remove(dir_.filePath(QStringLiteral("arguments"))); }

// Rewriting an existing script keeps its execute permission, so it is still found on PATH, but it
// cannot start because its interpreter does not exist.
void FakeMailProgram::MakeUnstartable() const {
  QFile script(dir_.filePath(QStringLiteral("xdg-email")));
  script.open(QIODevice::WriteOnly);
  script.write("#!/nonexistent/sh\n");
}

FolderWatchLooks::FolderWatchLooks(const QList<FolderWatch*>& watches)
    : watches_(watches), looks_(watches.size(), 0) {
  // A filter on the application object sees events before their receivers do, so the private
  // timers inside the watches can be observed.
  QCoreApplication::instance()->installEventFilter(this);
}

FolderWatchLooks::~FolderWatchLooks() { QCoreApplication::instance()->removeEventFilter(this); }

// With no watches at all this is true at once.
bool FolderWatchLooks::EachHasLooked() const {
  return std::all_of(looks_.begin(), looks_.end(), [](int looks) { return looks > 0; });
}

void FolderWatchLooks::Restart() { std::fill(looks_.begin(), looks_.end(), 0); }

bool FolderWatchLooks::eventFilter(QObject* receiver, QEvent* event) {
  if (event->type() != QEvent::Timer || !qobject_cast<QTimer*>(receiver)) return false;
  // A watch's settle timer is one of its members, so it lies within the watch itself.
  const auto at = reinterpret_cast<std::uintptr_t>(receiver);
  // Finds the watch whose memory holds the timer. The range excludes its end, so a neighbour that
  // begins right there is not mistaken for it.
  for (qsizetype i = 0; i < watches_.size(); ++i) {
    const auto watch = reinterpret_cast<std::uintptr_t>(watches_[i]);
    if (at < watch || at >= watch + sizeof(FolderWatch)) continue;
    // The timer's own handler runs here, and with it the look, so that the look is counted done.
    receiver->event(event);
    ++looks_[static_cast<std::size_t>(i)];
    // The event has already been delivered above, so returning true keeps Qt from delivering it a
    // second time.
    return true;
  }
  return false;
}

// File URLs opened through QDesktopServices now reach this object's Open slot instead of a desktop
// program. Qt looks the slot up by name, so renaming it means changing this string.
OpenedUrls::OpenedUrls() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "Open"); }

OpenedUrls::~OpenedUrls() { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

int CountColour(const QImage& image, const QColor& colour) {
  return CountColour(image, image.rect(), colour);
}

// QRect's bottom() and right() are the last row and column inside it, hence the inclusive bounds.
// QColor compares its colour model and alpha as well, so the colour should be an RGB one.
int CountColour(const QImage& image, const QRect& rect, const QColor& colour) {
  int n = 0;
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.left(); x <= rect.right(); ++x) n += image.pixelColor(x, y) == colour;
  return n;
}

QString ScreenshotDir() { return qEnvironmentVariable("TORVO_SCREENSHOTS"); }

bool SavePicture(const QImage& image, const QString& name) {
  const QString dir = ScreenshotDir();
  // Pictures are optional: without a folder in the environment this counts as success, so a test
  // may verify the result either way.
  if (dir.isEmpty()) return true;
  QDir().mkpath(dir);
  return image.save(QDir(dir).filePath(name + ".png"));
}

bool SavePicture(QWidget* widget, const QString& name) {
  // Checked here as well, so the widget is not rendered for a picture that nobody asked for.
  if (ScreenshotDir().isEmpty()) return true;
  return SavePicture(widget->grab().toImage(), name);
}

// Builds the file in memory and writes it to the given path, so its name on disk need not match
// the SENT.PFD set in the state. A party name that Shift-JIS cannot hold makes value() throw.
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

namespace screen_test {

std::string Sjis(const QString& text) { return ToSjis(text).value(); }

// Sends the event directly, so the edit reacts even if its window is not active. Its handlers have
// finished on return, but Qt's record of the focused widget is unchanged.
void Leave(QLineEdit* edit) {
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(edit, &out);
}

namespace {

struct RegisteredTest {
  const char* name;
  std::function<QObject*()> make;
};

// The list is created on first use, so a registration that runs before main() finds it ready
// whatever order the files are initialised in.
std::vector<RegisteredTest>& Registry() {
  static std::vector<RegisteredTest> tests;
  return tests;
}

}  // namespace

bool RegisterTest(const char* name, std::function<QObject*()> make) {
  Registry().push_back({name, std::move(make)});
  // The constant result lets a call initialise a namespace-scope variable, which is how code can
  // run before main().
  return true;
}

// Returns the sum of what the test classes report as failures, so 0 means success. An unknown
// class name gives 1, so a misspelt name does not pass as a run without failures.
int RunTests(int argc, char** argv) {
  // Qt keeps what its dialogs learn (a file dialog's column widths, its last folder) in the
  // user's settings: every run starts from settings of its own, so that no run, and no player
  // setting, changes what a test sees.
  QTemporaryDir settings;
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings.path()));
  LoadFonts();
  QApplication app(argc, argv);
  app.setApplicationName(kApplicationTitle);
  InstallFontSubstitutions();
  InstallJapaneseQtTexts();
  InstallAccessibleKinds();
  // Qt Test reads its own arguments after the class name.
  const QString only = argc > 1 && argv[1][0] != '-' ? QString::fromLocal8Bit(argv[1]) : QString();
  // Qt Test expects the program name first, so argv[0] stays and a class name is taken out. With
  // "RegistryScreenTest Picture", only that class runs and Qt Test receives Picture as the
  // function to run.
  std::vector<char*> args{argv[0]};
  for (int i = only.isEmpty() ? 1 : 2; i < argc; ++i) args.push_back(argv[i]);
  int failed = 0;
  bool found = false;
  for (const RegisteredTest& test : Registry()) {
    if (!only.isEmpty() && only != QLatin1String(test.name)) continue;
    found = true;
    // Each test object is created just before its run and destroyed before the next class starts.
    std::unique_ptr<QObject> object(test.make());
    failed += QTest::qExec(object.get(), static_cast<int>(args.size()), args.data());
  }
  if (!found) {
    qWarning("no screen test class named %s", qPrintable(only));
    return 1;
  }
  return failed;
}

}  // namespace screen_test
