// mail party, mail record: the own party file, or a match record with its sheet, handed to the
// player's mail program as the party screen's and the records screen's "メールで送る" hand them.
#include <spawn.h>
#include <sys/wait.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <memory>

#include "certificate/sheet_reading.h"
#include "cli/cli_context.h"
#include "files/roster_file.h"
#include "party/party_mail.h"
#include "records/match_record.h"
#include "records/record_folder.h"
#include "records/record_mail.h"
#include "state/mail.h"

// Hands a prepared mail to the desktop's mail program and reports whether it took it. Each command
// loads its source, the own party or a match record, lets a torvo function build a Mailing, and
// passes that to HandToMailProgram, which starts the program with this process's environment and
// waits. A Mailing without a mail carries a refusal, which becomes the error. When the program
// fails, the error names the attachments so the player can send them by hand.
extern char** environ;

namespace {

// Runs xdg-email and waits for it: a terminal may wait for a mail program that keeps it.
void HandToMailProgram(const torvo::Mailing& mailing) {
  if (!mailing.mail) throw CliError{Utf8(mailing.refusal)};
  const std::vector<std::string> arguments = torvo::MailProgramArguments(*mailing.mail);
  // argv holds pointers into arguments, so that vector must stay alive and unchanged until the
  // spawn. The casts are needed for the char* array that posix_spawnp takes; it does not write to
  // the strings. The list must end in a null pointer.
  std::vector<char*> argv{const_cast<char*>(torvo::kMailProgram)};
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::string files;
  // The value after each "--attach" is a file: "--attach", "A.PFD" adds a line with A.PFD. Writing
  // the bound as i + 1 keeps arguments[i + 1] in range and copes with an empty list, where size()
  // - 1 would wrap around.
  for (std::size_t i = 0; i + 1 < arguments.size(); ++i)
    if (arguments[i] == "--attach") files += "\n  " + arguments[i + 1];

  pid_t pid = 0;
  // posix_spawnp returns the error number itself, so strerror is given that value and not errno.
  const int spawned =
      ::posix_spawnp(&pid, torvo::kMailProgram, nullptr, nullptr, argv.data(), environ);
  std::string why;
  if (spawned != 0) {
    why = std::string(torvo::kMailProgram) + ": " + std::strerror(spawned);
  } else {
    int status = 0;
    // A signal can interrupt the wait before the child has ended; the wait is then taken up again.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // WEXITSTATUS has a meaning only after a normal exit, so WIFEXITED is tested first, here and
    // in the message below.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
      std::cout << "handed to the mail program:" << files << "\n";
      return;
    }
    why = std::string(torvo::kMailProgram) + (WIFEXITED(status)
                                                  ? " exit " + std::to_string(WEXITSTATUS(status))
                                                  : std::string(" ended by a signal"));
  }
  throw CliError{"no mail program answered (" + why +
                 "); attach these files to a mail yourself:" + files};
}

void MailPartyCommand(CliContext& ctx) {
  ctx.RequireReadableFolder();
  torvo::GameState state = ctx.MakeState();
  torvo::InitGameState(state);
  if (torvo::LoadRoster(state) < 0)
    throw CliError{"no roster file FDATA.DAT in " + ctx.FolderWithSlash()};
  HandToMailProgram(torvo::PreparePartyMail(state));
}

void MailRecordCommand(CliContext& ctx, const std::string& arg) {
  ctx.RequireReadableFolder();
  ctx.HoldFolderForWriting();  // the sheet goes into records/mail/
  const std::string path = RecordPath(ctx, arg);
  const torvo::DecodedRecord decoded = torvo::ReadRecordFile(path);
  if (!decoded.record) throw CliError{arg + ": " + Utf8(torvo::RecordFaultText(decoded.fault))};
  const torvo::MatchRecord& record = *decoded.record;
  if (record.sheet.empty()) throw CliError{arg + ": the record keeps no sheet"};
  // The sheet as the game writes one, whatever mail did to the bytes the record keeps.
  torvo::GameRandom scratch;
  const std::string sheet = torvo::ReadSheet(scratch, record.sheet).sheet;
  // A record without a proof passes null. The pointer reaches into decoded, which lives until the
  // call is done.
  HandToMailProgram(torvo::PrepareRecordMail(ctx.FolderWithSlash(), path, record.summary, sheet,
                                             record.proof ? &*record.proof : nullptr));
}

}  // namespace

void AddMailCommands(CLI::App& app, CliContext& ctx) {
  CLI::App* mail = app.add_subcommand(
      "mail",
      "Open a new mail in the player's mail program (through xdg-email) with the own party file "
      "or a match record attached, and the texts the game's own \"メールで送る\" writes; exit 1 "
      "when no mail program answered, naming the files to attach by hand");
  mail->require_subcommand(1);
  CLI::App* party = mail->add_subcommand(
      "party",
      "The own party file that the roster names, with its attachment container when it "
      "carries one");
  party->callback([&ctx] { MailPartyCommand(ctx); });
  CLI::App* record = mail->add_subcommand(
      "record", "A match record and its sheet, written as records/mail/PT_NEWS_YYYYMMDD-HHMM.TXT");
  auto record_arg = std::make_shared<std::string>();
  record->add_option("RECORD", *record_arg, "Record in records/, or a path")->required();
  record->callback([&ctx, record_arg] { MailRecordCommand(ctx, *record_arg); });
}
