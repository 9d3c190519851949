// records, replay, verify: the match history of the game folder, a recorded match played again,
// and a received sheet checked against the match its record replays to.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>

#include "arena/match_replay.h"
#include "cli/cli_context.h"
#include "records/match_record.h"

namespace {

// Exit code of a check that could not be made (a record or a sheet that cannot be read).
constexpr int kCannotCheck = 2;

// Each field is zero-padded and the largest unit comes first, so these texts sort in time order as
// long as the year has four digits.
std::string DateText(const torvo::CalendarTime& t) {
  char b[32];
  std::snprintf(b, sizeof b, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return b;
}

// A bare name is a record of the records folder when one is there, else a file of the game folder.
std::string RecordPath(const CliContext& ctx, const std::string& arg) {
  // An argument with a slash skips the records folder and goes straight to ResolveFile.
  if (arg.find('/') == std::string::npos) {
    const std::string folder = torvo::RecordsFolder(ctx.FolderWithSlash());
    std::error_code ec;
    // The error_code overload turns a failed file check into "not here" and falls through to
    // ResolveFile, where the plain overload would throw. Folder and name are joined as they are,
    // so the folder text has to end with a slash.
    if (!folder.empty() && std::filesystem::is_regular_file(folder + arg, ec)) return folder + arg;
  }
  return ctx.ResolveFile(arg);
}

// Returns the decoded record by value, or throws with the decoder's reason and exit code 2. Replay
// and verify can therefore use the result without a check of their own.
torvo::MatchRecord LoadRecord(const CliContext& ctx, const std::string& arg) {
  const torvo::DecodedRecord decoded = torvo::ReadRecordFile(RecordPath(ctx, arg));
  if (!decoded.record)
    throw CliError{arg + ": " + Utf8(torvo::RecordFaultText(decoded.fault)), kCannotCheck};
  return *decoded.record;
}

void ListRecordsCommand(CliContext& ctx, bool json) {
  ctx.RequireReadableFolder();
  const std::vector<torvo::RecordEntry> entries = torvo::ListRecords(ctx.FolderWithSlash());
  // Tallied from the entries just listed, so the totals and the list describe the same set of
  // records even if the folder changes meanwhile.
  const std::vector<torvo::OpponentTally> tallies = torvo::TallyByOpponent(entries);
  // With no records the JSON form still prints one object holding two empty arrays; the "no match
  // records" line belongs to the text form.
  if (json) {
    nlohmann::json list = nlohmann::json::array(), per = nlohmann::json::array();
    for (const torvo::RecordEntry& e : entries) {
      const torvo::MatchSummary& s = e.summary;
      list.push_back({{"file", e.file_name},
                      {"date", DateText(s.when)},
                      {"own_party", Utf8(s.own_party_name)},
                      {"opponent_party", Utf8(s.opponent_party_name)},
                      {"winner", s.winner == 0 ? "own" : "opponent"},
                      {"bouts", s.bouts},
                      {"own_beaten", s.own_beaten},
                      {"opponent_beaten", s.opponent_beaten},
                      {"hp_total", s.hp_total},
                      {"detail", s.detail},
                      {"has_sheet", s.has_sheet}});
    }
    for (const torvo::OpponentTally& t : tallies)
      per.push_back({{"opponent_party", Utf8(t.opponent_party_name)},
                     {"matches", t.matches},
                     {"wins", t.wins},
                     {"losses", t.losses}});
    std::cout << nlohmann::json{{"records", list}, {"opponents", per}}.dump(2) << "\n";
    return;
  }
  for (const torvo::RecordEntry& e : entries) {
    const torvo::MatchSummary& s = e.summary;
    std::cout << DateText(s.when) << "  " << Utf8(s.own_party_name) << " vs "
              << Utf8(s.opponent_party_name) << "  " << (s.winner == 0 ? "won" : "lost") << "  "
              << s.bouts << " bouts  " << e.file_name << "\n";
  }
  for (const torvo::OpponentTally& t : tallies)
    std::cout << "vs " << Utf8(t.opponent_party_name) << ": " << t.matches << " matches, "
              << t.wins << " won, " << t.losses << " lost\n";
  if (entries.empty()) std::cout << "no match records\n";
}

// Plays the record through ReplayMatch and prints one of two kinds of output: live commentary
// while the match runs, or the finished log or sheet afterwards. With both flags set the log comes
// first and the sheet follows with nothing between them.
void ReplayCommand(CliContext& ctx, const std::string& arg, std::optional<int> detail, bool log,
                   bool sheet) {
  const torvo::MatchRecord record = LoadRecord(ctx, arg);
  TerminalCommentary commentary;
  torvo::MatchPorts ports;
  // The commentary port is connected only when no bytes were asked for; otherwise the commentary
  // would mix into the log or sheet on stdout. The port keeps a pointer, so the commentary object
  // has to outlive the ReplayMatch call.
  if (!log && !sheet) ports.commentary = &commentary;
  // Minus one stands for "no --detail given" and leaves the record's own setting in force; 0
  // cannot serve for that, since it is a valid choice.
  const torvo::ReplayResult replay = torvo::ReplayMatch(record, ports, detail.value_or(-1));
  if (log) std::cout << replay.log;
  if (sheet) std::cout << replay.sheet;
  std::cout.flush();
  // The output is already printed and flushed at this point, so an unfaithful replay can still be
  // read although the command ends with exit code 1.
  if (!replay.faithful)
    throw CliError{arg + ": the record does not play to the result it names", 1};
}

// Returns the file's bytes unchanged, since the comparison is meant to be exact. A file that
// cannot be opened ends the command with exit code 2, not with the 1 of a sheet that differs.
std::string ReadSheet(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) throw CliError{path + ": cannot be read", kCannotCheck};
  // A sheet is far smaller; what lies beyond this cannot be part of one.
  std::string bytes(torvo::kMaxRecordSheetBytes + 1, '\0');
  // The buffer holds one byte more than the largest sheet, so an oversized file stays too long to
  // pass as a sheet instead of being cut to a fitting length. The resize then drops the unread
  // rest: a file of 10 bytes leaves a string of 10.
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
  std::fclose(f);
  return bytes;
}

// Exit code 0 means the same sheet, 1 a sheet that differs or a record that does not replay to its
// own result, and 2 a sheet or record that cannot be read. The sheet is read first, so its error
// is the one shown when both are unreadable.
void VerifyCommand(CliContext& ctx, const std::string& sheet_arg, const std::string& record_arg) {
  const std::string sheet = ReadSheet(ctx.ResolveFile(sheet_arg));
  const torvo::MatchRecord record = LoadRecord(ctx, record_arg);
  const torvo::SheetDifference d = torvo::VerifySheet(sheet, record);
  if (d.same) {
    std::cout << "the sheet is exactly what the recorded match produces\n";
    return;
  }
  if (d.line == 0) {
    std::cout << "the record does not play to the result it names: it proves nothing\n";
  } else {
    std::cout << "the sheet differs from the recorded match at line " << d.line << "\n"
              << "  match: " << Utf8(d.expected) << "\n"
              << "  sheet: " << Utf8(d.found) << "\n";
  }
  std::cout.flush();
  throw CliError{sheet_arg + ": not the sheet of the recorded match", 1};
}

}  // namespace

