// Start-up to the first shown hub, against a bare Qt Widgets window of the same size measured in
// the same run. Each sample is a whole child process: exec, application object, window shown and
// painted once, exit.
//
//   startup_bench [runs]          the driver: alternates both kinds and reports medians and ratio
//   startup_bench game DIR | bare one sample (used by the driver)
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "ui/fonts_qt.h"
#include "app/game_app.h"
#include "state/party_file.h"
#include "state/roster_file.h"

namespace {

int ShowAndExit(QWidget& w, QApplication& app) {
  w.show();
  app.processEvents();
  w.repaint();
  app.processEvents();
  return 0;
}

int GameSample(int argc, char** argv, const std::string& dir) {
  LoadFontAliases(dir);
  QApplication app(argc, argv);
  QApplication::setApplicationName(kApplicationTitle);
  InstallFontSubstitutions();
  auto game = BuildGame(dir);
  return ShowAndExit(*game->hub, app);
}

int BareSample(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget w;
  w.resize(498, 266);
  return ShowAndExit(w, app);
}

double RunChild(const char* self, const std::vector<std::string>& args) {
  auto start = std::chrono::steady_clock::now();
  pid_t pid = ::fork();
  if (pid == 0) {
    std::vector<char*> argv{const_cast<char*>(self)};
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(self, argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::string(argv[1]) == "game") return GameSample(1, argv, argv[2]);
  if (argc >= 2 && std::string(argv[1]) == "bare") return BareSample(1, argv);

  int runs = argc >= 2 ? std::max(3, std::atoi(argv[1])) : 15;
  if (!::getenv("DISPLAY")) ::setenv("QT_QPA_PLATFORM", "offscreen", 0);

  // A game folder with the shipped assets and a roster file, so that start-up shows no message.
  QTemporaryDir folder;
  QDir assets(QStringLiteral(TORVO_GAME_DIR));
  QDirIterator it(assets.path(), QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QString from = it.next();
    QString to = folder.filePath(assets.relativeFilePath(from));
    QDir().mkpath(QFileInfo(to).path());
    QFile::copy(from, to);
  }
  torvo::GameState state;
  state.program_dir = folder.path().toStdString() + "/";
  torvo::InitGameState(state);
  QFile roster(folder.filePath("FDATA.DAT"));
  roster.open(QIODevice::WriteOnly);
  roster.write(QByteArray::fromStdString(torvo::RosterBytes(state)));
  roster.close();
  torvo::SetField(state.party_file_name, "RIVAL.PFD");  // an opponent, so the arena says nothing
  torvo::WritePartyFile(state);

  char self[4096];
  ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  self[n > 0 ? n : 0] = '\0';
  std::vector<double> game, bare;
  RunChild(self, {"bare"});  // warm the caches once
  for (int i = 0; i < runs; ++i) {
    bare.push_back(RunChild(self, {"bare"}));
    game.push_back(RunChild(self, {"game", state.program_dir}));
  }
  double g = Median(game), b = Median(bare);
  std::printf("start-up to first shown window, median of %d runs (%s)\n", runs,
              ::getenv("DISPLAY") ? "X display" : "offscreen");
  std::printf("  bare Qt Widgets window : %8.1f ms\n", b);
  std::printf("  Torvo! hub             : %8.1f ms\n", g);
  std::printf("  ratio hub / bare       : %8.2f\n", g / b);
  return 0;
}
