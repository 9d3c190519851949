// torvo-cli mail: what the mail program is handed, and what the terminal says when none answers.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "cli/cli_runner.h"
#include "cli/match_cli_support.h"
#include "files/party_file.h"
#include "files/roster_file.h"
#include "party/party_mail.h"
#include "records/match_record.h"
#include "records/record_folder.h"
#include "records/record_mail.h"
#include "state/sjis.h"
#include "state/sjis_literal.h"

using torvo::operator""_sj;

using cli_test::RunCli;
using fight_cli::GameDir;

namespace {

// A fake xdg-email first on PATH while it lives, writing its arguments (each followed by a NUL)
// beside itself and exiting with exit_code; without an exit code, a PATH that holds no xdg-email.
class MailCliFake {
 public:
  // Without an exit code the PATH is the empty folder alone, so an xdg-email installed on the
  // machine is not found either.
  explicit MailCliFake(std::optional<int> exit_code) : before_(std::getenv("PATH")) {
    std::string path = bin_.str();
    if (exit_code) {
      // The shell's printf repeats its format for every argument, so each one ends in a NUL and a
      // mail body with spaces or line breaks stays in one piece. The file needs its execute bit to
      // be run from the PATH, and the old PATH goes behind the folder so that the fake is found
      // first.
      bin_.Write("xdg-email", "#!/bin/sh\nprintf '%s\\0' \"$@\" > '" + bin_.str() +
                                  "/arguments'\nexit " + std::to_string(*exit_code) + "\n");
      ::chmod(bin_.file("xdg-email").c_str(), 0755);
      path += ":" + before_;
    }
    ::setenv("PATH", path.c_str(), 1);
  }
  // Puts the old PATH back, so a fake made in a loop ends with its round and the next one starts
  // from the original value.
  ~MailCliFake() { ::setenv("PATH", before_.c_str(), 1); }
  std::vector<std::string> Arguments() const {
    std::vector<std::string> arguments;
    const std::string bytes = bin_.Read("arguments");
    // Cuts at each NUL: the bytes "a\0b c\0" give "a" and "b c". Without a NUL the list is empty,
    // which the party test takes as a sign that the program was not run.
    for (std::size_t at = 0, nul; (nul = bytes.find('\0', at)) != std::string::npos; at = nul + 1)
      arguments.push_back(bytes.substr(at, nul - at));
    return arguments;
  }

 private:
  cli_test::Folder bin_;
  std::string before_;
};

}  // namespace

TEST(MailCli, RecordAndItsSheetGoToTheMailProgram) {
  GameDir dir;
  dir.CopyFixture("mail/MATCH.TVR");
  // The expected names and texts come from the library's own functions on the same record, so this
  // test checks what the command passes on and not the wording of the mail.
  const torvo::MatchRecord record = *torvo::ReadRecordFile(dir.str() + "/MATCH.TVR").record;
  const std::string sheet_name = torvo::SentSheetName(record.summary.when);
  const torvo::MailText text = torvo::RecordMailText(record.summary, "MATCH.TVR", sheet_name);
  const std::string sheet_path = dir.str() + "/records/mail/" + sheet_name;
  MailCliFake fake(0);
  const auto r = RunCli({"--dir", dir.str(), "mail", "record", "MATCH.TVR"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out,
            "handed to the mail program:\n  " + dir.str() + "/MATCH.TVR\n  " + sheet_path + "\n");
  // Compares the complete list, so the order counts too: the record is attached before the sheet.
  // The texts are held in CP932 and must arrive converted, to match --utf8.
  EXPECT_EQ(fake.Arguments(),
            (std::vector<std::string>{"--utf8", "--subject", torvo::SjisToUtf8(text.subject),
                                      "--body", torvo::SjisToUtf8(text.body), "--attach",
                                      dir.str() + "/MATCH.TVR", "--attach", sheet_path}));
  EXPECT_EQ(dir.Read("records/mail/" + sheet_name), record.sheet);
}

TEST(MailCli, WithoutAMailProgramTheFilesAreNamedAndTheExitIsOne) {
  GameDir dir;
  dir.CopyFixture("mail/MATCH.TVR");
  // The end of the message is the same in the three cases; the reason in parentheses is what
  // changes.
  const std::string files =
      "; attach these files to a mail yourself:\n  " + dir.str() + "/MATCH.TVR\n  " + dir.str() +
      "/records/mail/" +
      torvo::SentSheetName(torvo::ReadRecordFile(dir.str() + "/MATCH.TVR").record->summary.when) +
      "\n";
  // In the first two cases the program runs and fails. In the last there is none to run, so the
  // reason is the system's message for a missing file.
  const struct {
    std::optional<int> exit_code;
    std::string why;
  } cases[] = {
      {3, "xdg-email exit 3"},
      {4, "xdg-email exit 4"},
      {std::nullopt, "xdg-email: No such file or directory"},
  };
  for (const auto& c : cases) {
    MailCliFake fake(c.exit_code);
    const auto r = RunCli({"--dir", dir.str(), "mail", "record", "MATCH.TVR"});
    EXPECT_EQ(r.exit_code, 1) << c.why;
    EXPECT_EQ(r.err, "torvo-cli: no mail program answered (" + c.why + ")" + files);
    // The list of files goes to the error output together with the reason, and standard output
    // stays empty.
    EXPECT_EQ(r.out, "");
  }
}

TEST(MailCli, PartyWithoutAPartyFileSaysWhereItComesFrom) {
  GameDir dir;
  torvo::GameState s;
  s.program_dir = dir.str() + "/";
  torvo::InitGameState(s);
  // The roster names a party file that has not been written yet, which is the state the first run
  // has to refuse.
  torvo::SetField(s.party_file_name, "TEAM.PFD");
  dir.Write(torvo::kRosterFileName, torvo::RosterBytes(s));
  MailCliFake fake(0);
  auto r = RunCli({"--dir", dir.str(), "mail", "party"});
  EXPECT_EQ(r.exit_code, 1);
  // PreparePartyMail has to be asked here, before WritePartyFile below creates the file, or it
  // would have no reason to refuse.
  EXPECT_EQ(r.err, "torvo-cli: " + torvo::SjisToUtf8(torvo::PreparePartyMail(s).refusal) + "\n");
  EXPECT_TRUE(fake.Arguments().empty());

  ASSERT_EQ(torvo::WritePartyFile(s), 0);
  r = RunCli({"--dir", dir.str(), "mail", "party"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // The attachment is the last argument, so this one is enough to show which file was handed over.
  EXPECT_EQ(fake.Arguments().back(), dir.str() + "/TEAM.PFD");
}
