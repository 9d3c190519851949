// The mails that send a party file and a match record: their texts, the files they carry, and the
// command line that hands them to the player's mail program.
#include "state/mail.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "attachment/attachment.h"
#include "core/test_support.h"
#include "files/party_file.h"
#include "party/party_mail.h"
#include "records/record_mail.h"
#include "state/sjis.h"
#include "state/sjis_literal.h"

using torvo::operator""_sj;
using torvo_test::RecordingBox;
using torvo_test::StateIn;
using torvo_test::TempFolder;

namespace {

std::string MailUtf8(const std::string& sjis) { return torvo::SjisToUtf8(sjis); }

torvo::MatchSummary MailSummary(int winner) {
  torvo::MatchSummary s;
  s.when = {2026, 12, 14, 1, 9, 5, 7};
  s.winner = winner;
  torvo::SetField(s.own_party_name, "わが団"_sj);
  torvo::SetField(s.opponent_party_name, "ライバル隊"_sj);
  return s;
}

// The own party of default warriors under a name, its party file written as "決定" writes it.
torvo::GameState MailParty(const TempFolder& folder, const char* party_name) {
  torvo::GameState s = StateIn(folder);
  torvo::SetField(s.own_party_name, party_name);
  torvo::SetField(s.party_file_name, "TEAM.PFD");
  EXPECT_EQ(torvo::WritePartyFile(s), 0);
  return s;
}

}  // namespace

// The texts are pinned here once; the screens and the terminal take them from these functions.
TEST(PartyMailText, NamesThePartyAndSaysHowToOpenTheFiles) {
  const std::string head =
      u8"Torvo! のパーティー「わが団」をお送りします。\n"
      u8"\n"
      u8"添付の TEAM.PFD がパーティファイルです。\n"
      u8"次のどれかでゲームに入れてください。\n"
      u8"・Torvo! のゲームフォルダに入れる\n"
      u8"・ゲームのウィンドウにドロップする\n"
      u8"・ファイルを「Torvo! で開く」で開く\n";
  const struct {
    const char* container;
    std::string body;
  } cases[] = {
      {"", head},
      {"TEAM.Q7S", head + u8"\n"
                          u8"添付の TEAM.Q7S は添付ファイルの入れ物です。\n"
                          u8"TEAM.PFD と同じフォルダに置くか、一緒にドロップしてください。\n"},
  };
  for (const auto& c : cases) {
    const torvo::MailText text = torvo::PartyMailText("わが団"_sj, "TEAM.PFD", c.container);
    EXPECT_EQ(MailUtf8(text.subject), u8"Torvo! パーティー「わが団」");
    EXPECT_EQ(MailUtf8(text.body), c.body) << c.container;
  }
}

TEST(RecordMailText, NamesTheMatchAndSaysWhatProvesIt) {
  const std::string tail =
      u8"\n"
      u8"添付の 20261214-090507.TVR がこの試合の記録です。\n"
      u8"ゲームが試合を再生して、結果を確かめます。\n"
      u8"「Torvo! で開く」で開くか、対戦記録の画面の「記録を開く」で開いてください。\n"
      u8"\n"
      u8"添付の PT_NEWS_20261214-0905.TXT はこの試合の認定書です。\n"
      u8"ファイルメニューの「認定チェック」で確かめられます。\n"
      u8"メールソフトが認定書の文字を変えてしまっても、結果を証明するのは記録のほうです。\n";
  for (int winner : {0, 1}) {
    const torvo::MailText text = torvo::RecordMailText(MailSummary(winner), "20261214-090507.TVR",
                                                       "PT_NEWS_20261214-0905.TXT");
    EXPECT_EQ(MailUtf8(text.subject), u8"Torvo! 対戦記録 わが団 対 ライバル隊（2026/12/14 09:05）");
    EXPECT_EQ(MailUtf8(text.body), std::string(u8"Torvo! の対戦記録をお送りします。\n"
                                               u8"\n"
                                               u8"対戦：わが団 対 ライバル隊\n"
                                               u8"日時：2026/12/14 09:05:07\n"
                                               u8"勝者：") +
                                       (winner == 0 ? u8"わが団" : u8"ライバル隊") + "\n" + tail);
  }
}

TEST(MailProgramArguments, TextsInUtf8AndEveryFileAbsolute) {
  torvo::Mail mail;
  mail.text = {"件名"_sj, "一行目\n二行目\n"_sj};
  mail.attachments = {"/games/torvo/./TEAM.PFD", "records/mail/PT_NEWS_20261214-0905.TXT"};
  const std::string here = std::filesystem::current_path().string();
  EXPECT_EQ(
      torvo::MailProgramArguments(mail),
      (std::vector<std::string>{"--utf8", "--subject", u8"件名", "--body", u8"一行目\n二行目\n",
                                "--attach", "/games/torvo/TEAM.PFD", "--attach",
                                here + "/records/mail/PT_NEWS_20261214-0905.TXT"}));
  EXPECT_STREQ(torvo::kMailProgram, "xdg-email");
}

