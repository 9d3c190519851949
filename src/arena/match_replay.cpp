/*
 * Rebuilds a recorded match in a fresh game state, plays it through the same match text and sheet
 * steps, and compares sheet texts line by line. The state must be prepared before it is played,
 * because play uses up the recorded seeds and generator words. The outcome then decides whether a
 * received sheet is compared at all.
 */
#include "arena/match_replay.h"

#include <vector>

#include "arena/commentary_memo.h"
#include "certificate/news_sheet.h"
#include "state/sjis.h"
#include "state/sjis_literal.h"

namespace torvo {

void PrepareReplay(const MatchRecord& record, GameState& state, int detail) {
  state = GameState{};
  SetOpponent(state, record.opponent);
  SetField(state.last_party_file, record.opponent_file_name);
  for (int p = 0; p < kPartySize; ++p) {
    state.slots[p] = record.own[p];
    state.lineup[p] = p;
  }
  state.own_party_name = record.summary.own_party_name;
  // Detail 0 is a real choice, so only a negative value falls back to the record's.
  state.arena_detail = detail >= 0 ? detail : record.summary.detail;
  state.random.add_word = record.random_add_word;
  state.random.mix_word = record.random_mix_word;
  state.seeds.Replay(record.seeds);
}

ReplayResult PlayReplay(GameState& state, const MatchRecord& record, const MatchPorts& ports) {
  ReplayResult result;
  CommentaryMemo memo(ports.commentary);
  MatchPorts shown = ports;
  shown.commentary = &memo;
  shown.music = nullptr;
  if (ports.board) ports.board->SetMatchRunning(true);
  memo.Clear();
  if (ports.pacing) ports.pacing->ProcessEvents();
  // Cleared after the pending events have run, so a fast-forward press among them does not carry
  // into the replay.
  state.fast_forward = 0;
  state.bout_speed = state.arena_speed;
  state.bout_detail = state.arena_detail;

  NewsSheet sheet;
  StillClock at(record.summary.when);
  StartNewsSheet(state, at, sheet);
  PlayMatchText(state, shown, memo, sheet, result.outcome);
  // Taken before the closing lines below, which therefore reach the front end but not the returned
  // log.
  result.log = memo.FileText();
  CloseNewsSheet(sheet);
  result.sheet = SealedSheetBytes(state, sheet);

  const MatchOutcome& o = result.outcome;
  const MatchSummary& s = record.summary;
  // Both seed counts must be zero: a replay that draws too many or too few seeds has left the
  // recorded course even if the result agrees.
  result.faithful = state.seeds.replay_overruns() == 0 && state.seeds.replay_left() == 0 &&
                    o.winner == s.winner && o.bouts == s.bouts && o.own_beaten == s.own_beaten &&
                    o.opponent_beaten == s.opponent_beaten && o.hp_total == s.hp_total;

  memo.AddLine("");
  memo.AddLine("＊試合終了です＊"_sj);
  state.fast_forward = 0;
  if (ports.board) ports.board->SetMatchRunning(false);
  return result;
}

ReplayResult ReplayMatch(const MatchRecord& record, const MatchPorts& ports, int detail) {
  GameState state;
  PrepareReplay(record, state, detail);
  return PlayReplay(state, record, ports);
}

namespace {

// The views point into text, which must outlive them. A final line end adds no empty line:
// "a\r\nb" and "a\nb\n" both give a and b.
std::vector<std::string_view> SheetLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    pos = end + 1;
  }
  return lines;
}

}  // namespace

SheetDifference CompareSheets(std::string_view expected, std::string_view found) {
  SheetDifference d;
  // Lines as text mode reads them: a line end differs from no other line end.
  const std::vector<std::string_view> a = SheetLines(expected), b = SheetLines(found);
  std::size_t k = 0;
  while (k < a.size() && k < b.size() && a[k] == b[k]) ++k;
  const bool ends_alike =
      (!expected.empty() && expected.back() == '\n') == (!found.empty() && found.back() == '\n');
  if (k == a.size() && k == b.size() && ends_alike) return d;
  d.same = false;
  d.line = static_cast<int>(k) + 1;
  if (k < a.size()) d.expected = std::string(a[k]);
  if (k < b.size()) d.found = std::string(b[k]);
  // The first character that differs, counted whole (a double-byte character is one).
  std::size_t at = 0, characters = 0;
  while (at < d.expected.size() && at < d.found.size()) {
    const std::size_t width = IsLeadByte(static_cast<unsigned char>(d.expected[at])) ? 2 : 1;
    if (d.expected.compare(at, width, d.found, at, width) != 0) break;
    at += width;
    ++characters;
  }
  // Counts from 0, unlike column: after one shared double-byte character, A against B gives
  // byte_column 2 and column 2.
  d.byte_column = at;
  d.column = static_cast<int>(characters) + 1;
  return d;
}

SheetVerification VerifySheet(std::string_view sheet_bytes, const ReplayResult& replay) {
  SheetVerification v;
  GameRandom random;
  v.reading = ReadSheet(random, sheet_bytes);
  v.replays = replay.faithful;
  // Otherwise difference keeps its default of same, which is why verified() also asks for replays.
  if (v.replays) v.difference = CompareSheets(replay.sheet, v.reading.sheet);
  return v;
}

SheetVerification VerifySheet(std::string_view sheet_bytes, const MatchRecord& record) {
  return VerifySheet(sheet_bytes, ReplayMatch(record));
}

}  // namespace torvo