// CLI11 keeps references to the option variables and fills them when the command line is parsed,
// after this function has returned. They therefore live in shared pointers that the callbacks
// copy, while ctx is captured by reference and has to outlive the app.
void AddRecordCommands(CLI::App& app, CliContext& ctx) {
  CLI::App* records =
      app.add_subcommand("records", "The match records of the game folder, newest first");
  auto json = std::make_shared<bool>(false);
  records->add_flag("--json", *json, "Machine-readable output");
  records->callback([&ctx, json] { ListRecordsCommand(ctx, *json); });

  CLI::App* replay = app.add_subcommand(
      "replay", "Play a recorded match again and print its commentary; writes no file");
  auto record = std::make_shared<std::string>();
  // Stays empty unless --detail is given, which keeps an absent option apart from an explicit 0.
  auto detail = std::make_shared<std::optional<int>>();
  auto log = std::make_shared<bool>(false);
  auto sheet = std::make_shared<bool>(false);
  replay->add_option("RECORD", *record, "Record in records/, or a path")->required();
  replay->add_option("--detail", *detail, "0 none, 1 all, 2 without cries and spell names "
                                          "(default: the record's)")
      ->check(CLI::Range(0, 2));
  replay->add_flag("--log", *log, "Print the commentary log's bytes (CP932, CR LF) instead");
  replay->add_flag("--sheet", *sheet, "Print the sealed sheet's bytes (CP932, CR LF) instead");
  replay->callback([&ctx, record, detail, log, sheet] {
    ReplayCommand(ctx, *record, *detail, *log, *sheet);
  });

  CLI::App* verify = app.add_subcommand(
      "verify", "Whether a sheet is exactly what the match of a record produces (exit 0), or "
                "the first line where it differs (exit 1)");
  auto sheet_file = std::make_shared<std::string>();
  auto record_file = std::make_shared<std::string>();
  verify->add_option("SHEET", *sheet_file, "Sheet in the game folder, or a path")->required();
  verify->add_option("RECORD", *record_file, "Record in records/, or a path")->required();
  verify->callback([&ctx, sheet_file, record_file] {
    VerifyCommand(ctx, *sheet_file, *record_file);
  });
}
