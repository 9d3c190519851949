// A whole fast-forwarded match on the real arena screen (the match series on the arena's view, as
// "試合開始" runs it), against its toolkit floor: the same lines appended to a bare QPlainTextEdit
// of the memo's size, with events processed at the same points, measured in the same run.
//
//   arena_bench [matches] [FOLDER]
//
// With FOLDER, the matches use a copy of that folder's roster file and party files instead of the
// bench's own two parties (the arena takes the first opponent it lists).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <variant>

#include "arena/arena_screen.h"
#include "arena/arena_view_qt.h"
#include "arena/match_series.h"
#include "files/party_file.h"
#include "files/roster_file.h"
#include "ui/fonts_qt.h"
#include "ui/qt_box.h"
#include "ui/text_qt.h"

namespace {

// What the screen did, in order: a line appended or events processed.
using Step = std::variant<std::string, std::monostate>;

// The arena's view as the commentary and pacing of the match, noting each step.
class TracingView : public torvo::Commentary, public torvo::Pacing {
 public:
  explicit TracingView(ArenaView& view) : view_(view) {}
  void Clear() override { view_.Clear(); }
  void AddLine(std::string_view line) override {
    trace.emplace_back(std::string(line));
    ++lines;
    view_.AddLine(line);
  }
  int StepChoice() override { return view_.StepChoice(); }
  void ProcessEvents() override {
    trace.emplace_back(std::monostate{});
    view_.ProcessEvents();
  }
  void WaitSlice() override { view_.WaitSlice(); }
  std::vector<Step> trace;
  std::size_t lines = 0;

 private:
  ArenaView& view_;
};

class NoMusic : public torvo::MusicSwitch {
 public:
  void PlayMusic(int) override {}
};

void Prepare(const std::string& dir) {
  torvo::GameState s;
  s.program_dir = dir;
  s.seeds = torvo::SeedSource(3);
  torvo::InitGameState(s);
  for (int i = 0; i < 5; ++i) s.slots[i].ability = torvo::AbilitySet{30, 40, 60, 30, 20, 20, 0};
  torvo::SetField(s.party_file_name, "RIVAL.PFD");
  torvo::WritePartyFile(s);
  for (int i = 0; i < 5; ++i) s.slots[i].ability = torvo::AbilitySet{40, 30, 40, 30, 30, 30, 0};
  s.arena_speed = 3;
  QFile f(QString::fromStdString(dir + "FDATA.DAT"));
  f.open(QIODevice::WriteOnly);
  f.write(QByteArray::fromStdString(torvo::RosterBytes(s)));
}

}  // namespace

int main(int argc, char** argv) {
  if (!::getenv("DISPLAY")) ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  LoadFontAliases(std::string(TORVO_GAME_DIR) + "/");
  QApplication app(argc, argv);
  InstallFontSubstitutions();
  int matches = argc >= 2 ? std::max(1, std::atoi(argv[1])) : 5;
  QTemporaryDir folder;
  std::string dir = folder.path().toStdString() + "/";
  if (argc >= 3) {
    QDir from(QString::fromLocal8Bit(argv[2]));
    for (const QString& name :
         from.entryList({QStringLiteral("FDATA.DAT"), QStringLiteral("*.PFD")}, QDir::Files))
      QFile::copy(from.filePath(name), QString::fromStdString(dir) + name);
  } else {
    Prepare(dir);
  }

  double arena_ms = 0, floor_ms = 0;
  std::size_t lines = 0, event_points = 0;
  for (int m = 0; m < matches; ++m) {
    torvo::GameState state;
    state.program_dir = dir;
    state.seeds = torvo::SeedSource(100 + m);
    torvo::InitGameState(state);
    torvo::LoadRoster(state);
    torvo::SilentBox box;
    torvo::SystemClock clock;
    NoMusic music;
    TFormFigt arena(state, box, clock, music);
    arena.show();
    app.processEvents();
    TracingView traced(arena.view());
    auto* ff = arena.findChild<QPushButton*>("Button_ff");
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (ff->isEnabled() && traced.lines > 0) {
        ff->click();
        poll.stop();
      }
    });
    poll.start(0);
    torvo::MatchPorts ports;
    ports.commentary = &traced;
    ports.pacing = &traced;
    ports.board = &arena.view();
    ports.music = &music;
    ports.box = &box;
    QElapsedTimer t;
    t.start();
    torvo::RunMatch(state, ports, clock);
    arena_ms += t.nsecsElapsed() / 1e6;

    // The floor: a bare memo of the same size, the same lines, events at the same points.
    QPlainTextEdit memo;
    memo.setReadOnly(true);
    memo.resize(452, 166);
    QFont font(QStringLiteral(u"ＭＳ ゴシック"));
    font.setPixelSize(16);
    memo.setFont(font);
    memo.show();
    app.processEvents();
    t.restart();
    for (const Step& step : traced.trace) {
      if (const auto* line = std::get_if<std::string>(&step)) {
        memo.appendPlainText(FromSjis(*line));
        memo.verticalScrollBar()->setValue(memo.verticalScrollBar()->maximum());
        ++lines;
      } else {
        app.processEvents();
        ++event_points;
      }
    }
    floor_ms += t.nsecsElapsed() / 1e6;
  }
  std::printf("fast-forwarded match on the arena screen, %d matches (%s)\n", matches,
              ::getenv("DISPLAY") ? "X display" : "offscreen");
  std::printf("  lines %zu, event points %zu\n", lines, event_points);
  std::printf("  arena screen : %8.1f ms per match, %.3f ms per line\n", arena_ms / matches,
              arena_ms / lines);
  std::printf("  bare memo    : %8.1f ms per match, %.3f ms per line\n", floor_ms / matches,
              floor_ms / lines);
  std::printf("  ratio arena / floor : %.2f\n", arena_ms / floor_ms);
  return 0;
}
