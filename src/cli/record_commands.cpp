// records, replay, verify: the match history of the game folder, a recorded match played again,
// and a received sheet checked against the match its record replays to.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>

#include "arena/match_replay.h"
#include "arena/record_history.h"
#include "cli/cli_context.h"
#include "fair/fair_book.h"
#include "files/game_path.h"
#include "records/match_record.h"
#include "records/record_folder.h"

namespace {

// Exit code of a check that could not be made (a record or a sheet that cannot be read).
constexpr int kCannotCheck = 2;

// The fields are padded with zeros, as in "2024-03-05 07:08:09", so dates line up and sort as
// text. That takes 19 characters, and snprintf would cut a longer result to the buffer.
std::string DateText(const torvo::CalendarTime& t) {
  char b[32];
  std::snprintf(b, sizeof b, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return b;
}

}  // namespace

// Looks in the records folder first, then in the folder of received records, and last leaves the
// argument to ResolveFile. An own record thus wins over a received one of the same name.
std::string RecordPath(const CliContext& ctx, const std::string& arg) {
  const std::string folder = torvo::RecordsFolder(ctx.FolderWithSlash());
  std::error_code ec;
  // An absolute path, or one with ".." anywhere in it, skips both record folders and goes straight
  // to ResolveFile.
  if (!folder.empty() && !arg.empty() && arg.front() != '/' &&
      arg.find("..") == std::string::npos) {
    // The overload with an error code returns false for a missing or unreachable file instead of
    // throwing, so the search simply goes on.
    if (std::filesystem::is_regular_file(folder + arg, ec)) return folder + arg;
    const std::string received = torvo::ReceivedRecordsFolder(ctx.FolderWithSlash());
    // Just a bare name is tried among the received records. A name with a slash was already tried
    // below the records folder.
    if (arg.find('/') == std::string::npos && std::filesystem::is_regular_file(received + arg, ec))
      return received + arg;
  }
  return ctx.ResolveFile(arg);
}

namespace {

// Turns a decoding fault into a CliError with exit code 2, so callers can rely on having a
// complete record.
torvo::MatchRecord LoadRecord(const CliContext& ctx, const std::string& arg) {
  const torvo::DecodedRecord decoded = torvo::ReadRecordFile(RecordPath(ctx, arg));
  if (!decoded.record)
    throw CliError{arg + ": " + Utf8(torvo::RecordFaultText(decoded.fault)), kCannotCheck};
  return *decoded.record;
}

const char* FairSideName(torvo::FairSide side) {
  switch (side) {
    case torvo::FairSide::kChallenger:
      return "challenger";
    case torvo::FairSide::kPledger:
      return "pledger";
    case torvo::FairSide::kNone:
      break;
  }
  return "none";
}

// What a line of the terminal says of a record's fairness, "" for a match without a proof.
std::string FairMark(const torvo::FairVerdict& v) {
  // A match that carries no proof gets no mark at all, because it made no claim to fairness. Other
  // verdicts, good or bad, are shown in brackets.
  if (v.fault == torvo::FairFault::kNoProof) return {};
  return "  [" + Utf8(torvo::FairVerdictText(v)) + "]";
}

// Joins both sides into one flat list, the own warriors first. The "side" value tells them apart,
// since positions can repeat between the two parties.
nlohmann::json RecordIrregularJson(const torvo::RecordStanding& standing) {
  nlohmann::json list = IrregularJson(standing.own_irregular, "own");
  for (nlohmann::json& w : IrregularJson(standing.opponent_irregular, "opponent"))
    list.push_back(std::move(w));
  return list;
}

void ListRecordsCommand(CliContext& ctx, bool json) {
  ctx.RequireReadableFolder();
  torvo::RecordHistory history(ctx.FolderWithSlash());
  // Has to run before entries, unanswered and the other queries, which report what it found.
  history.Refresh();
  const std::vector<torvo::RecordEntry>& entries = history.entries();
  const std::vector<torvo::OpponentTally> tallies = torvo::TallyByOpponent(entries);
  if (json) {
    nlohmann::json list = nlohmann::json::array(), per = nlohmann::json::array();
    for (const torvo::RecordEntry& e : entries) {
      const torvo::MatchSummary& s = e.summary;
      const torvo::RecordStanding& st = e.standing;
      // "readable", "sheet_genuine" and "replays" are separate findings about the record.
      // "counted" also asks for an own record, so a received one is false here even when its
      // standing is sound.
      list.push_back(
          {{"file", e.file_name},
           {"origin", e.origin == torvo::RecordOrigin::kOwn ? "own" : "received"},
           {"date", DateText(s.when)},
           {"own_party", Utf8(s.own_party_name)},
           {"opponent_party", Utf8(s.opponent_party_name)},
           {"winner", s.winner == 0 ? "own" : "opponent"},
           {"winning_party", Utf8(s.winner == 0 ? s.own_party_name : s.opponent_party_name)},
           {"bouts", s.bouts},
           {"own_beaten", s.own_beaten},
           {"opponent_beaten", s.opponent_beaten},
           {"hp_total", s.hp_total},
           {"detail", s.detail},
           {"has_sheet", s.has_sheet},
           {"readable", st.fault == torvo::RecordFault::kNone},
           {"sheet_genuine", st.sheet_genuine},
           {"replays", st.replays},
           {"counted", e.origin == torvo::RecordOrigin::kOwn && st.Counts()},
           {"irregular", RecordIrregularJson(st)},
           {"fair", FairJson(e.fair)}});
    }
    for (const torvo::OpponentTally& t : tallies)
      per.push_back({{"opponent_party", Utf8(t.opponent_party_name)},
                     {"matches", t.matches},
                     {"wins", t.wins},
                     {"losses", t.losses}});
    // Opponents with challenges that have no result yet are kept apart from the tallies, which
    // come from the match records.
    nlohmann::json unanswered = nlohmann::json::array();
    for (const torvo::UnansweredChallenges& u : history.unanswered())
      unanswered.push_back({{"opponent_party", Utf8(u.opponent)}, {"challenges", u.count}});
    std::cout << nlohmann::json{{"records", list},
                                {"opponents", per},
                                {"unreadable", history.unreadable()},
                                {"unanswered_challenges", unanswered},
                                {"fair_book_damaged", history.book_damaged()}}
                     .dump(2)
              << "\n";
    return;
  }
  // The own matches, then the received ones apart, then the tally of the own.
  for (torvo::RecordOrigin origin : {torvo::RecordOrigin::kOwn, torvo::RecordOrigin::kReceived}) {
    // The heading is printed with the first received record, so it does not appear when there are
    // none. Going through the list once per origin keeps the order of entries within each group.
    bool heading = false;
    for (const torvo::RecordEntry& e : entries) {
      if (e.origin != origin) continue;
      if (origin == torvo::RecordOrigin::kReceived && !heading) {
        std::cout << "received from other players (counted for nobody):\n";
        heading = true;
      }
      const torvo::MatchSummary& s = e.summary;
      const torvo::RecordStanding& st = e.standing;
      std::cout << DateText(s.when) << "  " << Utf8(s.own_party_name) << " vs "
                << Utf8(s.opponent_party_name) << "  ";
      // For an own match the result is seen from this player's side. In a received record that
      // would mislead, so the winning party is named instead.
      if (origin == torvo::RecordOrigin::kOwn)
        std::cout << (s.winner == 0 ? "won" : "lost");
      else
        std::cout << "won by " << Utf8(s.winner == 0 ? s.own_party_name : s.opponent_party_name);
      std::cout << "  " << s.bouts << " bouts  " << e.file_name;
      // A failed replay is given as the reason first. The sheet is blamed just for a record that
      // does replay.
      if (!st.Counts())
        std::cout << "  [not counted: " << (st.replays ? "sheet not genuine" : "does not replay")
                  << "]";
      // Being irregular is shown separately from not being counted, so a line can carry both
      // marks.
      if (st.Irregular()) std::cout << "  [" << Utf8(torvo::IrregularPartyText()) << "]";
      std::cout << FairMark(e.fair) << "\n";
    }
  }
  for (const torvo::OpponentTally& t : tallies)
    std::cout << "vs " << Utf8(t.opponent_party_name) << ": " << t.matches << " matches, " << t.wins
              << " won, " << t.losses << " lost\n";
  for (const torvo::UnansweredChallenges& u : history.unanswered())
    std::cout << "challenges to " << Utf8(u.opponent) << " without a result: " << u.count << "\n";
  if (history.book_damaged()) std::cout << Utf8(torvo::DamagedBookText()) << "\n";
  // Damaged files are reported even when other records were read. "no match records" appears just
  // when there are neither entries nor damaged files.
  if (!history.unreadable().empty())
    std::cout << history.unreadable().size() << " damaged record files: "
              << (entries.empty() ? "none of the records reads" : "the others read") << "\n";
  else if (entries.empty())
    std::cout << "no match records\n";
}

void ReplayCommand(CliContext& ctx, const std::string& arg, std::optional<int> detail, bool log,
                   bool sheet) {
  const torvo::MatchRecord record = LoadRecord(ctx, arg);
  TerminalCommentary commentary;
  torvo::MatchPorts ports;
  // The commentary port is connected just when neither --log nor --sheet is given. Otherwise the
  // live text would mix with the bytes that those options are meant to print alone.
  if (!log && !sheet) ports.commentary = &commentary;
  // -1 stands for no choice of detail, which leaves the level to the record. It lies outside the
  // 0..2 that the option accepts, so it cannot clash with a typed value.
  const torvo::ReplayResult replay = torvo::ReplayMatch(record, ports, detail.value_or(-1));
  // With both options the log comes first and the sheet follows it directly.
  if (log) std::cout << replay.log;
  if (sheet) std::cout << replay.sheet;
  std::cout.flush();
  // Checked after the output is flushed, so the replayed text is complete even when the command
  // ends with exit code 1.
  if (!replay.faithful)
    throw CliError{arg + ": the record does not play to the result it names", 1};
}

std::string ReadSheet(const std::string& path) {
  // A sheet is far smaller; what lies beyond this cannot be part of one.
  std::optional<torvo::FileBytes> read =
      torvo::ReadRegularFile(path, torvo::kMaxSheetFileBytes + 1);
  // An unreadable sheet ends with exit code 2, which keeps "could not be checked" apart from
  // "checked and different", which is 1.
  if (!read) throw CliError{path + ": cannot be read", kCannotCheck};
  return std::move(read->bytes);
}

// The most of a mail's text that --proof reads.
constexpr std::size_t kMaxProofTextBytes = 1024 * 1024;

// Exit code of a sheet that is the recorded match's, of a match with warriors no registration
// could make.
constexpr int kVerifiedIrregular = 3;

// The fairness of a record's match against the game folder's book; with proof_text, the proof as
// a mail's text carries it takes the place of the record's own (its party file and next pledge
// stay the record's).
torvo::FairVerdict VerifyFairness(const CliContext& ctx, torvo::RecordStanding standing,
                                  const std::optional<std::string>& proof_text) {
  // The standing is taken by value, so putting the mailed proof into it leaves the caller's
  // standing, and the list of irregular warriors reported from it, unchanged.
  if (proof_text) {
    const torvo::ProofReading reading = torvo::ReadProofBlock(*proof_text);
    // A text without a readable proof block ends the command with exit code 2. It does not fall
    // back to the record's own proof, since the user asked for the mailed one to be checked.
    if (!reading.proof)
      throw CliError{"the proof's text: " + Utf8(torvo::BlockFaultText(reading.fault)),
                     kCannotCheck};
    // A record without fair evidence has no place for the mailed proof, so it is then judged as it
    // stands.
    if (standing.fair_evidence) {
      torvo::FairProof& p = standing.fair_evidence->proof;
      torvo::FairProof mailed = *reading.proof;
      // Both fields are copied out of the record's proof before the assignment below overwrites
      // it. In the other order they would be lost.
      mailed.pledger_file = p.pledger_file;
      mailed.next = p.next;
      p = mailed;
    }
  }
  torvo::FairBook book;
  // Just a damaged book stops the check. Any other result of the read goes on to the judgement
  // with the book as it was filled.
  if (torvo::ReadFairBook(ctx.FolderWithSlash(), book) == torvo::BookRead::kDamaged)
    throw CliError{Utf8(torvo::DamagedBookText()), kCannotCheck};
  return torvo::JudgeStanding(standing, book);
}

void VerifyCommand(CliContext& ctx, const std::string& sheet_arg, const std::string& record_arg,
                   bool json, const std::string& proof_arg) {
  // The inputs are read in the order sheet, record, proof, and the first that cannot be read ends
  // the command. Nothing is printed before all of them have been read and judged.
  const std::string sheet = ReadSheet(ctx.ResolveFile(sheet_arg));
  const torvo::MatchRecord record = LoadRecord(ctx, record_arg);
  std::optional<std::string> proof_text;
  if (!proof_arg.empty()) {
    std::optional<torvo::FileBytes> read =
        torvo::ReadRegularFile(ctx.ResolveFile(proof_arg), kMaxProofTextBytes);
    if (!read) throw CliError{proof_arg + ": cannot be read", kCannotCheck};
    proof_text = std::move(read->bytes);
  }
  torvo::ReplayResult replay;
  // Plays the record once and fills replay through the pointer. VerifySheet then compares the
  // sheet with that same replay, so this call must come first.
  const torvo::RecordStanding standing =
      torvo::AssessRecord({record, torvo::RecordFault::kNone}, &replay);
  const torvo::FairVerdict fair = VerifyFairness(ctx, standing, proof_text);
  const torvo::SheetVerification v = torvo::VerifySheet(sheet, replay);
  const std::string irregular = torvo::IrregularLine(standing, record.summary);
  // The report puts a caret under the first differing byte. The "match" and "sheet" labels are
  // nine columns wide and so is the blank run before the caret, so a byte_column of 4 points at
  // the fifth byte.
  const torvo::SheetDifference& d = v.difference;
  // The order matters: a record that does not replay gives nothing to compare with, so it outranks
  // a difference, and irregular warriors matter just for a sheet that agrees. The exit code at the
  // end is chosen from this string.
  std::string verdict = !v.replays          ? "does-not-replay"
                        : !d.same           ? "differs"
                        : irregular.empty() ? "verified"
                                            : "verified-irregular";
  if (json) {
    nlohmann::json out{{"verdict", verdict},
                       {"sheet", SheetReadingJson(v.reading)},
                       {"replays", v.replays},
                       {"irregular", RecordIrregularJson(standing)},
                       {"fair", FairJson(fair)}};
    // Left out when the record does not replay, because there is then no match for the sheet to
    // differ from.
    if (v.replays && !d.same)
      out["difference"] = {{"line", d.line},
                           {"column", d.column},
                           {"match", Utf8(d.expected)},
                           {"sheet", Utf8(d.found)}};
    std::cout << out.dump(2) << "\n";
  } else {
    const std::string reason = torvo::SheetReasonLine(v.reading);
    if (v.verified()) {
      std::cout << "the sheet is exactly what the recorded match produces";
      // A non-empty undone list means the sheet agreed after changes made by mail had been
      // reversed. The line below says which reading was used.
      std::cout << (v.reading.undone.empty() ? "\n" : ", once what the mail changed is undone\n");
      if (!v.reading.undone.empty()) std::cout << "  " << Utf8(reason) << "\n";
      if (!irregular.empty()) std::cout << "but " << Utf8(irregular) << "\n";
    } else if (!v.replays) {
      // No difference is shown here, as a record that fails its own replay is no evidence about
      // the sheet either way.
      std::cout << "the record does not play to the result it names: it proves nothing\n";
    } else {
      // Where the lines part: both are CP932, whose bytes are the columns a terminal shows.
      std::cout << "the sheet differs from the recorded match at line " << d.line << ", character "
                << d.column << "\n"
                << "  match: " << Utf8(d.expected) << "\n"
                << "  sheet: " << Utf8(d.found) << "\n"
                << "         " << std::string(d.byte_column, ' ') << "^\n";
      // Tells how the sheet was read when there is something to say, which may help to explain the
      // difference.
      if (!reason.empty()) std::cout << "  " << Utf8(reason) << "\n";
    }
  }
  // Fairness is reported beside the verdict and does not alter it or the exit code: a sheet can be
  // verified although its seeds are not proven fair. The JSON output carries the same finding
  // under "fair".
  if (!json)
    std::cout << (fair.fair() ? "the seeds are proven fair: neither player chose them\n"
                              : "the seeds are not proven fair: " +
                                    Utf8(torvo::FairVerdictText(fair)) + "\n");
  std::cout.flush();
  // The exit codes are 0 for verified, 3 for verified with irregular warriors and 1 for the rest.
  // Code 2 was raised earlier for input that could not be read. The report is already flushed, so
  // the error follows it.
  if (verdict == "verified") return;
  if (verdict == "verified-irregular")
    throw CliError{sheet_arg + ": the recorded match's, but with warriors no registration makes",
                   kVerifiedIrregular};
  throw CliError{sheet_arg + ": not the sheet of the recorded match", 1};
}

}  // namespace

// Gives the fault both as a code for programs and as text for people. It sits outside the unnamed
// namespace, like IrregularJson, because a header declares it, which is also why functions above
// can call it.
nlohmann::json FairJson(const torvo::FairVerdict& v) {
  return {{"fair", v.fair()},
          {"reason", torvo::FairFaultCode(v.fault)},
          {"side", FairSideName(v.side)},
          {"text", Utf8(torvo::FairVerdictText(v))}};
}

// side may be null, and the entries then have no "side" key. This suits a caller whose list covers
// a single party.
nlohmann::json IrregularJson(std::span<const torvo::IrregularWarrior> found, const char* side) {
  nlohmann::json list = nlohmann::json::array();
  for (const torvo::IrregularWarrior& w : found) {
    nlohmann::json entry{{"position", w.position},
                         {"name", Utf8(w.name)},
                         {"reason", Utf8(torvo::IrregularityText(w.what))}};
    if (side) entry["side"] = side;
    list.push_back(std::move(entry));
  }
  return list;
}

void AddRecordCommands(CLI::App& app, CliContext& ctx) {
  CLI::App* records =
      app.add_subcommand("records",
                         "The match records of the game folder, newest first: the own matches, "
                         "the received ones apart, and the wins and losses of the own matches "
                         "against each opponent");
  // Each option value below is a shared_ptr captured by its callback, because the callbacks run
  // after this function and its local variables are gone.
  auto json = std::make_shared<bool>(false);
  records->add_flag("--json", *json, "Machine-readable output");
  records->callback([&ctx, json] { ListRecordsCommand(ctx, *json); });

  CLI::App* replay = app.add_subcommand(
      "replay", "Play a recorded match again and print its commentary; writes no file");
  auto record = std::make_shared<std::string>();
  // The optional stays empty unless --detail is given, so an explicit 0, meaning no detail,
  // differs from leaving the choice to the record.
  auto detail = std::make_shared<std::optional<int>>();
  auto log = std::make_shared<bool>(false);
  auto sheet = std::make_shared<bool>(false);
  replay->add_option("RECORD", *record, "Record in records/, or a path")->required();
  replay
      ->add_option("--detail", *detail,
                   "0 none, 1 all, 2 without cries and spell names "
                   "(default: the record's)")
      ->check(CLI::Range(0, 2));
  replay->add_flag("--log", *log, "Print the commentary log's bytes (CP932, CR LF) instead");
  replay->add_flag("--sheet", *sheet, "Print the sealed sheet's bytes (CP932, CR LF) instead");
  replay->callback(
      [&ctx, record, detail, log, sheet] { ReplayCommand(ctx, *record, *detail, *log, *sheet); });

  CLI::App* verify = app.add_subcommand(
      "verify",
      "Whether a sheet, read as check reads it (what mail changed undone), is exactly what the "
      "match of a record produces (exit 0; 3 when the match holds warriors no registration "
      "makes), or the first line and character where it differs (exit 1); exit 2 when the "
      "record or sheet cannot be read. It also says whether the seeds are proven fair (a fair "
      "match's proof checked against this game folder's FAIR.DAT), with the reason when not");
  auto sheet_file = std::make_shared<std::string>();
  auto record_file = std::make_shared<std::string>();
  verify->add_option("SHEET", *sheet_file, "Sheet in the game folder, or a path")->required();
  verify->add_option("RECORD", *record_file, "Record in records/, or a path")->required();
  auto verify_json = std::make_shared<bool>(false);
  verify->add_flag("--json", *verify_json, "Machine-readable output");
  // Stays an empty string without --proof, which VerifyCommand takes as the sign to judge the
  // record's own proof.
  auto proof_file = std::make_shared<std::string>();
  verify->add_option("--proof", *proof_file,
                     "A text holding the proof of a fair match as the mail carried it (a saved "
                     "mail): checked in place of the record's own proof");
  verify->callback([&ctx, sheet_file, record_file, verify_json, proof_file] {
    VerifyCommand(ctx, *sheet_file, *record_file, *verify_json, *proof_file);
  });
}
