// Shared helpers for screen tests: a temporary game folder with the shipped assets and listings of
// its files, fonts, a fixed clock, recording fakes, waits with deadlines, answering modal boxes
// and file dialogs, finding controls, counting pixels and pictures of the screens.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "core/test_support.h"
#include "music/play_music.h"
#include "state/box.h"
#include "state/clock.h"
#include "ui/fonts_qt.h"
#include "ui/text_qt.h"
#include "ui/translations_qt.h"

class FolderWatch;
class QFileDialog;

namespace screen_test {

// Loads the game folder's font aliases and Qt's substitutions; call before QApplication exists
// (QTEST_MAIN runs the test object's constructor after, so use TORVO_SCREEN_TEST_MAIN).
void LoadFonts();

// A temporary game folder holding a copy of the assembled game folder's assets.
class GameFolder {
 public:
  GameFolder();
  std::string dir() const { return dir_.path().toStdString() + "/"; }
  QString path(const QString& name) const { return dir_.filePath(name); }
  void Write(const QString& name, const QByteArray& bytes) const;
  QByteArray Read(const QString& name) const;

 private:
  QTemporaryDir dir_;
};

// Every file of the game folder (hidden ones too) with its bytes, by its path from the folder:
// FolderFiles those under it, in every folder below it too; TopLevelFiles those in it only.
std::map<QString, QByteArray> FolderFiles(const GameFolder& folder);
std::map<QString, QByteArray> TopLevelFiles(const GameFolder& folder);

// Puts a party file of default warriors into the folder, so that the arena finds an opponent
// (without one, building the game says so in a modal box).
void WriteOpponentParty(const GameFolder& folder, const char* file_name = "RIVAL.PFD");

class FixedClock : public torvo::Clock {
 public:
  std::uint64_t UptimeMilliseconds() override { return uptime_ms; }
  torvo::CalendarTime Now() override { return now; }
  std::uint64_t uptime_ms = 5'000'000;
  torvo::CalendarTime now{2026, 12, 13, 0, 15, 5, 0};
};

// The core tests' recording box, its texts decoded so that tests compare them readably.
using ShownBox = torvo_test::ShownBoxOf<QString>;
using RecordingBox = torvo_test::RecordingBoxOf<QString, FromSjis>;

// Records the pieces of music a screen asks for.
class RecordingMusic : public torvo::MusicSwitch {
 public:
  void PlayMusic(int n) override { pieces.push_back(n); }
  std::vector<int> pieces;
};

// How long a screen test waits for what it waits for, unless it says otherwise.
inline constexpr int kWaitMilliseconds = 5000;
// How long a wait for lines of a match, a bout or a replay that runs at its pace may take.
inline constexpr int kPacedWaitMilliseconds = 30000;

// What a test waits for, named for the message that fails the test when it does not come
// ("the match under way"), how long it may take, and the file and line of the test that waits
// (the caller's, filled in by the compiler).
struct Awaited {
  Awaited(const char* what, int timeout_ms = kWaitMilliseconds, const char* file = __builtin_FILE(),
          int line = __builtin_LINE())
      : what(QString::fromUtf8(what)), timeout_ms(timeout_ms), file(file), line(line) {}
  Awaited(const QString& what, int timeout_ms = kWaitMilliseconds,
          const char* file = __builtin_FILE(), int line = __builtin_LINE())
      : what(what), timeout_ms(timeout_ms), file(file), line(line) {}
  QString what;
  int timeout_ms;
  const char* file;
  int line;
};

// Runs action once, from the event loop, as soon as ready() holds: looked at as soon as the event
// loop runs, then every 5 ms. When ready() has not held within the awaited time, the test fails
// naming what it waited for, and the modal windows then open are closed so that the test can end.
// A wait that outlives its test function is dropped with a warning, its action never run.
void WhenReady(const Awaited& awaited, std::function<bool()> ready, std::function<void()> action);

// When the next modal QMessageBox appears, records its text and presses the given button
// (QMessageBox::StandardButton value). Call before the action that opens it. The test fails,
// at the caller's line, when no box appears in the awaited time.
void AnswerNextMessageBox(int button, QString* text_out = nullptr, QString* title_out = nullptr,
                          const Awaited& awaited = Awaited("a message box to answer"));

// When the file dialog is shown modally, notes the name it offers, then types file into its name
// field and closes it as accepted, or with an empty file cancels it. Typed as a player does:
// selectFile leaves the field alone while it has the focus, and a row still chosen in the
// dialog's list would win over the typed name.
void AnswerFileDialog(QFileDialog* dialog, const QString& file, QString* offered = nullptr,
                      const Awaited& awaited = Awaited("the file dialog in front"));

// Once the next modal loop runs (showing a screen runs events before its own loop starts), notes
// the class name of the modal window then in front (empty when none is) and presses its button
// named close_button. Call before the action that opens the screen.
void CloseNextModal(const char* close_button, QString* class_name,
                    const Awaited& awaited = Awaited("a modal loop running"));

// Watches a commentary memo while a bout runs that start() begins (and that runs inside it):
// once the memo can scroll, turns the wheel back to its top, lets more lines come, then scrolls to
// the bottom, lets more come, and presses fast_forward. Returns what went wrong, empty if nothing.
// Each step waits as WhenReady does, for as long as lines of a paced bout may take; a step that
// does not come fails the test at the caller's line.
QStringList WatchCommentaryScrolling(QPlainTextEdit* memo, QAbstractButton* fast_forward,
                                     const std::function<void()>& start,
                                     const char* file = __builtin_FILE(),
                                     int line = __builtin_LINE());

// The child of parent named name: a control of a screen, an action of its menus. Without one the
// test run ends, naming the type, the name and the parent's class: every later step needs it.
template <class T>
T* Find(const QObject* parent, const char* name) {
  T* child = parent->findChild<T*>(QString::fromLatin1(name));
  if (!child)
    qFatal("no %s named %s in %s", T::staticMetaObject.className(), name,
           parent->metaObject()->className());
  return child;
}

// Double-clicks a widget in its centre.
void DoubleClick(QWidget* widget);

// Drags local files onto a widget as a file manager does (drag enter, then drop when the enter was
// accepted) and lets the event loop run what the drop queued. Whether the drag was accepted.
bool DropFiles(QWidget* target, const QStringList& paths);

// Writes a party file of default warriors named party_name to path, as another player sends it.
void WritePartyFileTo(const QString& path, const QString& party_name);

// A text of the screens as the game keeps it (CP932); the text must be one CP932 can hold.
std::string Sjis(const QString& text);
// Takes the keyboard focus from an edit, as tabbing away does: the edit's leave handler runs.
void Leave(QLineEdit* edit);

// The mail program as the game finds it on PATH, for as long as this lives (then PATH is as it
// was): with an exit code, a fake xdg-email first on PATH that writes each of its arguments
// followed by a NUL to a file and exits with that code; without one, a PATH that holds no
// xdg-email at all.
class FakeMailProgram {
 public:
  explicit FakeMailProgram(std::optional<int> exit_code);
  ~FakeMailProgram();
  FakeMailProgram(const FakeMailProgram&) = delete;
  FakeMailProgram& operator=(const FakeMailProgram&) = delete;
  // The arguments of its last run; empty when it has not run (since Forget).
  QStringList Arguments() const;
  void Forget() const;
  // Makes the fake a program that cannot be started (its interpreter is missing).
  void MakeUnstartable() const;

