// A design: the own five as the assistant may change them. Each warrior keeps its name and texts;
// what changes is its six abilities (each 0..160, together 200, the class following from them)
// and the order of the five. A locked warrior keeps its abilities and its place.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "state/game_state.h"

namespace torvo {

struct Build {
  std::array<WarriorSlot, kPartySize> warriors{};  // bout order
  std::array<bool, kPartySize> locked{};           // by place
  // The roster slot each place's warrior is (0..9): where its abilities go when the build is
  // taken up, and the line-up.
  std::array<std::int32_t, kPartySize> slots{};
  bool operator==(const Build& other) const;
  // The six abilities of each place, as one key (orders and abilities alike make one build).
  std::string Key() const;
};

// The own line-up as a build, nothing locked.
Build BuildOfLineup(const GameState& state);
// Whether every warrior is one a registration could make (the class included).
bool IsRegistrable(const Build& build);
// The build as the party its file would carry (name: party_name), for playing it as the file.
std::shared_ptr<const Party> PartyOfBuild(const Build& build,
                                          const TextField<kPartyNameSize>& name);

// The build taken up as the own party: each warrior's abilities (the class derived) into its
// roster slot, the order into the line-up. Names and texts stay as they are.
void AdoptBuild(GameState& state, const Build& build);

// What taking the build up changes, one line each (CP932), nothing when it changes nothing:
//   "先鋒 アルス：攻撃力 40→55、防御力 30→25（戦士→剣士）"
//   "順番：アルス→ボブ→…（今：ボブ→アルス→…）"
std::vector<std::string> BuildChanges(const GameState& state, const Build& build);

// The changes the search makes, each keeping every warrior registrable and the locked ones as
// they are:
//   a point move: 1..20 points from one ability of one warrior to another of the same warrior;
//   a swap of two unlocked places;
// Mutate applies one or a few of them.
void PointMove(Build& build, std::mt19937& random);
void SwapPlaces(Build& build, std::mt19937& random);
Build Mutate(const Build& build, std::mt19937& random);
// Six abilities summing to 200, each 0..160, every such set as likely as any other.
AbilitySet RandomAbilities(std::mt19937& random);
// Every unlocked warrior drawn afresh, the order kept.
Build RandomBuild(const Build& base, std::mt19937& random);
// The base with its unlocked places taking another party's abilities (a field's team as a place
// to start from); places whose warrior no registration could make keep the base's.
Build BuildLike(const Build& base, const Party& model);

}  // namespace torvo
