// Start-up to the first shown hub, against a bare Qt Widgets window of the same size measured in
// the same run. The bare window shows one line of Japanese in the hub's font, with the game
// folder's font aliases loaded the same way, so that both pay for fontconfig, FreeType and the
// Japanese faces. Each sample is a whole child process of the same executable; it reports the
// monotonic time at which its window was shown and painted (and, for the game, when every screen
// was made and input could be handled), measured from just before the fork.
//
// The game's sample takes every step the executable takes (RunGame): the folders chosen from the
// executable's folder, the font aliases, the application object, the command line, then
// GameLaunch: the folder's lock, the hand-over socket, the clean-up of cut writes (which looks at
// records/ and the folders in it) and the screens. It runs over game folders holding 10 and 50,000
// match records: the second as a start finds it most days (unchanged since the last start), and
// once more right after a write into records/ was cut short, when the clean-up must list it.
//
//   startup_bench [runs]   the driver: alternates the kinds, reports medians and the ratios
//   startup_bench game DIR | game-all DIR | bare DIR | plain
//                          one sample (used by the driver): the game's start-up; the same with
//                          every screen made before the hub shows (the order before the hub was
//                          shown first); the fair floor; an empty window without text or fonts,
//                          shown for comparison only
//   startup_bench folder DIR [RECORDS]
//                          makes the samples' game folder at DIR (10 records unless told), to
//                          profile one sample by hand
#include <fcntl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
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

#include "app/command_line.h"
#include "app/game_app.h"
#include "app/game_instance.h"
#include "arena/match_series.h"
#include "arena/opponent_list.h"
#include "files/game_path.h"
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

