// The records of a game folder: records/ holds the matches played here, one file each, and
// records/received/ the records other players sent; listing them from their headers, reading,
// writing and receiving one, and the tally of the own matches.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fair/fair_verdict.h"
#include "files/game_path.h"
#include "records/match_record.h"
#include "registry/abilities.h"
#include "state/file_stamp.h"

namespace torvo {

// Where a record came from, told by its folder: records/ holds the matches played here, by the
// own party; records/received/ the records other players sent, of their matches.
enum class RecordOrigin { kOwn, kReceived };

// What a whole check of a record found (the arena's record history makes it: it plays the
// match again).
struct RecordStanding {
  bool checked = false;
  RecordFault fault = RecordFault::kNone;  // the whole record does not read
  bool sheet_genuine = true;               // the kept sheet's certificate (true without a sheet)
  bool replays = true;  // plays again to the result it names and to its sheet, byte for byte
  std::vector<IrregularWarrior> own_irregular, opponent_irregular;
  std::uint64_t match_key = 0;                // a digest of MatchKey
  std::optional<FairEvidence> fair_evidence;  // of a record that holds a fair match's proof
  // Sound enough to count: read whole, its sheet genuine, and the replay gives it again.
  bool Counts() const { return checked && fault == RecordFault::kNone && sheet_genuine && replays; }
  bool Irregular() const { return !own_irregular.empty() || !opponent_irregular.empty(); }
};

// One record of the folder listing.
struct RecordEntry {
  std::string file_name;  // inside records/: "20261216-153005.TVR" or "received/…"
  RecordOrigin origin = RecordOrigin::kOwn;
  MatchSummary summary;
  FileStamp stamp;          // a record whose stamp is unchanged need not be checked again
  RecordStanding standing;  // unchecked until the history checks it
  // Whether its seeds are proven fair, judged against the game folder's book as it is now.
  FairVerdict fair;
};
// The records/ folder of the game folder ("" when there is no usable path), and inside it the
// folder of received records.
std::string RecordsFolder(const std::string& game_dir);
std::string ReceivedRecordsFolder(const std::string& game_dir);
// The records of both folders whose header reads, newest first (by date, then name). Reads only
// headers. Files named like records whose header does not read are added to unreadable.
std::vector<RecordEntry> ListRecords(const std::string& game_dir,
                                     std::vector<std::string>* unreadable = nullptr);
// Reads a record file (at most kMaxRecordBytes + 1 bytes of a regular file).
DecodedRecord ReadRecordFile(const std::string& path);
// Writes the record of a match played here whole into records/ (made when missing) under a fresh
// name made of its date and time ("20261216-153005.TVR", "-2" and on when taken). The name
// written, or "" on failure or when the record would not read back.
std::string WriteRecord(const std::string& game_dir, const MatchRecord& record);

// Keeps a record received from another player (dropped, opened, handed over): checked whole, then
// written under a fresh name made of its date into records/received/, so it never replaces a
// record already there. The same match already kept (own or received) is not kept again.
struct RecordReceipt {
  enum Result { kKept, kAlreadyKept, kRefused, kCannotWrite } result = kRefused;
  RecordFault fault = RecordFault::kNone;  // of a refused one
  std::string file_name;                   // inside records/, of the kept record or its twin
};
RecordReceipt ReceiveRecord(const std::string& game_dir, std::string_view bytes);

// One line per opponent party name of the own matches: matches, wins and losses of the own
// side. Only records checked sound count, each match once; received records count for nobody.
struct OpponentTally {
  std::string opponent_party_name;  // CP932
  int matches = 0, wins = 0, losses = 0;
};
std::vector<OpponentTally> TallyByOpponent(const std::vector<RecordEntry>& entries);

}  // namespace torvo
