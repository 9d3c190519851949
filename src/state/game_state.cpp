/*
 * Gives the shared game state its defaults and moves warriors between its slots and the two
 * combatant entries. ClassCodeOf holds the class rule; LoadCombatant copies a slot's abilities and
 * applies it, StoreCombatant writes the entry back, and RederiveClass chains the two through entry
 * 0. A decoded party enters the opponent slots through SetOpponent, and ResetOpponentSlots puts
 * the defaults back; both keep state.opponent in step with those slots.
 */
#include "state/game_state.h"

#include "state/sjis_literal.h"

namespace torvo {

namespace {

// The position here is the index operator[] takes, so the order must stay 0..5 for the abilities
// and 6 for class_code. Callers must pass an index in 0..6.
constexpr std::int32_t AbilitySet::*kMembers[] = {
    &AbilitySet::at, &AbilitySet::df, &AbilitySet::hp,        &AbilitySet::in,
    &AbilitySet::dx, &AbilitySet::mp, &AbilitySet::class_code};

constexpr const char* kDefaultMagicNames[5] = {"火炎放射"_sj, "凍結崩壊"_sj, "雷電爆破"_sj,
                                               "闘神召喚"_sj, "精霊召喚"_sj};
constexpr const char* kDefaultAttackNames[5] = {"はっ！"_sj, "はっっ！！"_sj, "ヤッ！"_sj,
                                                "ヤッッ！！"_sj, "打撃攻撃！"_sj};
constexpr const char* kUnregisteredParty = "未登録パーティー"_sj;
constexpr const char* kPositionNames[kPartySize] = {"先鋒"_sj, "次鋒"_sj, "中堅"_sj, "副将"_sj,
                                                    "主将"_sj};

}  // namespace

std::int32_t& AbilitySet::operator[](int index) { return this->*kMembers[index]; }
std::int32_t AbilitySet::operator[](int index) const { return this->*kMembers[index]; }

void SetDefaultSlot(WarriorSlot& slot) {
  SetField(slot.name, "未登録・・・・・"_sj);
  // The six add up to 200, as registration requires, and class code 0 agrees with ClassCodeOf: 40
  // is not above 40, 30 is not above 30, and 30 + 30 is not above 70.
  slot.ability = AbilitySet{40, 30, 40, 30, 30, 30, 0};
  slot.use_detail = 1;
  SetField(slot.profile, "・プロフィール未登録・謎の人物・"_sj);
  SetField(slot.start_line, "開始時のセリフ・未登録・・・・・"_sj);
  SetField(slot.win_line, "勝ったときのセリフ・未登録・・・"_sj);
  SetField(slot.lose_line, "負けたときのセリフ・未登録・・・"_sj);
  for (int i = 0; i < 5; ++i) {
    SetField(slot.magic_names[i], kDefaultMagicNames[i]);
    SetField(slot.attack_names[i], kDefaultAttackNames[i]);
  }
}

void InitGameState(GameState& state) {
  for (int i = 0; i < kTrainingSlot; ++i) SetDefaultSlot(state.slots[i]);
  SetField(state.own_party_name, kUnregisteredParty);
  SetField(state.opponent_party_name, kUnregisteredParty);
  for (int p = 0; p < kPartySize; ++p) state.lineup[p] = p;
  state.coach_index = 0;
  state.arena_speed = 1;
  state.arena_detail = 1;
  state.training_speed = 1;
  state.training_detail = 1;
}

void ResetOpponentSlots(GameState& state) {
  for (int i = kOpponentFirst; i < kOpponentFirst + kPartySize; ++i) SetDefaultSlot(state.slots[i]);
  SetField(state.opponent_party_name, kUnregisteredParty);
  state.opponent.reset();
}

void SetOpponent(GameState& state, std::shared_ptr<const Party> party) {
  for (int p = 0; p < kPartySize; ++p) {
    const WarriorSlot& w = party->warriors[p];
    WarriorSlot& slot = state.slots[kOpponentFirst + p];
    slot.name = w.name;
    slot.ability = w.ability;
    slot.use_detail = w.use_detail;
    // Only the value 1 brings the texts over; with any other value the slot keeps the texts it
    // held before.
    if (w.use_detail != 1) continue;
    slot.profile = w.profile;
    slot.start_line = w.start_line;
    slot.win_line = w.win_line;
    slot.lose_line = w.lose_line;
    slot.magic_names = w.magic_names;
    slot.attack_names = w.attack_names;
  }
  state.opponent_party_name = party->name;
  state.attach_condition = party->has_trailer ? party->attach_condition : 0;
  if (party->has_trailer) state.attach_file_name = party->attach_file_name;
  // Later draws continue from where the file's scrambled stream ended, until the generator is
  // seeded again.
  state.random = party->after;
  // Moved last, because the lines above still read through party.
  state.opponent = std::move(party);
}

void SetOpponent(GameState& state, const Party& party) {
  SetOpponent(state, std::make_shared<const Party>(party));
}

std::string_view PositionName(int position) { return kPositionNames[position]; }

// With at 50, df 30, dx 40, in 20 and mp 30 the code is 8 + 2 = 10: df is not above 30, and in +
// mp is only 50.
std::int32_t ClassCodeOf(const AbilitySet& a) {
  std::int32_t code = 0;
  if (a.at > 40) code |= 8;
  if (a.df > 30) code |= 4;
  if (a.dx > 30) code |= 2;
  if (a.in + a.mp > 70) code |= 1;
  return code;
}

std::int32_t ComputeClass(GameState& state, int c) {
  AbilitySet& a = state.combatant_ability[c];
  a.class_code = ClassCodeOf(a);
  return a.class_code;
}

std::int32_t LoadCombatant(GameState& state, int slot, int c) {
  // The six abilities; the class is derived from them, never taken from the slot.
  state.combatant_ability[c] = state.slots[slot].ability;
  state.combatant_slot[c] = slot;
  return ComputeClass(state, c);
}

namespace {

bool SameWarrior(const WarriorSlot& a, const WarriorSlot& b) {
  bool same = FieldText(a.name) == FieldText(b.name) && a.ability == b.ability &&
              a.use_detail == b.use_detail && FieldText(a.profile) == FieldText(b.profile) &&
              FieldText(a.start_line) == FieldText(b.start_line) &&
              FieldText(a.win_line) == FieldText(b.win_line) &&
              FieldText(a.lose_line) == FieldText(b.lose_line);
  // One index serves both name arrays, which have five entries each.
  for (std::size_t k = 0; k < a.magic_names.size(); ++k)
    same = same && FieldText(a.magic_names[k]) == FieldText(b.magic_names[k]) &&
           FieldText(a.attack_names[k]) == FieldText(b.attack_names[k]);
  return same;
}

}  // namespace

bool PlaysAlike(const Party& a, const Party& b) {
  if (FieldText(a.name) != FieldText(b.name)) return false;
  for (int p = 0; p < kPartySize; ++p)
    if (!SameWarrior(a.warriors[p], b.warriors[p])) return false;
  return true;
}

void StoreCombatant(GameState& state, int slot, int c) {
  // class_code is copied along with the six abilities, so the entry's class must be derived before
  // this call.
  state.slots[slot].ability = state.combatant_ability[c];
}

void RederiveClass(GameState& state, int slot) {
  // Works through combatant 0: abilities being edited there are overwritten, and combatant_slot[0]
  // now names this slot.
  LoadCombatant(state, slot, 0);
  StoreCombatant(state, slot, 0);
}

}  // namespace torvo