// As RunGame starts over the folder of its executable: DIR stands for that folder.
int GameSample(int argc, char** argv, const std::string& dir, bool screens_first) {
  const torvo::GameFolders folders = torvo::ChooseGameFolders(dir);
  LoadFontAliases(torvo::ShippedFolder(folders, "fonts.conf"));
  GameApplication app(argc, argv);
  SetUpApplication(folders);
  if (screens_first) {
    auto game = BuildGame(dir);
    ShowAndPaint(*game->hub);
    cpu_at_shown = CpuNow();
    long long shown = Now();
    return Report(shown, shown);
  }
  if (ReadGameOptions(QCoreApplication::arguments()).request != GameOptions::Request::kPlay)
    return 2;
  long long shown = 0;
  GameLaunch launch(folders, FileArguments(QCoreApplication::arguments()), [&] {
    cpu_at_shown = CpuNow();
    shown = Now();
  });
  if (launch.outcome() != GameLaunch::Outcome::kPlaying) return 3;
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
    // What the samples say on the way (no sound device, no runtime folder) is not the report.
    const int quiet = ::open("/dev/null", O_WRONLY);
    if (quiet >= 0) ::dup2(quiet, 2);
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

// A game folder with the shipped assets, a roster file and a party file, so that start-up shows
// no message, and the given number of match records: one real record, the others hard links to it
// under names of their own (the start reads no record; only their number in the folder counts).
void PrepareFolder(const QString& path, int records) {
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

  if (records <= 0) return;
  state.seeds = torvo::SeedSource(7);
  torvo::ReloadOpponents(state);
  torvo::StillClock clock({2026, 12, 16, 3, 15, 30, 5});
  torvo::RunMatch(state, {}, clock);
  const std::string folder = state.program_dir + torvo::kRecordsFolder + "/";
  std::string first;
  for (const std::string& name : torvo::FolderEntries(folder))
    if (name.size() > 4 && name.substr(name.size() - 4) == ".TVR") first = folder + name;
  for (int i = 1; i < records; ++i) {
    char name[40];
    std::snprintf(name, sizeof name, "2025%02d%02d-%02d%02d%02d.TVR", 1 + i / 86400 % 12,
                  1 + i / 3600 % 24, i / 3600 % 24, i / 60 % 60, i % 60);
    ::link(first.c_str(), (folder + name).c_str());
  }
}

int RecordCount(const std::string& dir) {
  int n = 0;
  for (const std::string& name : torvo::FolderEntries(dir + torvo::kRecordsFolder + "/"))
    n += name.size() > 4 && name.substr(name.size() - 4) == ".TVR";
  return n;
}

// A write into records/ cut short, as a killed game leaves it: the next start must list the folder.
void CutAWriteShort(const std::string& dir) {
  QFile cut(
      QString::fromStdString(dir + torvo::kRecordsFolder + "/20261216-153005.TVR.tmp-Cut123"));
  cut.open(QIODevice::WriteOnly);
  cut.write("half a record");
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
    PrepareFolder(QDir(QString::fromLocal8Bit(argv[2])).absolutePath(),
                  argc >= 4 ? std::atoi(argv[3]) : 10);
    return 0;
  }

  int runs = argc >= 2 ? std::max(3, std::atoi(argv[1])) : 15;
  if (!::getenv("DISPLAY")) ::setenv("QT_QPA_PLATFORM", "offscreen", 0);

  // Three game folders: 10 records; 50,000 unchanged since the last start; 50,000 with a write
  // into records/ cut short before each start.
  constexpr int kMany = 50000;
  QTemporaryDir few_folder, many_folder, cut_folder;
  PrepareFolder(few_folder.path(), 10);
  PrepareFolder(many_folder.path(), kMany);
  PrepareFolder(cut_folder.path(), kMany);
  const std::string few = few_folder.path().toStdString() + "/";
  const std::string many = many_folder.path().toStdString() + "/";
  const std::string cut = cut_folder.path().toStdString() + "/";
  if (RecordCount(few) != 10 || RecordCount(many) != kMany || RecordCount(cut) != kMany) {
    std::fprintf(stderr, "startup_bench: the folders' records were not made\n");
    return 1;
  }

  char self[4096];
  ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  self[n > 0 ? n : 0] = '\0';
  // Warm the caches; the folders' change times settle, so that the next starts find the records
  // folders as they noted them.
  RunChild(self, {"bare", few});
  ::sleep(2);
  for (const std::string& dir : {few, many, cut}) RunChild(self, {"game", dir});
  ::sleep(2);
  for (const std::string& dir : {few, many}) RunChild(self, {"game", dir});

  std::vector<double> game, ready, all, bare, plain, game_cpu, all_cpu, bare_cpu;
  std::vector<double> many_shown, many_cpu, cut_shown, cut_cpu;
  bool ran = true;
  for (int i = 0; i < runs; ++i) {
    Times b = RunChild(self, {"bare", few});
    bare.push_back(b.shown);
    bare_cpu.push_back(b.cpu);
    Times t = RunChild(self, {"game", few});
    game.push_back(t.shown);
    ready.push_back(t.ready);
    game_cpu.push_back(t.cpu);
    Times m = RunChild(self, {"game", many});
    many_shown.push_back(m.shown);
    many_cpu.push_back(m.cpu);
    CutAWriteShort(cut);
    Times c = RunChild(self, {"game", cut});
    cut_shown.push_back(c.shown);
    cut_cpu.push_back(c.cpu);
    Times a = RunChild(self, {"game-all", few});
    all.push_back(a.shown);
    all_cpu.push_back(a.cpu);
    plain.push_back(RunChild(self, {"plain"}).shown);
    ran = ran && t.shown > 0 && m.shown > 0 && c.shown > 0;
  }
  if (!ran || RecordCount(cut) != kMany ||
      QFileInfo::exists(QString::fromStdString(cut + torvo::kRecordsFolder +
                                               "/20261216-153005.TVR.tmp-Cut123"))) {
    std::fprintf(stderr, "startup_bench: a game sample failed, or left the cut write\n");
    return 1;
  }
  const double g = Median(game), b = Median(bare), a = Median(all);
  const double m = Median(many_shown), c = Median(cut_shown);
  std::printf("start-up to first shown window, median of %d runs (%s)\n", runs,
              ::getenv("DISPLAY") ? "X display" : "offscreen");
  std::printf("  empty window, no text           : %8.1f ms\n", Median(plain));
  std::printf("  bare window, Japanese (floor)   : %8.1f ms\n", b);
  std::printf("  hub, every screen made first    : %8.1f ms  (%.2f x floor)\n", a, a / b);
  std::printf("  hub shown, 10 records           : %8.1f ms  (%.2f x floor)\n", g, g / b);
  std::printf("  hub shown, 50,000 records       : %8.1f ms  (%.2f x floor, %.2f x 10 records)\n",
              m, m / b, m / g);
  std::printf("  the same after a cut write      : %8.1f ms  (%.2f x floor, %.2f x 10 records)\n",
              c, c / b, c / g);
  std::printf("  hub ready, every screen made    : %8.1f ms\n", Median(ready));
  std::printf("  ratio hub shown / floor         : %8.2f\n", g / b);
  const double gc = Median(game_cpu), bc = Median(bare_cpu), ac = Median(all_cpu);
  const double mc = Median(many_cpu), cc = Median(cut_cpu);
  std::printf("processor time until shown (not inflated by other programs)\n");
  std::printf("  floor %.1f ms, hub %.1f ms (%.2f x), every screen first %.1f ms (%.2f x)\n", bc,
              gc, gc / bc, ac, ac / bc);
  std::printf(
      "  hub with 50,000 records %.1f ms (%.2f x floor, %.2f x 10 records), after a cut "
      "write %.1f ms (%.2f x floor, %.2f x 10 records)\n",
      mc, mc / bc, mc / gc, cc, cc / bc, cc / gc);
  return 0;
}
