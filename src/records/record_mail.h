// Sending a match record by mail: the record, which proves the result by replay, and its sheet
// written out beside it for the check screen.
#pragma once

#include <string>
#include <string_view>

#include "records/match_record.h"
#include "state/mail.h"

namespace torvo {

// Inside records/: where the sheets sent by mail are written, one per match, a newer copy over an
// older one.
inline constexpr const char* kMailSheetsFolder = "mail";

// The name a match's sheet goes out under, as "認定書を書き出す" offers it:
// "PT_NEWS_20261216-1530.TXT".
std::string SentSheetName(const CalendarTime& when);

// The mail's texts (CP932): both parties, the date and the winner of the match, the names of the
// attached record and sheet. Of a fair match the body also carries its proof and the next pledge
// as ASCII blocks (fair/fair_blocks.h), which survive what mail does to text; the record holds
// both too.
MailText RecordMailText(const MatchSummary& summary, std::string_view record_name,
                        std::string_view sheet_name, const FairProof* proof = nullptr);

// What the records screen's "メールで送る" and `torvo-cli mail record` send: the record file at
// record_path and the sheet (CP932, CR LF, as the game writes one), written whole as
// records/mail/SentSheetName (the folders made when missing) over an older copy. No mail, with
// the reason, when the sheet cannot be written.
Mailing PrepareRecordMail(const std::string& game_dir, const std::string& record_path,
                          const MatchSummary& summary, std::string_view sheet,
                          const FairProof* proof = nullptr);

}  // namespace torvo
