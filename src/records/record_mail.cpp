/*
 * Builds the mail that sends one match record together with its sheet. PrepareRecordMail first
 * writes the sheet to a folder inside the records folder, and only when that works puts together
 * the attachments and, through RecordMailText, the texts. SentSheetName gives both the name on
 * disk and the name quoted in the body, so the two agree. A failed write comes back as a refusal
 * text in place of a mail.
 */
#include "records/record_mail.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "files/game_path.h"
#include "files/whole_write.h"
#include "records/record_folder.h"
#include "state/sjis_literal.h"

namespace torvo {

namespace {

std::string RecordMailWhen(const CalendarTime& t) {
  char b[32];
  std::snprintf(b, sizeof b, "%04d/%02d/%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return b;
}

bool MakeRecordMailFolder(const std::string& path) {
  // mkdir makes one level only, so the parent must be made first. An existing folder counts as
  // success, which lets a second mail use the folders of the first.
  return ::mkdir(path.c_str(), 0755) == 0 || errno == EEXIST;
}

}  // namespace

std::string SentSheetName(const CalendarTime& t) {
  char b[40];
  std::snprintf(b, sizeof b, "PT_NEWS_%04d%02d%02d-%02d%02d.TXT", t.year, t.month, t.day, t.hour,
                t.minute);
  return b;
}

MailText RecordMailText(const MatchSummary& summary, std::string_view record_name,
                        std::string_view sheet_name, const FairProof* proof) {
  const std::string own(FieldText(summary.own_party_name)),
      opponent(FieldText(summary.opponent_party_name)), record(record_name), sheet(sheet_name);
  const std::string& winner = summary.winner == 0 ? own : opponent;
  const std::string when = RecordMailWhen(summary.when);
  MailText text;
  text.subject = "Torvo! 対戦記録 "_sj + own + " 対 "_sj + opponent;
  // The first 16 characters drop the seconds: "2026/12/16 15:30:00" becomes "2026/12/16 15:30".
  text.subject += "（"_sj + when.substr(0, 16) + "）"_sj;
  std::string& body = text.body;
  body = "Torvo! の対戦記録をお送りします。\n\n"_sj;
  body += "対戦："_sj + own + " 対 "_sj + opponent + "\n";
  body += "日時："_sj + when + "\n";
  body += "勝者："_sj + winner + "\n\n";
  body += "添付の "_sj + record + " がこの試合の記録です。\n"_sj;
  body += "ゲームが試合を再生して、結果を確かめます。\n"_sj;
  body += "「Torvo! で開く」で開くか、対戦記録の画面の「記録を開く」で開いてください。\n\n"_sj;
  body += "添付の "_sj + sheet + " はこの試合の認定書です。\n"_sj;
  body += "ファイルメニューの「認定チェック」で確かめられます。\n"_sj;
  body += "メールソフトが認定書の文字を変えてしまっても、結果を証明するのは記録のほうです。\n"_sj;
  // A null proof leaves out the whole fair part, the next pledge with it.
  if (proof) {
    body += "\nこの試合は公正な対戦です。種はこちらの誓約とそちらの挑戦状から作られ、\n"_sj;
    body += "どちらにも選べません。その証明です（記録の中にもあります）：\n\n"_sj;
    body += ProofBlock(*proof);
    if (proof->next) {
      body += "\n次の公正な対戦のための、こちらの新しい誓約です：\n\n"_sj;
      body += PledgeBlock(*proof->next);
    }
  }
  return text;
}

Mailing PrepareRecordMail(const std::string& game_dir, const std::string& record_path,
                          const MatchSummary& summary, std::string_view sheet,
                          const FairProof* proof) {
  const std::string records = RecordsFolder(game_dir);
  const std::string name = SentSheetName(summary.when);
  const std::string folder = records + kMailSheetsFolder + "/";
  // The checks run left to right and stop at the first failure: records is made before the folder
  // inside it, and the sheet is written last, once both exist.
  if (records.empty() || !MakeRecordMailFolder(records) || !MakeRecordMailFolder(folder) ||
      !WriteFileWhole(folder + name, sheet))
    return {std::nullopt, "認定書 ["_sj + std::string(kRecordsFolder) + "/" + kMailSheetsFolder +
                              "/" + name + "] が書けません\n書き込み禁止していませんか？"_sj};
  Mail mail;
  mail.attachments = {record_path, folder + name};
  mail.text = RecordMailText(
      summary, ShownFileName(std::filesystem::path(record_path).filename().string()), name, proof);
  return {mail, {}};
}

}  // namespace torvo
