// Match records: the record of one arena match, holding everything needed to play the match again
// exactly, and its sealed sheet; the value and its bytes (the folder of records:
// records/record_folder.h).
//
// A record file (".TVR"), all integers little-endian:
//   offset  size  header (76 bytes), read alone when the folder is listed
//   0       8     magic "TORVOREC"
//   8       2     format version: 1, or 2 for a fair match (the proof follows the sheet)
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
//           version 2 only, the proof of a fair match (fair/fair_blocks.h):
//           32 x 5    the pledge, the challenge's value, the secret, the hashes of the
//                     opponent's (the challenger's) and the own (the pledger's) party file
//           2 + n     the own party file pledged, as stored (n at most 1,580)
//           1         1 when the next pledge follows, else 0
//           32, 32    the next pledge's commitment and party file hash
//           1 + n     its party name (CP932, n at most 16)
//   end     4     CRC-32 of every byte before it
// Texts are CP932 bytes as the game keeps them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fair/fair_blocks.h"
#include "state/clock.h"
#include "state/game_state.h"

namespace torvo {

inline constexpr const char* kRecordExtension = ".TVR";
inline constexpr std::uint16_t kRecordVersion = 1;
// A record with the proof of a fair match; a match without a challenge keeps version 1.
inline constexpr std::uint16_t kFairRecordVersion = 2;
inline constexpr std::size_t kRecordProofBytes = 5 * 32 + 2 + 1580 + 1 + 32 + 32 + 1 + 16;
inline constexpr std::size_t kRecordHeaderBytes = 76;
inline constexpr std::size_t kRecordWarriorBytes = 306;
inline constexpr std::size_t kMaxRecordSeeds = 64;
inline constexpr std::size_t kMaxRecordSheetBytes = 8192;
// The most a record can hold; a reader never reads more than one byte past it.
inline constexpr std::size_t kMaxRecordBytes =
    kRecordHeaderBytes + kPartySize * kRecordWarriorBytes + 1 + 255 + 2 + 1580 + 8 + 2 +
    4 * kMaxRecordSeeds + 2 + kMaxRecordSheetBytes + kRecordProofBytes + 4;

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
  std::optional<FairProof> proof;   // of a fair match
};

// The record's bytes, of version 2 when it holds a proof. The record must hold what the format
// can (EncodeRecord does not cut).
std::string EncodeRecord(const MatchRecord& record);

// Why a record could not be read.
enum class RecordFault {
  kNone,
  kNotARecord,    // too short, or no magic word
  kNewerVersion,  // made by a newer game
  kDamaged,       // a length, a checksum or a value that a record cannot hold
  kBadPartyFile,  // the opponent party file inside does not read with a good checksum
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

// What makes two records one match: the same parties, generator, seeds, date, result and sheet.
// The commentary detail and the name the opponent's file had are no part of it.
std::string MatchKey(const MatchRecord& record);

}  // namespace torvo
