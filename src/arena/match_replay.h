// A recorded match played again: the same parties, the same seeds, the same date, so that the
// commentary log and the sealed sheet come out byte for byte as the match wrote them. A replay
// has no game folder: it writes, restores and trades nothing.
#pragma once

#include <string>
#include <string_view>

#include "arena/match_ports.h"
#include "arena/match_series.h"
#include "certificate/sheet_reading.h"
#include "records/match_record.h"
#include "state/game_state.h"

namespace torvo {

struct ReplayResult {
  MatchOutcome outcome;
  std::string log;    // ALL_LOG.TXT as the match wrote it
  std::string sheet;  // the sealed sheet as the match wrote it (made also when none was kept)
  // The replay drew exactly the seeds the record holds and came to the result its header names.
  bool faithful = false;
};

// Sets up state for the replay: the own five in slots 0..4 as the line-up, the opponent from the
// record's party, the generator and the seeds of the record. detail -1 keeps the record's
// commentary detail.
void PrepareReplay(const MatchRecord& record, GameState& state, int detail = -1);

// Plays the prepared match to its end through the ports (as RunMatch shows a match: the board,
// pacing, commentary; no music and no boxes but the "停止する" notices).
ReplayResult PlayReplay(GameState& state, const MatchRecord& record, const MatchPorts& ports);

// Both at once, at full speed.
ReplayResult ReplayMatch(const MatchRecord& record, const MatchPorts& ports = {}, int detail = -1);

// Where a sheet differs from the one expected, read as text mode reads both: line numbers count
// from 1; the texts are the two lines without their line ends (CP932), empty past the end of a
// sheet. column counts characters from 1 (a double-byte character is one); byte_column is the
// same place in bytes, which is also its column on a terminal (a double-byte character is two
// columns wide).
struct SheetDifference {
  bool same = true;
  int line = 0;
  int column = 0;
  std::size_t byte_column = 0;
  std::string expected, found;
};
SheetDifference CompareSheets(std::string_view expected, std::string_view found);

// A received sheet against the match a record replays to: the replay, not the certificate,
// decides. The sheet is read as every reader reads one (what the mail changed undone), and the
// restored sheet is compared.
struct SheetVerification {
  SheetReading reading;
  bool replays = false;        // the record plays to the result it names
  SheetDifference difference;  // the restored sheet against the replay's; only when it replays
  bool verified() const { return replays && difference.same; }
};
SheetVerification VerifySheet(std::string_view sheet_bytes, const MatchRecord& record);
// The same against a replay already played.
SheetVerification VerifySheet(std::string_view sheet_bytes, const ReplayResult& replay);

}  // namespace torvo