TEST(PreparePartyMail, TheFileTheRosterNamesAndItsContainerOnlyWhenItCarriesOne) {
  TempFolder folder;
  const std::string no_file = u8"パーティファイルはまだありません\n「決定」を押すと作られます";

  torvo::GameState never = StateIn(folder);  // never decided: no name
  torvo::Mailing m = torvo::PreparePartyMail(never);
  EXPECT_FALSE(m.mail);
  EXPECT_EQ(MailUtf8(m.refusal), no_file);
  torvo::SetField(never.party_file_name, "TEAM.PFD");  // named, but not there
  EXPECT_EQ(MailUtf8(torvo::PreparePartyMail(never).refusal), no_file);

  torvo::GameState s = MailParty(folder, "わが団"_sj);
  const std::string pfd = folder.dir() + "TEAM.PFD", q7s = folder.dir() + "TEAM.Q7S";
  m = torvo::PreparePartyMail(s);
  ASSERT_TRUE(m.mail);
  EXPECT_EQ(m.mail->attachments, std::vector<std::string>{pfd});
  EXPECT_EQ(m.mail->text.body, torvo::PartyMailText("わが団"_sj, "TEAM.PFD", "").body);

  // A name changed since "決定": the mail names the party the file holds.
  torvo::SetField(s.own_party_name, "新チーム"_sj);
  EXPECT_EQ(torvo::PreparePartyMail(s).mail->text.subject,
            torvo::PartyMailText("わが団"_sj, "TEAM.PFD", "").subject);

  // A container left from an earlier attachment restores nothing: it stays home.
  RecordingBox box;
  folder.Write("NOTE.TXT", "memo");
  ASSERT_EQ(torvo::CreateAttachment(s, box, "NOTE.TXT", 1), 0);
  m = torvo::PreparePartyMail(s);
  EXPECT_EQ(m.mail->attachments, (std::vector<std::string>{pfd, q7s}));
  EXPECT_EQ(m.mail->text.body, torvo::PartyMailText("新チーム"_sj, "TEAM.PFD", "TEAM.Q7S").body);
  ASSERT_EQ(torvo::WritePartyFile(s), 0);  // decided again: the trailer is gone
  EXPECT_EQ(torvo::PreparePartyMail(s).mail->attachments, std::vector<std::string>{pfd});
  // A trailer whose container is missing sends the party file alone.
  ASSERT_EQ(torvo::CreateAttachment(s, box, "NOTE.TXT", 1), 0);
  std::filesystem::remove(q7s);
  EXPECT_EQ(torvo::PreparePartyMail(s).mail->attachments, std::vector<std::string>{pfd});

  // A file that does not read is not sent.
  folder.Write("TEAM.PFD", folder.Read("TEAM.PFD").substr(0, 100));
  m = torvo::PreparePartyMail(s);
  EXPECT_FALSE(m.mail);
  EXPECT_EQ(MailUtf8(m.refusal),
            u8"パーティファイル TEAM.PFD が読めません\n「決定」を押して作り直してください");
}

// Party files come from other systems and are found in any letter case: the mail carries the file
// on disk and names it as it is there.
TEST(PreparePartyMail, NamesTheFileAsItIsOnDisk) {
  TempFolder folder;
  torvo::GameState s = MailParty(folder, "わが団"_sj);
  std::filesystem::rename(folder.dir() + "TEAM.PFD", folder.dir() + "team.pfd");
  const torvo::Mailing m = torvo::PreparePartyMail(s);
  ASSERT_TRUE(m.mail);
  EXPECT_EQ(m.mail->attachments, std::vector<std::string>{folder.dir() + "team.pfd"});
  EXPECT_EQ(m.mail->text.body, torvo::PartyMailText("わが団"_sj, "team.pfd", "").body);
}

TEST(PrepareRecordMail, WritesTheSheetWholeIntoRecordsMailOverAnOlderCopy) {
  TempFolder folder;
  const torvo::MatchSummary summary = MailSummary(0);
  const std::string record = folder.dir() + "records/received/20261214-090507.TVR";
  const std::string sheet_path = folder.dir() + "records/mail/PT_NEWS_20261214-0905.TXT";
  EXPECT_EQ(torvo::SentSheetName(summary.when), "PT_NEWS_20261214-0905.TXT");

  // No records/ yet: both folders are made.
  torvo::Mailing m = torvo::PrepareRecordMail(folder.dir(), record, summary, "old\r\n");
  ASSERT_TRUE(m.mail);
  EXPECT_EQ(folder.Read("records/mail/PT_NEWS_20261214-0905.TXT"), "old\r\n");
  m = torvo::PrepareRecordMail(folder.dir(), record, summary, "sheet\r\n");
  ASSERT_TRUE(m.mail);
  EXPECT_EQ(folder.Read("records/mail/PT_NEWS_20261214-0905.TXT"), "sheet\r\n");
  EXPECT_EQ(m.mail->attachments, (std::vector<std::string>{record, sheet_path}));
  EXPECT_EQ(
      m.mail->text.body,
      torvo::RecordMailText(summary, "20261214-090507.TVR", "PT_NEWS_20261214-0905.TXT").body);

  // A copy the player made read-only is not replaced: no mail, and the reason.
  ASSERT_EQ(::chmod(sheet_path.c_str(), 0444), 0);
  m = torvo::PrepareRecordMail(folder.dir(), record, summary, "new\r\n");
  EXPECT_FALSE(m.mail);
  EXPECT_EQ(MailUtf8(m.refusal),
            u8"認定書 [records/mail/PT_NEWS_20261214-0905.TXT] が書けません\n"
            u8"書き込み禁止していませんか？");
  EXPECT_EQ(folder.Read("records/mail/PT_NEWS_20261214-0905.TXT"), "sheet\r\n");
}
