// What every torvo-cli command shares: the game folder, the seed and the terminal's box.
#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <span>
#include <string>

#include "arena/match_ports.h"
#include "certificate/sheet_reading.h"
#include "fair/fair_verdict.h"
#include "files/game_folder_lock.h"
#include "files/game_folders.h"
#include "registry/abilities.h"
#include "state/box.h"
#include "state/game_state.h"

namespace CLI {
class App;
}

// Messages of the core go to stderr as UTF-8; questions take the answer given on the command line.
class TerminalBox : public torvo::Box {
 public:
  void Show(std::string_view text, std::string_view caption, torvo::BoxIcon icon) override;
  bool Ask(std::string_view text, std::string_view caption) override;
  bool answer = false;
};

// The arena or the training ground as a terminal: commentary to stdout as it comes; no waits,
// nothing else shown.
class TerminalCommentary : public torvo::Commentary {
 public:
  void AddLine(std::string_view line) override;
};

struct CliContext {
  std::string dir = ".";
  bool game = false;  // --game: the folder the game itself uses instead of dir
  std::optional<std::uint32_t> seed;
  TerminalBox box;

  // A game state over Folders(), with reproducible fresh seeds under --seed.
  torvo::GameState MakeState() const;
  // The game folder (dir, or under --game the game's own) and, under --game, the shipped folder.
  torvo::GameFolders Folders() const;
  // Fails with a clear message when the game folder cannot be read.
  void RequireReadableFolder() const;
  // A bare name means a file in the game folder; a name with a folder part is a path.
  std::string ResolveFile(const std::string& arg) const;
  std::string FolderWithSlash() const;
  // Under --game, the game's folders as the game chooses them for this executable's folder.
  const torvo::GameFolders& GameFolders() const;
  // A command that writes the game folder holds it until the command ends; while the game (or
  // another such command) runs on the folder, it fails with a clear message and writes nothing.
  void HoldFolderForWriting();

 private:
  mutable std::optional<torvo::GameFolders> game_folders_;
  std::unique_ptr<torvo::GameFolderLock> lock_;
};

// A command failed in a way the user must hear of: message on stderr, exit code.
struct CliError {
  std::string message;
  int exit_code = 1;
};

// CP932 field text as UTF-8 for the terminal.
std::string Utf8(std::string_view sjis);
template <std::size_t N>
std::string Utf8(const torvo::TextField<N>& field) {
  return Utf8(torvo::FieldText(field));
}

// A rate as a percentage with one decimal: "62.8%".
std::string Percent(double rate);

// A sheet's reading as check and verify print it in JSON (check_commands.cpp).
nlohmann::json SheetReadingJson(const torvo::SheetReading& reading);

// A record's fairness as verify and records print it in JSON: {"fair", "reason", "side", "text"}
// (record_commands.cpp).
nlohmann::json FairJson(const torvo::FairVerdict& verdict);

// A warrior as the commands print it in JSON.
nlohmann::json WarriorJson(const torvo::WarriorSlot& slot);

// Warriors no registration could make as the commands print them in JSON: an array of
// {"position", "name", "reason"}, each with "side" when side is given (record_commands.cpp).
nlohmann::json IrregularJson(std::span<const torvo::IrregularWarrior> found,
                             const char* side = nullptr);

// Each group of commands registers itself on the application.
void AddRosterCommands(CLI::App& app, CliContext& ctx);
void AddPartyCommands(CLI::App& app, CliContext& ctx);
void AddCsvCommands(CLI::App& app, CliContext& ctx);
void AddMusicCommands(CLI::App& app, CliContext& ctx);
void AddMatchCommands(CLI::App& app, CliContext& ctx);
void AddCheckCommands(CLI::App& app, CliContext& ctx);
void AddAttachCommands(CLI::App& app, CliContext& ctx);
void AddSimulateCommands(CLI::App& app, CliContext& ctx);
void AddPracticeCommands(CLI::App& app, CliContext& ctx);
void AddStrategyCommands(CLI::App& app, CliContext& ctx);
void AddOddsCommands(CLI::App& app, CliContext& ctx);
void AddRecordCommands(CLI::App& app, CliContext& ctx);
void AddLeagueCommands(CLI::App& app, CliContext& ctx);
void AddReceiveCommands(CLI::App& app, CliContext& ctx);
void AddBenchCommands(CLI::App& app, CliContext& ctx);
void AddDesignCommands(CLI::App& app, CliContext& ctx);
void AddMailCommands(CLI::App& app, CliContext& ctx);
void AddFairCommands(CLI::App& app, CliContext& ctx);

// The file a RECORD argument names (record_commands.cpp): a name inside the records folder
// ("20261216-153005.TVR", "received/…") is that record when one is there; a bare name not found
// there is looked for among the received records, then in the game folder. Anything else is a
// path.
std::string RecordPath(const CliContext& ctx, const std::string& arg);

// The roster file's line-up against a listed party file of the game folder, loaded as the arena
// loads it (match_commands.cpp); a CliError when the file is not listed.
torvo::GameState LoadMatchState(CliContext& ctx, const std::string& opponent);
