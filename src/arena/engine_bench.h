// The engine's signature: a fixed list of seeded matches between two fixed parties, and a
// checksum (FNV-1a) of everything they produced: each match's winner, bouts, own warriors beaten,
// remaining hit points, and the generator's two words when it ended. The checksum changes only
// when a rule or a draw changes; a commit that changes the rules quotes the new one
// (`torvo-cli bench`), and a core test holds the current one.
#pragma once

#include <cstdint>

#include "state/game_state.h"

namespace torvo {

inline constexpr int kEngineBenchMatches = 3000;

struct EngineBench {
  int matches = 0;
  int own_wins = 0;
  std::uint64_t checksum = 0;
};

// Plays matches of the prepared state without commentary (match i seeded from
// MatchSeed(20240310, i)) and sums them up.
EngineBench EngineChecksum(const GameState& prepared, int matches);
// The bench's own matches.
EngineBench RunEngineBench(int matches = kEngineBenchMatches);

}  // namespace torvo
