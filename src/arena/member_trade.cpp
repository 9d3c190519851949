/*
 * Lets the opponent party take over the roster slots that the line-up leaves free, once the player
 * agrees. Declining leaves the state unchanged.
 */
#include "arena/member_trade.h"

#include <algorithm>
#include <string>

#include "state/sjis_literal.h"

namespace torvo {

namespace {

bool InLineup(const GameState& state, int j) {
  return std::find(state.lineup.begin(), state.lineup.end(), j) != state.lineup.end();
}

}  // namespace

void CopyOpponentsToRoster(GameState& state) {
  int s = kOpponentFirst;
  // With a line-up of slots 0, 2, 4, 6 and 8, opponents 10 to 14 land in 1, 3, 5, 7 and 9.
  for (int j = 0; j < kRosterSlots && s < kOpponentFirst + kPartySize; ++j) {
    if (InLineup(state, j)) continue;
    state.slots[j] = state.slots[s];
    state.slots[j].ability.class_code = ClassCodeOf(state.slots[j].ability);
    ++s;
  }
}

bool OfferTrade(GameState& state, Box& box) {
  const std::string party(FieldText(state.opponent_party_name));
  std::string question = party + "のメンバーは仲間になりたそうにしています\n現在登録されている"_sj;
  // The departing warriors must be named before the copy overwrites them.
  for (int j = 0; j < kRosterSlots; ++j)
    if (!InLineup(state, j)) question += "、"_sj + std::string(FieldText(state.slots[j].name));
  question += "と別れ、仲間に加えますか？\n"_sj;
  if (!box.Ask(question, "トレードの要請"_sj)) return false;
  CopyOpponentsToRoster(state);
  box.Show(party + "のメンバーが仲間になりました\n正式登録するには『戦士登録』で登録して下さい"_sj,
           "トレード終了"_sj, BoxIcon::kInformation);
  return true;
}

}  // namespace torvo
