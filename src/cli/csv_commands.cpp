// csv export, csv check, csv import: the roster as CSV, the import's validation without importing,
// and the import itself.
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>

#include "cli/cli_context.h"
#include "files/game_path.h"
#include "files/roster_csv.h"
#include "files/roster_file.h"

namespace {

// CheckCsv looks these up by the fault's field number less one, so the order must follow the
// columns of a record: field 12 is "attack_name 1" and field 16 is "magic_name 1".
constexpr const char* kFieldNames[19] = {"name",
                                         "at",
                                         "df",
                                         "hp",
                                         "in",
                                         "dx",
                                         "mp",
                                         "profile",
                                         "start_line",
                                         "win_line",
                                         "lose_line",
                                         "attack_name 1",
                                         "attack_name 2",
                                         "attack_name 3",
                                         "attack_name 4",
                                         "magic_name 1",
                                         "magic_name 2",
                                         "magic_name 3",
                                         "use_detail"};

// The folder is tested first, so an unreadable one ends in a clear error. LoadRoster's result is
// not looked at, so a failed load does not stop the command here.
torvo::GameState RosterState(CliContext& ctx) {
  ctx.RequireReadableFolder();
  torvo::GameState state = ctx.MakeState();
  torvo::InitGameState(state);
  torvo::LoadRoster(state);
  return state;
}

void ExportCsv(CliContext& ctx, const std::string& file) {
  torvo::GameState state = RosterState(ctx);
  std::string path = ctx.ResolveFile(file);
  // Records are added at the end of the file, so exporting twice to one file leaves 20 of them.
  if (torvo::ExportRosterCsv(state, path, ctx.box) != 0) throw CliError{"cannot write " + path};
  std::cout << "appended 10 records to " << path << "\n";
}

// The hub's import, then the roster file saved: a terminal has no registration screen on which to
// register the imported warriors afterwards.
void ImportCsv(CliContext& ctx, const std::string& file) {
  // The lock comes before the roster is loaded. Taken later, it would let the game save a roster
  // between this load and SaveRoster, which would then overwrite it.
  ctx.HoldFolderForWriting();
  torvo::GameState state = RosterState(ctx);
  std::string path = ctx.ResolveFile(file);
  if (torvo::RunCsvImport(state, path, ctx.box) != 0)
    throw CliError{"cannot import " + path + "; the roster file is unchanged"};
  // The import changes the state in memory, and only this call puts the warriors in the roster
  // file. That is why a failed import can report the file as unchanged.
  if (torvo::SaveRoster(state, ctx.box) != 0)
    throw CliError{"cannot write the roster file in " + state.program_dir};
  std::cout << "imported 10 warriors into " << state.program_dir << "FDATA.DAT\n";
}

void CheckCsv(CliContext& ctx, const std::string& file) {
  // The file is read into a state of its own that is dropped on return. Nothing is saved, so no
  // lock is taken.
  torvo::GameState copy = RosterState(ctx);
  std::string path = ctx.ResolveFile(file);
  const auto read = torvo::ReadCsvRosterFile(copy, path);
  // The result has two levels: an empty outer value means the file could not be read, while an
  // empty inner one means it was read and no fault was found.
  if (!read) throw CliError{"cannot read " + path};
  const std::optional<torvo::CsvFault>& fault = *read;
  // The field number counts from 1 and must lie in 1..19, because it indexes kFieldNames after
  // subtracting 1.
  if (fault)
    throw CliError{path + ": record " + std::to_string(fault->record) + ", field " +
                   std::to_string(fault->field) + " (" + kFieldNames[fault->field - 1] +
                   "): " + fault->reason};
  std::cout << path << ": 10 records, fit for import\n";
}

}  // namespace

void AddCsvCommands(CLI::App& app, CliContext& ctx) {
  CLI::App* csv = app.add_subcommand("csv", "Roster CSV files");
  // A bare "csv" is a usage error, as one of the three subcommands has to follow.
  csv->require_subcommand(1);
  auto export_file = std::make_shared<std::string>();
  CLI::App* exp =
      csv->add_subcommand("export", "Append the roster file's ten warriors to a CSV file");
  exp->add_option("FILE", *export_file, "CSV file (a bare name means the game folder)")->required();
  exp->callback([&ctx, export_file] { ExportCsv(ctx, *export_file); });

  auto check_file = std::make_shared<std::string>();
  CLI::App* check = csv->add_subcommand(
      "check", "Validate a CSV file as the import does, changing nothing; name the first fault");
  check->add_option("FILE", *check_file, "CSV file (a bare name means the game folder)")
      ->required();
  check->callback([&ctx, check_file] { CheckCsv(ctx, *check_file); });

  auto import_file = std::make_shared<std::string>();
  CLI::App* imp = csv->add_subcommand(
      "import", "Read ten warriors from a CSV file into the roster and save the roster file");
  imp->add_option("FILE", *import_file, "CSV file (a bare name means the game folder)")->required();
  imp->callback([&ctx, import_file] { ImportCsv(ctx, *import_file); });
}
