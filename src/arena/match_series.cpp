/*
 * Plays a relay between two line-ups and carries out what follows from its result. One loop,
 * PlayBouts, decides every match here: RunMatch reaches it through PlayMatchText with a news
 * sheet, and both SimulateMatch overloads call it directly without one. The loop leaves its counts
 * in a MatchOutcome, which later steps read to word the verdict and to decide on the restore and
 * the trade. RunMatch depends on its order: seeds in place, starting state copied, tape started,
 * bouts played, tape taken, files written, and only then the steps that may change the roster or
 * the opponent list.
 */
#include "arena/match_series.h"

#include <optional>
#include <string>
#include <vector>

#include "arena/bout_engine.h"
#include "arena/commentary_memo.h"
#include "arena/member_trade.h"
#include "arena/opponent_list.h"
#include "attachment/attachment.h"
#include "certificate/news_sheet.h"
#include "fair/fair_match.h"
#include "files/game_path.h"
#include "files/party_file.h"
#include "files/whole_write.h"
#include "records/match_record.h"
#include "records/record_folder.h"
#include "state/classes.h"
#include "state/sjis_literal.h"

namespace torvo {

VersusPanel PairingPanel(const GameState& state, int e, int m, bool padded) {
  const WarriorSlot& opp = state.slots[kOpponentFirst + e];
  // Own warriors are reached through the line-up, while opponents stand in their slots in fighting
  // order.
  const WarriorSlot& own = state.slots[state.lineup[m]];
  auto pad = [padded](std::string_view text, std::size_t width) {
    return padded ? PadRight(text, width) : std::string(text);
  };
  VersusPanel p;
  p.en_order = PositionName(e);
  p.my_order = PositionName(m);
  p.en_class = pad(ClassName(opp.ability.class_code), 8);
  p.my_class = pad(ClassName(own.ability.class_code), 8);
  p.en_name = pad(FieldText(opp.name), 16);
  p.my_name = pad(FieldText(own.name), 16);
  p.en_vit = opp.ability.hp;
  p.en_mag = opp.ability.mp;
  p.my_vit = own.ability.hp;
  p.my_mag = own.ability.mp;
  return p;
}

namespace {

// The relay of bouts. sheet is null when no sheet is kept, exchanges when each bout works its own
// out.
void PlayBouts(GameState& state, const MatchPorts& ports, NewsSheet* sheet, MatchOutcome& out,
               MatchExchanges* exchanges = nullptr) {
  Commentary* text = ports.commentary;
  MatchBoard* board = ports.board;
  const BoutPorts bout{text, ports.pacing, board, ports.box, nullptr};
  // m and e are each both the position now in the ring and the number of warriors that side has
  // lost. Every bout raises exactly one of them, so m + e equals n after each bout.
  int m = 0, e = 0, n = 0, result = 0;
  while (m < kPartySize && e < kPartySize) {
    const int own_slot = state.lineup[m];
    const int opp_slot = kOpponentFirst + e;
    // The own warrior is loaded as combatant 0 and the opponent as combatant 1. RunBout's result
    // uses the same numbering, which is why it can index combatant_ability below.
    LoadCombatant(state, own_slot, 0);
    LoadCombatant(state, opp_slot, 1);
    if (board) {
      board->ShowVersus(PairingPanel(state, e, m, true));
      board->DrawPairingLine(e, m, true);
    }
    if (text) {
      text->AddLine("-------------------------------------------");
      text->AddLine("【第"_sj + std::to_string(n + 1) + "試合】"_sj);
    }
    // The exchanges are looked up only after both combatants are loaded, because a pairing not
    // seen before is worked out from combatant_ability.
    result = exchanges
                 ? RunBout(state, bout, exchanges->Of(state.combatant_ability, own_slot, opp_slot))
                 : RunBout(state, bout);
    if (board) board->DrawPairingLine(e, m, false);
    ++n;
    // n has already been raised, so entries count from 1. The winner's remaining hit points must
    // be read here, before the next pass loads new combatants over them.
    if (sheet)
      WriteBoutEntry(state, *sheet, n, own_slot, opp_slot, result == 0 ? own_slot : opp_slot,
                     state.combatant_ability[result].hp);
    if (result == 0) {
      if (board) board->DrawLoserCross(e, 0);
      ++out.own_bouts_won[m];
      ++e;
    } else {
      if (board) board->DrawLoserCross(m, 1);
      ++m;
    }
    // Only a step choice of 0 stops at the message box. Any other choice, or no pacing port at
    // all, takes the timed wait instead.
    if (ports.pacing && ports.pacing->StepChoice() == 0) {
      if (ports.box) ports.box->Show("次へ進みます"_sj, "１試合終了"_sj, BoxIcon::kInformation);
    } else {
      if (ports.pacing) ports.pacing->ProcessEvents();
      PacingWait(state, ports.pacing, 3);
    }
    // The generator is reseeded after every bout, the last included, so a match of seven bouts
    // reseeds seven times. Skipping the last one would change how many seeds a match consumes.
    state.random.Seed(state.seeds);
    if (text) text->AddLine("");
  }
  // The loop ends on the bout that brings one side to five losses, so the winner of that bout is
  // also the winner of the match.
  out.winner = result;
  out.own_beaten = m;
  out.opponent_beaten = e;
  out.bouts = n;
  // The last winner's hit points left, plus the stored hit points of its team-mates behind it.
  if (result == 0) {
    // Combatant 0 still holds the state in which the last bout left it. With m = 2, 40 points left
    // and stored values of 120 and 90 at positions 3 and 4, the total is 250.
    out.hp_total = state.combatant_ability[0].hp;
    for (int p = m + 1; p < kPartySize; ++p)
      out.hp_total += state.slots[state.lineup[p]].ability.hp;
  } else {
    out.hp_total = state.combatant_ability[1].hp;
    for (int p = e + 1; p < kPartySize; ++p)
      out.hp_total += state.slots[kOpponentFirst + p].ability.hp;
  }
}

}  // namespace

// With two own warriors beaten, a win meets conditions 1 and 2 but not 3. A value outside 1 to 3
// never restores anything.
bool RestoreConditionMet(int attach_condition, bool own_team_won, int own_beaten) {
  if (!own_team_won) return false;
  switch (attach_condition) {
    case 1:
      return true;
    case 2:
      return own_beaten < 3;
    case 3:
      return own_beaten == 0;
    default:
      return false;
  }
}

bool TradeConditionMet(const GameState& state, bool own_team_won, int own_beaten,
                       std::int32_t uptime_seconds) {
  // The comparison is strict: with a start at 1000 seconds, an up-time of 10296 is refused and
  // 10297 passes. Both sides are widened to 64 bits so that the sum cannot overflow.
  return own_team_won && own_beaten < 3 &&
         static_cast<std::int64_t>(uptime_seconds) >
             static_cast<std::int64_t>(state.start_seconds) + kTradeAfterSeconds;
}

// The bouts write through shown.commentary, while the opening and closing lines go straight to
// memo. The caller must therefore make shown.commentary that same memo, or the text is split
// between two places.
void PlayMatchText(GameState& state, const MatchPorts& shown, CommentaryMemo& memo,
                   NewsSheet& sheet, MatchOutcome& out) {
  memo.AddLine("《Ｔｏｒｖｏ！》　本戦試合開始です"_sj);
  PlayBouts(state, shown, &sheet, out);

  const bool own_won = out.winner == 0;
  const std::string own_name(FieldText(state.own_party_name));
  const std::string opp_name(FieldText(state.opponent_party_name));
  // The verdict needs hp_total, which PlayBouts fills in only after the last bout.
  WriteVerdict(sheet, own_won ? own_name : opp_name, out.hp_total);
  if (own_won) {
    memo.AddLine("見事に"_sj + own_name + "は勝利をおさめました！"_sj);
    memo.AddLine("");
    memo.AddLine(opp_name + "の健闘を讃えつつ、"_sj);
    memo.AddLine(own_name + "は競技場を後にしました"_sj);
  } else {
    memo.AddLine("残念ながらこの試合を制したのは"_sj + opp_name + "でした"_sj);
    memo.AddLine(own_name + "には、さらなる成長が期待されます"_sj);
  }
}

namespace {

// Whether two warriors fight and are named alike: a match reads the texts of a warrior only when
// its details are in use.
bool SameInPlay(const WarriorSlot& a, const WarriorSlot& b) {
  if (FieldText(a.name) != FieldText(b.name) || !(a.ability == b.ability) ||
      a.use_detail != b.use_detail)
    return false;
  // Both flags are known to be equal here, so testing one is enough. For any value but 1,
  // differing texts do not count as a difference.
  if (a.use_detail != 1) return true;
  auto same = [](const auto& x, const auto& y) { return FieldText(x) == FieldText(y); };
  for (int k = 0; k < 5; ++k)
    if (!same(a.magic_names[k], b.magic_names[k]) || !same(a.attack_names[k], b.attack_names[k]))
      return false;
  return same(a.profile, b.profile) && same(a.start_line, b.start_line) &&
         same(a.win_line, b.win_line) && same(a.lose_line, b.lose_line);
}

// What a record needs from the moment the match starts: the parties as they stand and the
// generator. The opponent is the party the slots were set from, as its file was read; when the
// slots no longer hold it (the defaults, or changed since), no record is kept.
std::optional<MatchRecord> RecordMatchStart(const GameState& state) {
  MatchRecord record;
  // The own party is stored by line-up position, not by roster slot, so the record keeps the
  // fighting order.
  for (int p = 0; p < kPartySize; ++p) record.own[p] = state.slots[state.lineup[p]];
  record.summary.own_party_name = state.own_party_name;
  record.summary.opponent_party_name = state.opponent_party_name;
  record.summary.detail = state.arena_detail;
  record.random_add_word = state.random.add_word;
  record.random_mix_word = state.random.mix_word;
  record.opponent_file_name = std::string(FieldText(state.last_party_file));
  if (!state.opponent || record.opponent_file_name.empty() || state.arena_detail < 0 ||
      state.arena_detail > 2)
    return std::nullopt;
  const Party& opponent = *state.opponent;
  if (FieldText(opponent.name) != FieldText(state.opponent_party_name)) return std::nullopt;
  for (int e = 0; e < kPartySize; ++e)
    if (!SameInPlay(opponent.warriors[e], state.slots[kOpponentFirst + e])) return std::nullopt;
  record.opponent = opponent;
  return record;
}

}  // namespace

MatchOutcome RunMatch(GameState& state, const MatchPorts& ports, Clock& clock,
                      const FairProof* fair) {
  MatchOutcome out;
  CommentaryMemo memo(ports.commentary);
  MatchPorts shown = ports;
  shown.commentary = &memo;
  SilentBox silent;
  Box& box = ports.box ? *ports.box : silent;
  if (ports.board) ports.board->SetMatchRunning(true);
  if (ports.music) MusicForMatchStart(state.bgm_index, state.party_theme_found, *ports.music);
  memo.Clear();
  if (ports.pacing) ports.pacing->ProcessEvents();
  state.fast_forward = 0;
  state.bout_speed = state.arena_speed;
  state.bout_detail = state.arena_detail;

  // A fair match draws from its proof alone; the fresh source waits for what follows the match.
  SeedSource fresh_seeds;
  // This has to come before RecordMatchStart, which copies the generator's two words, and before
  // StartTape, because replacing the source afterwards would lose the tape begun on it.
  if (fair) {
    const FairDraws draws = DrawsOf(*fair);
    fresh_seeds = std::move(state.seeds);
    state.seeds = SeedSource(0);
    state.seeds.Replay(draws.seeds);
    state.random.add_word = draws.add_word;
    state.random.mix_word = draws.mix_word;
  }
  // An empty result does not stop the match; it only means that no record is written at the end.
  std::optional<MatchRecord> record = RecordMatchStart(state);
  state.seeds.StartTape();
  NewsSheet sheet;
  StillClock at(clock.Now(), &clock);
  // Until the file is written, sheet_written means only that the sheet was begun. The bouts are
  // played and entered on it either way.
  out.sheet_written = BeginNewsSheet(state, at, sheet);
  if (record) record->summary.when = at.Now();
  PlayMatchText(state, shown, memo, sheet, out);
  // The tape belongs to the current source, so it must be taken before a fair match puts the
  // set-aside source back.
  std::vector<std::int32_t> seeds = state.seeds.TakeTape();
  if (fair) state.seeds = std::move(fresh_seeds);
  const bool own_won = out.winner == 0;

  out.log_written = WriteGameFile(state.program_dir, kMatchLogFileName, memo.FileText());
  if (!out.log_written)
    box.Show("試合の記録ファイル [ALL_LOG.TXT] が書けません\n書き込み禁止していませんか？"_sj,
             "試合の記録"_sj, BoxIcon::kStop);

  // This stays empty when the sheet could not be begun. If only the write fails, it holds the
  // bytes but they are not put into the record.
  std::string sealed;
  if (out.sheet_written) {
    CloseNewsSheet(sheet);
    sealed = SealedSheetBytes(state, sheet);
    out.sheet_written = WriteGameFile(state.program_dir, kNewsFileName, sealed);
  }

  // A match over either size limit is left unrecorded, and record_name stays empty.
  if (record && seeds.size() <= kMaxRecordSeeds && sealed.size() <= kMaxRecordSheetBytes) {
    MatchSummary& summary = record->summary;
    summary.winner = out.winner;
    summary.bouts = out.bouts;
    summary.own_beaten = out.own_beaten;
    summary.opponent_beaten = out.opponent_beaten;
    summary.hp_total = out.hp_total;
    record->seeds = std::move(seeds);
    if (out.sheet_written) record->sheet = std::move(sealed);
    if (fair) record->proof = *fair;
    out.record_name = WriteRecord(state.program_dir, *record);
    // A fair match whose record could not be written is not reported as fair, since no file then
    // holds its proof.
    out.fair = fair && !out.record_name.empty();
  }

  if (RestoreConditionMet(state.attach_condition, own_won, out.own_beaten)) {
    if (std::optional<std::string> written = RestoreAttachment(state, box)) {
      out.restored = true;
      box.Show("勝利おめでとうございます！\n添付ファイル ["_sj + *written + "] が復元されました"_sj,
               "添付ファイルの復元"_sj, BoxIcon::kInformation);
      // The list is reloaded before the board refreshes, so that the board does not redraw the
      // entries from before the restore.
      ReloadOpponents(state);
      if (ports.board) ports.board->RefreshOpponents();
    }
  }

  if (TradeConditionMet(state, own_won, out.own_beaten, UptimeSeconds(clock))) {
    // This is set before the question is asked, so it is also true when the player declines.
    out.trade_offered = true;
    OfferTrade(state, box);
  }

  // The log file has already been written, so these last two lines are not in it.
  memo.AddLine("");
  memo.AddLine("＊試合終了です＊"_sj);
  if (ports.music) MusicForMatchEnd(state.bgm_index, state.party_theme_found, *ports.music);
  state.fast_forward = 0;
  if (ports.board) ports.board->SetMatchRunning(false);
  return out;
}

MatchOutcome SimulateMatch(GameState& state, const MatchPorts& ports) {
  MatchOutcome out;
  state.bout_speed = state.arena_speed;
  state.bout_detail = state.arena_detail;
  // Nobody watches: the pauses would only call empty event hooks.
  state.fast_forward = 1;
  PlayBouts(state, ports, nullptr, out);
  return out;
}

const BoutExchanges& MatchExchanges::Of(const std::array<AbilitySet, 2>& combatants, int own_slot,
                                        int opponent_slot) {
  const int e = opponent_slot - kOpponentFirst;
  if (own_slot < 0 || own_slot >= kRosterSlots || e < 0 || e >= kPartySize) {
    // A later call with another outside pairing overwrites this result, so the returned reference
    // must not be kept across calls.
    other_ = BoutExchangesOf(combatants);
    return other_;
  }
  // Own slot 3 against opponent slot 12 gives e = 2 and index 3 * 5 + 2 = 17.
  const auto k = static_cast<std::size_t>(own_slot * kPartySize + e);
  // Once an entry is ready, combatants is not looked at again, so changed abilities go unnoticed
  // until Forget() is called.
  if (!ready_[k]) {
    made_[k] = BoutExchangesOf(combatants);
    ready_[k] = true;
  }
  return made_[k];
}

MatchOutcome SimulateMatch(GameState& state, MatchExchanges& exchanges) {
  MatchOutcome out;
  state.bout_speed = state.arena_speed;
  state.bout_detail = state.arena_detail;
  state.fast_forward = 1;
  PlayBouts(state, {}, nullptr, out, &exchanges);
  return out;
}

}  // namespace torvo
