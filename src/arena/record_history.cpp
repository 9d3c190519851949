/*
 * Checks match records by playing them again and keeps the list of them with their standings.
 * Refresh takes a known standing when a file's name and stamp are unchanged and otherwise has
 * AssessRecord replay the match. Fairness is judged afresh on every refresh, because the book can
 * change while the record files do not.
 */
#include "arena/record_history.h"

#include "arena/match_replay.h"
#include "records/fair_record.h"
#include "state/sjis_literal.h"

namespace torvo {

namespace {

std::uint64_t MatchKeyDigest(std::string_view bytes) {
  std::uint64_t h = 0xCBF29CE484222325ull;  // FNV-1a
  for (char c : bytes) {
    // The cast keeps bytes from 0x80 up from being sign-extended into the upper bits where char is
    // signed; the product wraps modulo 2^64.
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001B3ull;
  }
  return h;
}

}  // namespace

RecordStanding AssessRecord(const DecodedRecord& decoded, ReplayResult* replay_out) {
  RecordStanding standing;
  standing.checked = true;
  // Set for a record that does not read as well, so its fault counts as a finished check.
  if (!decoded.record) {
    standing.fault = decoded.fault;
    standing.replays = false;
    return standing;
  }
  const MatchRecord& record = *decoded.record;
  standing.match_key = MatchKeyDigest(MatchKey(record));
  standing.fair_evidence = FairEvidenceOf(record);
  standing.own_irregular = IrregularWarriors(record.own);
  standing.opponent_irregular = IrregularWarriors(record.opponent.warriors);
  GameState state;
  PrepareReplay(record, state);
  ReplayResult replay = PlayReplay(state, record, {});
  // Without a sheet the replay's own faithfulness decides; with one, the sheet has to be verified
  // against the replay.
  if (record.sheet.empty()) {
    standing.replays = replay.faithful;
  } else {
    const SheetVerification v = VerifySheet(record.sheet, replay);
    standing.sheet_genuine = v.reading.genuine;
    standing.replays = v.verified();
  }
  // Moved out last, as VerifySheet above still reads it.
  if (replay_out) *replay_out = std::move(replay);
  return standing;
}

FairVerdict JudgeStanding(const RecordStanding& standing, const FairBook& book) {
  return JudgeFairness(standing.fair_evidence, book,
                       standing.fault == RecordFault::kNone && standing.replays);
}

std::string IrregularLine(const RecordStanding& standing, const MatchSummary& summary) {
  if (!standing.Irregular()) return {};
  std::string line(IrregularPartyText());
  line += "："_sj;
  // Shared by both calls of add, so a separator also falls between the last own warrior and the
  // first of the opponent's.
  bool first = true;
  auto add = [&](const std::vector<IrregularWarrior>& found, std::string_view party) {
    for (const IrregularWarrior& w : found) {
      if (!first) line += "、"_sj;
      first = false;
      line += std::string(party) + "の"_sj + IrregularWarriorText(w);
    }
  };
  add(standing.own_irregular, FieldText(summary.own_party_name));
  add(standing.opponent_irregular, FieldText(summary.opponent_party_name));
  return line;
}

void RecordHistory::Refresh() {
  unreadable_.clear();
  entries_ = ListRecords(game_dir_, &unreadable_);
  const std::string folder = RecordsFolder(game_dir_);
  // Built anew from the files listed now, so standings of files that are gone drop out at the
  // swap.
  std::map<std::string, std::pair<FileStamp, RecordStanding>> checked;
  for (RecordEntry& e : entries_) {
    auto it = checked_.find(e.file_name);
    if (it != checked_.end() && it->second.first == e.stamp)
      e.standing = it->second.second;
    else
      e.standing = AssessRecord(ReadRecordFile(folder + e.file_name));
    checked.emplace(e.file_name, std::make_pair(e.stamp, e.standing));
  }
  checked_ = std::move(checked);
  FairBook book;
  book_damaged_ = ReadFairBook(game_dir_, book) == BookRead::kDamaged;
  for (RecordEntry& e : entries_) e.fair = JudgeStanding(e.standing, book);
  unanswered_ = UnansweredByOpponent(book);
}

}  // namespace torvo
