#include "arena/bout_engine.h"

#include <algorithm>
#include <string>

#include "arena/combat_rules.h"
#include "state/classes.h"
#include "state/sjis.h"
#include "state/sjis_literal.h"

namespace torvo {

namespace {

// The two summons are always announced by these names, never by a slot's own spell names.
constexpr const char* kDefaultSpellNames[3] = {"火炎放射"_sj, "凍結崩壊"_sj, "雷電爆破"_sj};
constexpr const char* kWarGodName = "闘神召喚"_sj;
constexpr const char* kSpiritName = "精霊召喚"_sj;

// A quiet bout has no ports at all (a simulated match's): the same bout, with every line, pause and
// port call left out when it is compiled.
template <bool kQuiet>
class Bout {
 public:
  Bout(GameState& state, const BoutPorts& ports, const BoutExchanges* exchanges)
      : state_(state),
        ports_(ports),
        text_(!kQuiet && ports.commentary != nullptr),
        given_(exchanges) {}

  int Run();

 private:
  const WarriorSlot& Slot(int side) const { return state_.slots[state_.combatant_slot[side]]; }
  std::string_view Name(int side) const { return FieldText(Slot(side).name); }
  // Profile and the start, win and lose lines.
  bool ShowsDetails(int side) const {
    return state_.bout_detail != 0 && Slot(side).use_detail == 1;
  }
  // Cries and the names of the three spell levels.
  bool ShowsOwnNames(int side) const {
    return state_.bout_detail == 1 && Slot(side).use_detail == 1;
  }

  bool Text() const { return !kQuiet && text_; }

  void Add(std::string_view line) {
    if (Text()) ports_.commentary->AddLine(line);
  }
  void Pause() {
    if constexpr (!kQuiet) {
      int speed = std::clamp(state_.bout_speed, 0, static_cast<int>(kSpeedWaits.size()) - 1);
      PacingWait(state_, ports_.pacing, kSpeedWaits[speed]);
    }
  }
  void UpdateGauges() {
    if constexpr (kQuiet)
      ClampCombatantValues(state_.combatant_ability);
    else
      UpdateBoutGauges(state_, ports_.gauges);
  }
  void AddQuote(int side, const TextField<kLineSize>& line) {
    if (Text()) Add(std::string(Name(side)) + "「"_sj + std::string(FieldText(line)) + "」"_sj);
  }
  // "　残りＨＰ" + H while the target still stands; nothing after the final blow.
  std::string Remaining(int target) const {
    std::int32_t hp = state_.combatant_ability[target].hp;
    return hp > 0 ? "　残りＨＰ"_sj + FullWidthNumber(hp) : std::string();
  }

  void Opening();
  void Act(int s);
  void Strike(int s);
  void Spell(int s);
  void Summon(int s, int tactic);
  int Closing(bool own_won);

