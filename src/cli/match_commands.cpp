// match: a whole arena match from the terminal, at full speed with automatic progress.
#include <iostream>
#include <memory>

#include "arena/match_series.h"
#include "arena/opponent_list.h"
#include "cli/cli_context.h"
#include "state/clock.h"
#include "state/roster_file.h"

namespace {

// The arena as a terminal: commentary to stdout as it comes, no waits, nothing else shown.
class TerminalMatchView : public torvo::MatchView {
 public:
  void AddLine(std::string_view line) override {
    lines_.emplace_back(line);
    std::cout << Utf8(line) << "\n";
  }
  int StepChoice() override { return 1; }  // "自動進行"
  void SetGauges(int, int, int, int) override {}
  void ProcessEvents() override {}
  void WaitSlice() override {}
  void SetMatchRunning(bool) override {}
  void ClearMemo() override { lines_.clear(); }
  std::vector<std::string> MemoLines() const override { return lines_; }
  void ShowVersus(const torvo::VersusPanel&) override {}
  void DrawPairingLine(int, int, bool) override {}
  void DrawLoserCross(int, int) override {}
  void PlayMusic(int) override {}
  void RefreshOpponents() override {}

 private:
  std::vector<std::string> lines_;
};

}  // namespace

torvo::GameState LoadMatchState(CliContext& ctx, const std::string& opponent) {
  ctx.RequireReadableFolder();
  torvo::GameState state = ctx.MakeState();
  torvo::InitGameState(state);
  torvo::LoadRoster(state);
  std::optional<std::string> name = torvo::Utf8ToSjis(opponent);
  torvo::SearchOpponents(state);
  int index = name ? torvo::FindOpponent(state, *name) : -1;
  if (index < 0)
    throw CliError{
        opponent + " is not a party file of the game folder that reads with a good checksum", 1};
  state.party_theme_found = 0;
  torvo::LoadOpponent(state, index);
  return state;
}

namespace {

void PlayMatch(CliContext& ctx, const std::string& opponent, std::optional<int> detail) {
  torvo::GameState state = LoadMatchState(ctx, opponent);
  torvo::SystemClock clock;
  state.start_seconds = torvo::UptimeSeconds(clock);
  state.arena_speed = 3;  // "大変速い"
  if (detail) state.arena_detail = *detail;
  TerminalMatchView view;
  torvo::MatchOutcome out = torvo::RunMatch(state, view, ctx.box, clock);
  std::cout.flush();
  if (!out.sheet_written) std::cerr << "torvo-cli: PT_NEWS.TXT could not be written\n";
}

}  // namespace

void AddMatchCommands(CLI::App& app, CliContext& ctx) {
  CLI::App* match = app.add_subcommand(
      "match", "Play a whole match against a party file of the game folder, as the arena does");
  auto opponent = std::make_shared<std::string>();
  auto detail = std::make_shared<std::optional<int>>();
  match->add_option("OPPONENT", *opponent, "Party file in the game folder")->required();
  match
      ->add_option("--detail", *detail,
                   "0 none, 1 all, 2 without cries and spell names "
                   "(default: the roster file's arena choice)")
      ->check(CLI::Range(0, 2));
  match->callback([&ctx, opponent, detail] { PlayMatch(ctx, *opponent, *detail); });
}
