// The relay match between the own line-up and the opponent party in slots 10..14.
//
// The first warriors meet, the winner stays, the loser's side sends its next warrior, until one
// side has lost all five: five to nine bouts. Every bout starts both warriors from their stored
// abilities. After the last bout come the verdict, the closing lines, ALL_LOG.TXT, the sealed
// PT_NEWS.TXT, the attachment restore and the member trade when their conditions are met.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "arena/bout_engine.h"
#include "arena/commentary_memo.h"
#include "arena/match_ports.h"
#include "certificate/news_sheet.h"
#include "fair/fair_blocks.h"
#include "files/file_names.h"
#include "state/box.h"
#include "state/clock.h"
#include "state/game_state.h"

namespace torvo {

// Whole seconds of running time after which a convincing win may bring the member trade.
inline constexpr std::int32_t kTradeAfterSeconds = 9296;

struct MatchOutcome {
  int winner = 0;           // 0 the own team, 1 the opponent team
  int own_beaten = 0;       // m: own warriors beaten
  int opponent_beaten = 0;  // e: opponent warriors beaten
  int bouts = 0;
  std::int32_t hp_total = 0;           // remaining hit points of the winning team
  std::array<int, 5> own_bouts_won{};  // by own line-up position
  bool sheet_written = false;
  bool log_written = false;
  bool restored = false;
  bool trade_offered = false;
  std::string record_name;  // the match record written into records/, or "" when none was
  bool fair = false;        // played on a fair match's draws, its record holding the proof
};

// Whether the opponent's attachment condition (1..3) is met by a win with m own warriors beaten.
bool RestoreConditionMet(int attach_condition, bool own_team_won, int own_beaten);
// Whether a win with m own warriors beaten brings the trade offer at this moment of up-time.
bool TradeConditionMet(const GameState& state, bool own_team_won, int own_beaten,
                       std::int32_t uptime_seconds);

// The versus panel for opponent position e against own position m, from the stored abilities.
// A match pads class names to 8 bytes and names to 16; the arena's first showing does not.
VersusPanel PairingPanel(const GameState& state, int e, int m, bool padded);

// The part of a match that makes its text, shared by the match and its replay so that both say
// the same: the opening line, the bouts (the sheet, begun by the caller, gets an entry for each),
// the verdict on the sheet and the closing lines.
void PlayMatchText(GameState& state, const MatchPorts& shown, CommentaryMemo& memo,
                   NewsSheet& sheet, MatchOutcome& out);

// The whole match as the arena's start button runs it. The match keeps every line itself for
// ALL_LOG.TXT and passes each on to ports.commentary. Music switches by the match rule of
// MusicForMatchStart and MusicForMatchEnd. The sheet is put in place once, already sealed, so a
// match cut short leaves the previous sheet whole. A record of the match (records/) is written
// after the sheet: the fresh seeds it drew, its parties as they stood, the sheet.
// With a fair match's proof (fair/fair_match.h, TakeFairMatch) the generator's words and every
// fresh seed are the proof's draws instead of fresh ones, and the record keeps the proof; the
// state's own seed source is as it was afterwards. The date plays no part in any draw.
MatchOutcome RunMatch(GameState& state, const MatchPorts& ports, Clock& clock,
                      const FairProof* fair = nullptr);

// The same bouts with the same draws and results, but no files, no restore, no trade, no music
// and no waits (fast_forward is set): what a match of this line-up against this party comes to.
// Without ports nothing is shown and no text is built.
MatchOutcome SimulateMatch(GameState& state, const MatchPorts& ports = {});

// The exchanges of the bouts of many simulated matches between the same warriors, each pairing of
// an own roster slot (0..9) with an opponent slot (10..14) worked out the first time a bout needs
// it. Valid while the abilities of those slots stay as they are: Forget() when they change.
class MatchExchanges {
 public:
  // The exchanges of the bout between the combatants loaded from the two slots.
  const BoutExchanges& Of(const std::array<AbilitySet, 2>& combatants, int own_slot,
                          int opponent_slot);
  void Forget() { ready_.fill(false); }

 private:
  std::array<BoutExchanges, kRosterSlots * kPartySize> made_;
  std::array<bool, kRosterSlots * kPartySize> ready_{};
  BoutExchanges other_;  // a pairing outside the slots above, made afresh
};

// SimulateMatch without ports, its bouts' exchanges taken from exchanges.
MatchOutcome SimulateMatch(GameState& state, MatchExchanges& exchanges);

}  // namespace torvo