 private:
  QTemporaryDir dir_;
  QByteArray path_before_;
};

// Counts the looks folder watches take at their folders once a change has rested: the firings of
// each watch's own settle timer, each counted once its look, and the Changed it may send, are
// done. A check that a watch told nothing, or that nothing came of what it told, first waits for
// the look: QTRY_VERIFY2(looks.EachHasLooked(), "...").
class FolderWatchLooks : public QObject {
 public:
  explicit FolderWatchLooks(const QList<FolderWatch*>& watches);
  ~FolderWatchLooks() override;
  // Whether every watch has looked since this was made, or since Restart.
  bool EachHasLooked() const;
  void Restart();

 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override;

 private:
  QList<FolderWatch*> watches_;
  std::vector<int> looks_;
};

// Takes the file URLs the game asks the desktop to open, for as long as it lives.
class OpenedUrls : public QObject {
  Q_OBJECT

 public:
  OpenedUrls();
  ~OpenedUrls() override;
  QList<QUrl> urls;

 public Q_SLOTS:
  void Open(const QUrl& url) { urls << url; }
};

// How many pixels of the image, or of a rectangle of it, have exactly this colour.
int CountColour(const QImage& image, const QColor& colour);
int CountColour(const QImage& image, const QRect& rect, const QColor& colour);

// Pictures of the screens for a person to look at are taken only when the environment variable
// TORVO_SCREENSHOTS names a folder; then every screen test saves its pictures there as PNG files.
// The folder it names, or an empty string when no pictures are asked for.
QString ScreenshotDir();
// Saves the widget's (or the image's) picture as DIR/name.png when pictures are asked for. False
// only when a picture was asked for and could not be saved.
bool SavePicture(QWidget* widget, const QString& name);
bool SavePicture(const QImage& image, const QString& name);

}  // namespace screen_test

// The first line of a test slot whose only job is to take pictures: without TORVO_SCREENSHOTS it
// skips, so that it never passes without having done anything.
#define TORVO_PICTURES_ONLY()                                          \
  do {                                                                 \
    if (screen_test::ScreenshotDir().isEmpty())                        \
      QSKIP("takes pictures only: set TORVO_SCREENSHOTS to a folder"); \
  } while (false)

namespace screen_test {

// The screen test classes of the screen_tests executable, each made afresh when it runs.
bool RegisterTest(const char* name, std::function<QObject*()> make);
// screen_tests CLASS [Qt Test arguments]: runs that test class; screen_tests alone runs them all.
// The game's fonts are loaded before the application object is made.
int RunTests(int argc, char** argv);

}  // namespace screen_test

// Adds the test class to the screen_tests executable.
#define TORVO_SCREEN_TEST_MAIN(TestObject)           \
  static const bool torvo_screen_test_##TestObject = \
      screen_test::RegisterTest(#TestObject, []() -> QObject* { return new TestObject; });