  GameState& state_;
  const BoutPorts& ports_;
  const bool text_;
  std::int64_t actions_ = 0;
  // exchange_[s]: side s attacking the other, given or worked out once the bout has begun.
  const BoutExchanges* given_;
  BoutExchanges made_;
  const BoutExchanges* exchange_ = nullptr;
};

// A bout between warriors the game can write ends long before these: with abilities of at most
// 160, every action that can hurt takes at least one point and only the slower side's strikes can
// be dodged, so such a bout ends within a few hundred actions (152 the longest of two million
// random ones). A warrior from a damaged or hostile file (an agility of -20 or less never acts, a
// side that cannot be hurt never falls, 65535 hit points) is stopped by them, and the side with
// more hit points left wins. 10,000 actions keep such a bout to about 30,000 lines, which the
// arena shows fast-forwarded in under half a minute rather than for hours.
#ifndef TORVO_FUZZING_BOUT_LIMITS
constexpr std::int64_t kMaxBoutRounds = 10'000'000;
constexpr std::int64_t kMaxBoutActions = 10'000;
#else
constexpr std::int64_t kMaxBoutRounds = 20'000;
constexpr std::int64_t kMaxBoutActions = 200;
#endif

template <bool kQuiet>
void Bout<kQuiet>::Opening() {
  Add("-------------------------------------------");
  if (Text())
    Add("　　★"_sj + std::string(Name(0)) + "　ｖｓ　"_sj + std::string(Name(1)) + "★"_sj);
  for (int side = 0; side < 2; ++side)
    if (Text() && ShowsDetails(side))
      Add(std::string(Name(side)) + "　"_sj + std::string(FieldText(Slot(side).profile)));
  Pause();
  Add("");
  for (int side = 0; side < 2; ++side) {
    if (!ShowsDetails(side)) continue;
    AddQuote(side, Slot(side).start_line);
    Pause();
  }
  if constexpr (!kQuiet) {
    if (ports_.pacing && ports_.pacing->StepChoice() == 0) {
      if (ports_.box)
        ports_.box->Show("試合を開始します"_sj,
                         ports_.notice_caption ? ports_.notice_caption : "試合開始"_sj,
                         BoxIcon::kInformation);
      ports_.pacing->ProcessEvents();
    } else {
      if (ports_.pacing) ports_.pacing->ProcessEvents();
      PacingWait(state_, ports_.pacing, 3);
    }
  }
  state_.random.Seed(state_.seeds);
  Add("");
  Add("");
  Add("　　＝＝＝Ｔｏｒｖｏ！！！＝＝＝"_sj);
  Pause();
  state_.combatant_boost = {};
}

template <bool kQuiet>
void Bout<kQuiet>::Strike(int s) {
  const int t = 1 - s;
  const CombatantBoost& boost = state_.combatant_boost[s];
  std::int32_t n = StrikeDamage((*exchange_)[s], state_.random, boost.war_god + 1, boost.counter);
  state_.combatant_ability[t].hp -= n;
  if (!kQuiet && ports_.actions)
    ports_.actions->Acted({s, 0, boost.war_god + 1, boost.counter != 0, n});
  if (!Text()) return;
  std::string first(Name(s));
  if (ShowsOwnNames(s)) {
    int cry = std::min(n / 4, 3);
    first += "の攻撃　「"_sj + std::string(FieldText(Slot(s).attack_names[cry])) + "」"_sj;
  } else {
    first += "の攻撃！"_sj;
  }
  Add(first);
  if (n == 0) {
    Add(s == 0 ? "しかし、かわされてしまった！"_sj : "しかし、うまくかわした！"_sj);
  } else if (s == 0) {
    Add(FullWidthNumber(n) + "のダメージを与えた！"_sj + Remaining(t) + "！"_sj);
  } else {
    Add(FullWidthNumber(n) + "のダメージを与えられた！"_sj + Remaining(t) + "！！"_sj);
  }
}

template <bool kQuiet>
void Bout<kQuiet>::Spell(int s) {
  const int t = 1 - s;
  const CombatantBoost& boost = state_.combatant_boost[s];
  int level = SpellLevelFor(state_.combatant_ability[s].mp);  // before anything is paid
  std::int32_t n = SpellDamage((*exchange_)[s], state_.combatant_ability[s].mp, state_.random,
                               boost.war_god + 1, boost.counter);
  if (level > 0) state_.combatant_ability[s].mp -= kSpellCost[level - 1];
  state_.combatant_ability[t].hp -= n;
  if (!kQuiet && ports_.actions)
    ports_.actions->Acted({s, level, boost.war_god + 1, boost.counter != 0, n});
  if (!Text()) return;
  int index = std::max(level, 1) - 1;
  std::string spell = ShowsOwnNames(s) ? std::string(FieldText(Slot(s).magic_names[index]))
                                       : std::string(kDefaultSpellNames[index]);
  if (s == 0) {
    Add(std::string(Name(s)) + "は"_sj + spell + "の呪文を唱えた"_sj);
    Add(FullWidthNumber(n) + "のダメージ！"_sj + Remaining(t) + "！"_sj);
  } else {
    Add(std::string(Name(s)) + "は"_sj + spell + "の呪文を唱えてきた！"_sj);
    Add(FullWidthNumber(n) + "のダメージを与えられた！"_sj + Remaining(t) + "！"_sj);
  }
}

template <bool kQuiet>
void Bout<kQuiet>::Summon(int s, int tactic) {
  if (Text()) {
    std::string name(Name(s));
    if (tactic == kSummonWarGod) {
      if (s == 0) {
        Add(name + "は"_sj + kWarGodName + "の呪文を唱えた"_sj);
        Add(name + "の全身に闘神の力がみなぎる！！"_sj);
      } else {
        Add(name + "が"_sj + kWarGodName + "の呪文を唱えてきた"_sj);
        Add(name + "の体からは凄い闘気が放たれている！！"_sj);
      }
    } else if (s == 0) {
      Add(name + "は"_sj + kSpiritName + "の呪文を唱えた！"_sj);
      Add(name + "のカウンター攻撃が開始される！！"_sj);
    } else {
      Add(name + "に"_sj + kSpiritName + "の呪文を唱えられた！"_sj);
      Add(name + "はカウンター攻撃が可能になった！！"_sj);
    }
  }
  if (tactic == kSummonWarGod) {
    state_.combatant_ability[s].mp -= kWarGodCost;
    state_.combatant_boost[s].war_god = 1;
  } else {
    state_.combatant_ability[s].mp -= kSpiritCost;
    state_.combatant_boost[s].counter = 1;
  }
}

template <bool kQuiet>
void Bout<kQuiet>::Act(int s) {
  Add("");
  ++actions_;
  int tactic = ChooseTactic((*exchange_)[s], state_.combatant_ability[s].mp,
                            state_.combatant_boost[s], state_.random);
  switch (tactic) {
    case kStrike:
      Strike(s);
      break;
    case kSpell:
      Spell(s);
      break;
    default:
      Summon(s, tactic);
      break;
  }
  UpdateGauges();
  Pause();
}

template <bool kQuiet>
int Bout<kQuiet>::Closing(bool own_won) {
  UpdateGauges();
  const int winner = own_won ? 0 : 1;
  const int loser = 1 - winner;
  Add("");
  if (Text()) {
    if (own_won)
      Add(std::string(Name(0)) + "は"_sj + std::string(Name(1)) + "に勝利した！！"_sj);
    else
      Add(std::string(Name(0)) + "は負けてしまった"_sj);
  }
  Add("");
  Pause();
  if (ShowsDetails(winner)) {
    AddQuote(winner, Slot(winner).win_line);
    Pause();
  }
  if (ShowsDetails(loser)) {
    AddQuote(loser, Slot(loser).lose_line);
    Pause();
  }
  Add("");
  return winner;
}

template <bool kQuiet>
int Bout<kQuiet>::Run() {
  Opening();
  const AbilitySet& own = state_.combatant_ability[0];
  const AbilitySet& opp = state_.combatant_ability[1];
  if (given_) {
    exchange_ = given_;
  } else {
    made_ = BoutExchangesOf(state_.combatant_ability);
    exchange_ = &made_;
  }
  // An action spends hit and magic points only: the agility, and so each timer's fall per round,
  // stays as it was when the bout began.
  const std::array<std::int64_t, 2> fall{std::int64_t{own.dx} + 20, std::int64_t{opp.dx} + 20};
  // Wide enough that no abilities a file can hold make a timer overflow within the limits below.
  std::array<std::int64_t, 2> timer{1000, 1000};
  for (std::int64_t round = 0; own.hp > 0 && opp.hp > 0; ++round) {
    // The rounds before either side's timer falls below 0 change nothing but the timers: they
    // are passed at once (a side whose timer cannot fall never acts).
    const auto idle = [&](int side) {
      if (fall[side] <= 0) return kMaxBoutRounds;
      return timer[side] < 0 ? 0 : timer[side] / fall[side];
    };
    const std::int64_t passed = std::min({idle(0), idle(1), kMaxBoutRounds - round});
    round += passed;
    timer[0] -= fall[0] * passed;
    timer[1] -= fall[1] * passed;
    if (round == kMaxBoutRounds || actions_ >= kMaxBoutActions) {
      // The side with fewer hit points left falls, as in any other bout's end.
      const int loser = own.hp > opp.hp ? 1 : 0;
      state_.combatant_ability[loser].hp = 0;
      return Closing(loser == 1);
    }
    timer[0] -= fall[0];
    if (timer[0] < 0) {
      timer[0] += 1000;  // the action begins by winding its side's timer up again
      Act(0);
    }
    if (opp.hp <= 0) break;
    timer[1] -= fall[1];
    if (timer[1] < 0) {
      timer[1] += 1000;
      Act(1);
    }
  }
  return Closing(own.hp > 0);
}

}  // namespace

void PacingWait(GameState& state, Pacing* pacing, int seconds) {
  if (!pacing) return;
  if (state.fast_forward == 0) {
    for (int slice = 0; slice < seconds * 25; ++slice) {
      pacing->ProcessEvents();
      pacing->WaitSlice();
      if (state.fast_forward == 1) break;
    }
  }
  pacing->ProcessEvents();
}

void UpdateBoutGauges(GameState& state, BoutGauges* gauges) {
  ClampCombatantValues(state.combatant_ability);
  if (!gauges) return;
  const AbilitySet& own = state.combatant_ability[0];
  const AbilitySet& opp = state.combatant_ability[1];
  gauges->SetGauges(opp.hp, opp.mp, own.hp, own.mp);
}

BoutExchanges BoutExchangesOf(const std::array<AbilitySet, 2>& combatants) {
  return {ExchangeOf(combatants[0], combatants[1]), ExchangeOf(combatants[1], combatants[0])};
}

namespace {

int RunBoutWith(GameState& state, const BoutPorts& ports, const BoutExchanges* exchanges) {
  const bool quiet =
      !ports.commentary && !ports.pacing && !ports.gauges && !ports.box && !ports.actions;
  return quiet ? Bout<true>(state, ports, exchanges).Run()
               : Bout<false>(state, ports, exchanges).Run();
}

}  // namespace

int RunBout(GameState& state, const BoutPorts& ports) { return RunBoutWith(state, ports, nullptr); }

int RunBout(GameState& state, const BoutPorts& ports, const BoutExchanges& exchanges) {
  return RunBoutWith(state, ports, &exchanges);
}

}  // namespace torvo
