// Start-up to the first shown hub, against a bare Qt Widgets window of the same size measured in
// the same run. The bare window shows one line of Japanese in the hub's font, with the game
// folder's font aliases loaded the same way, so that both pay for fontconfig, FreeType and the
// Japanese faces. Each sample is a whole child process of the same executable; it reports the
// monotonic time at which its window was shown and painted (and, for the game, when every screen
// was made and input could be handled), measured from just before the fork.
//
//   startup_bench [runs]   the driver: alternates the kinds, reports medians and the ratio
//   startup_bench game DIR | game-all DIR | bare DIR | plain
//                          one sample (used by the driver): the game's start-up; the same with
//                          every screen made before the hub shows (the order before the hub was
//                          shown first); the fair floor; an empty window without text or fonts,
//                          shown for comparison only
//   startup_bench folder DIR
//                          makes the samples' game folder at DIR, to profile one sample by hand
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QLabel>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "files/party_file.h"
#include "files/roster_file.h"
#include "ui/fonts_qt.h"

namespace {

long long Now() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Shows and paints a window the way StartGame shows the hub.
void ShowAndPaint(QWidget& w) {
  w.show();
  QElapsedTimer waited;
  waited.start();
  while (w.windowHandle() && !w.windowHandle()->isExposed() && waited.elapsed() < 1000)
    QCoreApplication::processEvents(
        QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents, 20);
  w.repaint();
}

// The processor time the process has used so far (user and system), in nanoseconds: a cross-check
// that other programs on a busy machine do not inflate.
long long CpuNow() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1'000'000'000LL + t.tv_nsec;
}

long long cpu_at_shown = 0;

int Report(long long shown, long long ready) {
  std::printf("%lld %lld %lld\n", shown, ready, cpu_at_shown);
  std::fflush(stdout);
  return 0;
}

int GameSample(int argc, char** argv, const std::string& dir, bool screens_first) {
  LoadFontAliases(dir);
  GameApplication app(argc, argv);
  SetUpApplication(torvo::GameFolders{dir, std::string()});
  if (screens_first) {
    auto game = BuildGame(dir);
    ShowAndPaint(*game->hub);
    cpu_at_shown = CpuNow();
    long long shown = Now();
    return Report(shown, shown);
  }
  long long shown = 0;
  auto game = StartGame(dir, [&] {
    cpu_at_shown = CpuNow();
    shown = Now();
  });
  return Report(shown, Now());
}

int PlainSample(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget w;
  w.resize(498, 266);
  ShowAndPaint(w);
  cpu_at_shown = CpuNow();
  return Report(Now(), Now());
}

int BareSample(int argc, char** argv, const std::string& dir) {
  LoadFontAliases(dir);
  QApplication app(argc, argv);
  InstallFontSubstitutions();
  QWidget w;
  w.resize(498, 266);
  w.setFont(QFont(QStringLiteral(u"ＭＳ Ｐゴシック"), 9));
  QLabel line(QStringLiteral(u"【戦士の集う街・ツインタワーシティへようこそ！】"), &w);
  line.move(8, 8);
  ShowAndPaint(w);
  cpu_at_shown = CpuNow();
  long long shown = Now();
  return Report(shown, shown);
}

struct Times {
  double shown = 0, ready = 0;  // milliseconds from just before the fork
  double cpu = 0;               // processor milliseconds used until shown
};

