#include "arena/engine_bench.h"

#include <array>
#include <memory>

#include "arena/match_series.h"
#include "arena/match_simulation.h"
#include "state/game_state.h"

namespace torvo {

namespace {

// Five warriors of different classes against five monsters: strikes, spells of every level,
// summons, dodges and counters all occur.
GameState BenchState() {
  GameState s;
  InitGameState(s);
  const std::array<std::array<int, 6>, kPartySize> own = {{{60, 40, 40, 20, 20, 20},
                                                           {10, 20, 50, 60, 10, 50},
                                                           {20, 20, 40, 40, 20, 60},
                                                           {45, 35, 45, 25, 35, 15},
                                                           {30, 30, 30, 40, 30, 40}}};
  const std::array<std::array<int, 6>, kPartySize> monsters = {{{45, 29, 39, 29, 29, 29},
                                                                {35, 31, 41, 31, 31, 31},
                                                                {40, 40, 50, 20, 30, 20},
                                                                {30, 20, 30, 40, 40, 40},
                                                                {50, 35, 45, 25, 25, 20}}};
  for (int p = 0; p < kPartySize; ++p) {
    for (int i = 0; i < AbilitySet::kAbilities; ++i) {
      s.slots[p].ability[i] = own[p][i];
      s.slots[kOpponentFirst + p].ability[i] = monsters[p][i];
    }
    for (int slot : {p, kOpponentFirst + p})
      s.slots[slot].ability.class_code = ClassCodeOf(s.slots[slot].ability);
  }
  s.arena_detail = 0;
  return s;
}

}  // namespace

EngineBench EngineChecksum(const GameState& prepared, int matches) {
  EngineBench bench;
  std::uint64_t hash = 0xcbf29ce484222325ull;
  auto mix = [&hash](std::int64_t v) {
    for (int i = 0; i < 8; ++i) {
      hash ^= static_cast<std::uint8_t>(v >> (8 * i));
      hash *= 0x100000001b3ull;
    }
  };
  // One state for every match, as a simulation's worker keeps one: a match takes nothing from
  // the one before (its bouts load their combatants, seed the generator and reset the summons).
  auto state = std::make_unique<GameState>(prepared);
  GameState& s = *state;
  MatchExchanges exchanges;
  for (int i = 0; i < matches; ++i) {
    s.seeds = SeedSource(MatchSeed(20240310, static_cast<std::uint32_t>(i)));
    const MatchOutcome out = SimulateMatch(s, exchanges);
    bench.own_wins += out.winner == 0;
    for (std::int64_t v : {std::int64_t{out.winner}, std::int64_t{out.bouts},
                           std::int64_t{out.own_beaten}, std::int64_t{out.hp_total},
                           std::int64_t{s.random.add_word}, std::int64_t{s.random.mix_word}})
      mix(v);
  }
  bench.matches = matches;
  bench.checksum = hash;
  return bench;
}

EngineBench RunEngineBench(int matches) { return EngineChecksum(BenchState(), matches); }

}  // namespace torvo
