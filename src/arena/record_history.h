// The match history of a game folder: the records of records/ (the own matches) and of
// records/received/ (other players' matches), each checked whole: read with every checksum, its
// sheet's certificate, the match played again to its result and its sheet, and the warriors that
// no registration could make. A record whose file has not changed keeps the standing it was given,
// so a list that follows the folder checks only what arrived.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "arena/match_replay.h"
#include "records/match_record.h"
#include "records/record_folder.h"

namespace torvo {

// Whether a standing's record is proven fair against a book (the standing's replay counts).
FairVerdict JudgeStanding(const RecordStanding& standing, const FairBook& book);

// The standing of a record read whole (fault kNone) or not. When replay is given, it gets the
// replay the standing was judged by (of a record that reads).
RecordStanding AssessRecord(const DecodedRecord& decoded, ReplayResult* replay = nullptr);

// What a list or a verdict says of a record's warriors that no registration could make (CP932):
// "規定外の戦士がいます：" and each of them with its party, position, name and reason; "" when
// there are none.
std::string IrregularLine(const RecordStanding& standing, const MatchSummary& summary);

class RecordHistory {
 public:
  explicit RecordHistory(std::string game_dir) : game_dir_(std::move(game_dir)) {}

  // Lists both folders afresh and checks every record not seen as it is now; reads the book of
  // fair matches and judges every record's fairness against it (a cheap look: the replay is the
  // standing's).
  void Refresh();

  // Newest first, own and received together (RecordEntry::origin tells them apart).
  const std::vector<RecordEntry>& entries() const { return entries_; }
  // Files named like records whose header does not read.
  const std::vector<std::string>& unreadable() const { return unreadable_; }
  // The challenges issued from this folder still waiting for a result, per opponent, as the book
  // was at the last refresh (the records screen and the terminal both show these).
  const std::vector<UnansweredChallenges>& unanswered() const { return unanswered_; }
  // FAIR.DAT does not read: no record is judged fair.
  bool book_damaged() const { return book_damaged_; }

 private:
  std::string game_dir_;
  std::vector<RecordEntry> entries_;
  std::vector<std::string> unreadable_;
  std::vector<UnansweredChallenges> unanswered_;
  bool book_damaged_ = false;
  std::map<std::string, std::pair<FileStamp, RecordStanding>> checked_;
};

}  // namespace torvo