Times RunChild(const char* self, const std::vector<std::string>& args) {
  int out[2];
  if (::pipe(out) != 0) return {};
  const long long start = Now();
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], 1);
    ::close(out[0]);
    ::close(out[1]);
    std::vector<char*> argv{const_cast<char*>(self)};
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(self, argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  std::string text;
  char buffer[256];
  ssize_t n;
  while ((n = ::read(out[0], buffer, sizeof buffer)) > 0) text.append(buffer, n);
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  long long shown = 0, ready = 0, cpu = 0;
  if (std::sscanf(text.c_str(), "%lld %lld %lld", &shown, &ready, &cpu) != 3) return {};
  return {(shown - start) / 1e6, (ready - start) / 1e6, cpu / 1e6};
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// A game folder with the shipped assets and a roster file, so that start-up shows no message.
void PrepareFolder(const QString& path) {
  QDir assets(QStringLiteral(TORVO_GAME_DIR));
  QDirIterator it(assets.path(), QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QString from = it.next();
    QString relative = assets.relativeFilePath(from);
    if (relative == "torvo" || relative == "torvo-cli") continue;
    QString to = QDir(path).filePath(relative);
    QDir().mkpath(QFileInfo(to).path());
    QFile::copy(from, to);
  }
  torvo::GameState state;
  state.program_dir = path.toStdString() + "/";
  torvo::InitGameState(state);
  QFile roster(QDir(path).filePath("FDATA.DAT"));
  roster.open(QIODevice::WriteOnly);
  roster.write(QByteArray::fromStdString(torvo::RosterBytes(state)));
  roster.close();
  torvo::SetField(state.party_file_name, "RIVAL.PFD");  // an opponent, so the arena says nothing
  torvo::WritePartyFile(state);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string kind = argc >= 2 ? argv[1] : "";
  if (argc >= 3 && kind == "game") return GameSample(1, argv, argv[2], false);
  if (argc >= 3 && kind == "game-all") return GameSample(1, argv, argv[2], true);
  if (argc >= 3 && kind == "bare") return BareSample(1, argv, argv[2]);
  if (kind == "plain") return PlainSample(1, argv);
  if (argc >= 3 && kind == "folder") {
    QDir().mkpath(QString::fromLocal8Bit(argv[2]));
    PrepareFolder(QDir(QString::fromLocal8Bit(argv[2])).absolutePath());
    return 0;
  }

  int runs = argc >= 2 ? std::max(3, std::atoi(argv[1])) : 15;
  if (!::getenv("DISPLAY")) ::setenv("QT_QPA_PLATFORM", "offscreen", 0);

  QTemporaryDir folder;
  PrepareFolder(folder.path());
  const std::string dir = folder.path().toStdString() + "/";

  char self[4096];
  ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  self[n > 0 ? n : 0] = '\0';
  std::vector<double> game, ready, all, bare, plain, game_cpu, all_cpu, bare_cpu;
  RunChild(self, {"bare", dir});  // warm the caches once
  for (int i = 0; i < runs; ++i) {
    Times b = RunChild(self, {"bare", dir});
    bare.push_back(b.shown);
    bare_cpu.push_back(b.cpu);
    Times t = RunChild(self, {"game", dir});
    game.push_back(t.shown);
    ready.push_back(t.ready);
    game_cpu.push_back(t.cpu);
    Times a = RunChild(self, {"game-all", dir});
    all.push_back(a.shown);
    all_cpu.push_back(a.cpu);
    plain.push_back(RunChild(self, {"plain"}).shown);
  }
  const double g = Median(game), b = Median(bare), a = Median(all);
  std::printf("start-up to first shown window, median of %d runs (%s)\n", runs,
              ::getenv("DISPLAY") ? "X display" : "offscreen");
  std::printf("  empty window, no text           : %8.1f ms\n", Median(plain));
  std::printf("  bare window, Japanese (floor)   : %8.1f ms\n", b);
  std::printf("  hub, every screen made first    : %8.1f ms  (%.2f x floor)\n", a, a / b);
  std::printf("  hub shown                       : %8.1f ms\n", g);
  std::printf("  hub ready, every screen made    : %8.1f ms\n", Median(ready));
  std::printf("  ratio hub shown / floor         : %8.2f\n", g / b);
  const double gc = Median(game_cpu), bc = Median(bare_cpu), ac = Median(all_cpu);
  std::printf("processor time until shown (not inflated by other programs)\n");
  std::printf("  floor %.1f ms, hub %.1f ms (%.2f x), every screen first %.1f ms (%.2f x)\n", bc,
              gc, gc / bc, ac, ac / bc);
  return 0;
}
