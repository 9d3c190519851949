// The two parties the match benchmarks play, and the median of their rounds.
#pragma once

#include <algorithm>
#include <vector>

#include "registry/abilities.h"
#include "state/game_state.h"

namespace bench {

// Two parties of varied, registered-looking warriors (each six abilities summing to 200).
inline torvo::GameState Prepared() {
  torvo::GameState s;
  torvo::InitGameState(s);
  const int own[5][6] = {{45, 29, 39, 29, 29, 29},
                         {35, 31, 41, 31, 31, 31},
                         {30, 20, 30, 40, 40, 40},
                         {50, 35, 45, 25, 25, 20},
                         {40, 40, 50, 20, 30, 20}};
  const int opp[5][6] = {{40, 30, 40, 30, 30, 30},
                         {60, 20, 40, 20, 40, 20},
                         {20, 30, 30, 50, 20, 50},
                         {45, 45, 45, 20, 25, 20},
                         {30, 30, 30, 36, 38, 36}};
  for (int p = 0; p < 5; ++p) {
    for (int i = 0; i < 6; ++i) {
      s.slots[p].ability[i] = own[p][i];
      s.slots[10 + p].ability[i] = opp[p][i];
    }
    torvo::RederiveClass(s, p);
    torvo::RederiveClass(s, 10 + p);
  }
  s.arena_speed = 3;
  s.arena_detail = 1;
  return s;
}

inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace bench
