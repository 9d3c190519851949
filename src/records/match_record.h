// Match records: one small file per arena match in the game folder's records/ folder, holding
// everything needed to play the match again exactly, and its sealed sheet.
//
// A record file (".TVR"), all integers little-endian:
//   offset  size  header (76 bytes), read alone when the folder is listed
//   0       8     magic "TORVOREC"
//   8       2     format version, 1
//   10      2     header size, 76
//   12      4     body size: the bytes between the header and the closing checksum
//   16      8     date and time of the match: year (2), month, day, weekday (0 Sunday), hour,
//                 minute, second (1 each)
//   24      1     detail level of the commentary, 0..2
//   25      1     winner: 0 the own party, 1 the opponent party
//   26      1     bouts, 5..9
//   27      1     own warriors beaten, 0..5
//   28      1     opponent warriors beaten, 0..5
//   29      1     flags: bit 0 the record holds a sealed sheet
//   30      2     zero
//   32      4     remaining hit points of the winning team (signed)
//   36      18    own party name (text field)
//   54      18    opponent party name (text field)
//   72      4     CRC-32 of bytes 0..71
//           body
//           5 x 306   the own five warriors in line-up order: name (18); at df hp in dx mp
//                     class_code use_detail (8 x 4, signed); profile, start, win, lose lines
//                     (4 x 34); five magic names (5 x 10); five attack names (5 x 14)
//           1 + n     the opponent party file's name as it was in the game folder (CP932, 1..255)
//           2 + n     the opponent party file's bytes as stored (n at most 1,580)
//           4, 4      the generator's two words when the match began
//           2 + 4k    the fresh seeds the match drew, in order (k at most 64; each 0..32767)
//           2 + n     the sealed sheet's bytes as written (n at most 8,192; 0 without a sheet)
//   end     4     CRC-32 of every byte before it
// Texts are CP932 bytes as the game keeps them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/game_path.h"
#include "registry/abilities.h"
#include "state/clock.h"
#include "state/file_stamp.h"
#include "state/game_state.h"

namespace torvo {

inline constexpr const char* kRecordExtension = ".TVR";
inline constexpr std::uint16_t kRecordVersion = 1;
inline constexpr std::size_t kRecordHeaderBytes = 76;
inline constexpr std::size_t kRecordWarriorBytes = 306;
inline constexpr std::size_t kMaxRecordSeeds = 64;
inline constexpr std::size_t kMaxRecordSheetBytes = 8192;
// The most a record can hold; a reader never reads more than one byte past it.
inline constexpr std::size_t kMaxRecordBytes =
    kRecordHeaderBytes + kPartySize * kRecordWarriorBytes + 1 + 255 + 2 + 1580 + 8 + 2 +
    4 * kMaxRecordSeeds + 2 + kMaxRecordSheetBytes + 4;

// What the folder listing shows of a match, read from the header alone.
struct MatchSummary {
  CalendarTime when;
  int detail = 0;
  int winner = 0;  // 0 the own party, 1 the opponent party
  int bouts = 0;
  int own_beaten = 0;
  int opponent_beaten = 0;
  std::int32_t hp_total = 0;
  bool has_sheet = false;
  TextField<kPartyNameSize> own_party_name{};
  TextField<kPartyNameSize> opponent_party_name{};
};

struct MatchRecord {
  MatchSummary summary;
  std::array<WarriorSlot, kPartySize> own{};  // line-up order, as they stood at the start
  std::string opponent_file_name;             // CP932, a plain name
  Party opponent;                             // its party file as stored, decoded
  std::uint32_t random_add_word = 0, random_mix_word = 0;
  std::vector<std::int32_t> seeds;  // the fresh seeds the match drew
  std::string sheet;                // the sealed sheet as written (CR LF), or empty
};

// The record's bytes. The record must hold what the format can (EncodeRecord does not cut).
std::string EncodeRecord(const MatchRecord& record);

// Why a record could not be read.
enum class RecordFault {
  kNone,
  kNotARecord,     // too short, or no magic word
  kNewerVersion,   // made by a newer game
  kDamaged,        // a length, a checksum or a value that a record cannot hold
  kBadPartyFile,   // the opponent party file inside does not read with a good checksum
};
// The player's message for a fault (CP932).
std::string RecordFaultText(RecordFault fault);

struct DecodedRecord {
  std::optional<MatchRecord> record;
  RecordFault fault = RecordFault::kNone;
};
// Reads a record with every length, value and both checksums checked, its opponent's party file
// decoded (so a replay cannot fail on it); nothing half-read is given.
DecodedRecord DecodeRecord(std::string_view bytes);
// Reads a header alone (the first kRecordHeaderBytes bytes) with its checksum checked.
std::optional<MatchSummary> DecodeRecordHeader(std::string_view bytes);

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
  std::uint64_t match_key = 0;  // a digest of MatchKey
  // Sound enough to count: read whole, its sheet genuine, and the replay gives it again.
  bool Counts() const { return checked && fault == RecordFault::kNone && sheet_genuine && replays; }
  bool Irregular() const { return !own_irregular.empty() || !opponent_irregular.empty(); }
};

// One record of the folder listing.
struct RecordEntry {
  std::string file_name;  // inside records/: "20261216-153005.TVR" or "received/…"
  RecordOrigin origin = RecordOrigin::kOwn;
  MatchSummary summary;
  FileStamp stamp;  // a record whose stamp is unchanged need not be checked again
  RecordStanding standing;  // unchecked until the history checks it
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

// What makes two records one match: the same parties, generator, seeds, date, result and sheet.
// The commentary detail and the name the opponent's file had are no part of it.
std::string MatchKey(const MatchRecord& record);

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
