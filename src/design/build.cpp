/*
 * Supplies the designs a search works on: it turns the own line-up into a build, changes it at
 * random and writes a chosen one back. BuildOfLineup starts the path; Mutate, RandomBuild and
 * BuildLike return changed copies and leave their input alone, while PointMove and SwapPlaces
 * change the build they are given. BuildChanges describes what AdoptBuild would do, so it has to
 * be called first, while the state still holds the old abilities. The random functions draw from
 * the caller's generator and advance it.
 */
#include "design/build.h"

#include <algorithm>
#include <vector>

#include "registry/abilities.h"
#include "state/classes.h"
#include "state/sjis_literal.h"

namespace torvo {

// Two builds are equal when names, abilities and their order agree; locks, roster slots and class
// codes do not count.
bool Build::operator==(const Build& other) const { return Key() == other.Key(); }

std::string Build::Key() const {
  std::string key;
  for (const WarriorSlot& w : warriors) {
    key += std::string(FieldText(w.name)) + ':';
    for (int j = 0; j < AbilitySet::kAbilities; ++j) key += std::to_string(w.ability[j]) + ',';
    key += '|';
  }
  return key;
}

Build BuildOfLineup(const GameState& state) {
  Build build;
  for (int p = 0; p < kPartySize; ++p) {
    build.warriors[p] = state.slots[state.lineup[p]];
    build.slots[p] = state.lineup[p];
  }
  return build;
}

bool IsRegistrable(const Build& build) {
  for (const WarriorSlot& w : build.warriors)
    if (IrregularityOf(w.ability) != Irregularity::kNone) return false;
  return true;
}

std::shared_ptr<const Party> PartyOfBuild(const Build& build,
                                          const TextField<kPartyNameSize>& name) {
  auto party = std::make_shared<Party>();
  party->name = name;
  party->warriors = build.warriors;
  return party;
}

namespace {

int Uniform(std::mt19937& random, int low, int high) {
  return std::uniform_int_distribution<int>(low, high)(random);
}

std::vector<int> UnlockedPlaces(const Build& build) {
  std::vector<int> places;
  for (int p = 0; p < kPartySize; ++p)
    if (!build.locked[p]) places.push_back(p);
  return places;
}

}  // namespace

void PointMove(Build& build, std::mt19937& random) {
  const std::vector<int> places = UnlockedPlaces(build);
  if (places.empty()) return;
  AbilitySet& a =
      build.warriors[places[Uniform(random, 0, static_cast<int>(places.size()) - 1)]].ability;
  const int from = Uniform(random, 0, AbilitySet::kAbilities - 1);
  // Draws from one value fewer and steps over from, which makes the other five equally likely:
  // with from at 2, the draws 0 to 4 become 0, 1, 3, 4, 5.
  int to = Uniform(random, 0, AbilitySet::kAbilities - 2);
  if (to >= from) ++to;
  // A move can take no more than the source has, nor lift the target above its limit: from 15 to
  // an ability at 150 leaves min(15, 160 - 150) = 10. At 0 the build stays as it was.
  const int most = std::min(a[from], kAbilityMax - a[to]);
  if (most <= 0) return;
  const int points = Uniform(random, 1, std::min(20, most));
  a[from] -= points;
  a[to] += points;
  // The class follows from the abilities, so it has to be derived again or the warrior could stop
  // being registrable.
  a.class_code = ClassCodeOf(a);
}

void SwapPlaces(Build& build, std::mt19937& random) {
  const std::vector<int> places = UnlockedPlaces(build);
  if (places.size() < 2) return;
  const int i = Uniform(random, 0, static_cast<int>(places.size()) - 1);
  int j = Uniform(random, 0, static_cast<int>(places.size()) - 2);
  if (j >= i) ++j;
  // Warrior and roster slot move together, or AdoptBuild would write the abilities into another
  // warrior's slot. The locks belong to places and stay.
  std::swap(build.warriors[places[i]], build.warriors[places[j]]);
  std::swap(build.slots[places[i]], build.slots[places[j]]);
}

Build Mutate(const Build& build, std::mt19937& random) {
  Build next = build;
  // Mostly one point move, sometimes a few, now and then a swap of two places.
  const int kind = Uniform(random, 0, 9);
  if (kind == 0) {
    SwapPlaces(next, random);
  } else {
    // Of the ten equally likely kinds, 0 is a swap, 1 to 6 give one move and 7 to 9 give two to
    // four. A move or swap can come to nothing, so the result may equal the input.
    const int moves = kind <= 6 ? 1 : Uniform(random, 2, 4);
    for (int m = 0; m < moves; ++m) PointMove(next, random);
  }
  return next;
}

AbilitySet RandomAbilities(std::mt19937& random) {
  // Stars and bars: five distinct bars among 205 places cut 200 stars into six parts, each set of
  // parts as likely as any other; drawn again while a part exceeds 160.
  constexpr int kPlaces = kAbilityTotal + AbilitySet::kAbilities - 1;
  for (;;) {
    std::array<int, AbilitySet::kAbilities - 1> bars{};
    for (int k = 0; k < AbilitySet::kAbilities - 1; ++k) {
      for (;;) {
        bars[k] = Uniform(random, 1, kPlaces);
        if (std::find(bars.begin(), bars.begin() + k, bars[k]) == bars.begin() + k) break;
      }
    }
    std::sort(bars.begin(), bars.end());
    AbilitySet a;
    bool fits = true;
    int previous = 0;
    for (int j = 0; j < AbilitySet::kAbilities; ++j) {
      // A closing bar at place 206 ends the last part. Bars at 41, 72, 103, 144 and 175 give 40,
      // 30, 30, 40, 30 and 206 - 175 - 1 = 30, together 200.
      const int bar = j < AbilitySet::kAbilities - 1 ? bars[j] : kPlaces + 1;
      a[j] = bar - previous - 1;
      previous = bar;
      fits = fits && a[j] <= kAbilityMax;
    }
    // The whole set is thrown away, not trimmed: cutting a part down to the limit would make some
    // sets likelier than others.
    if (!fits) continue;
    a.class_code = ClassCodeOf(a);
    return a;
  }
}

Build RandomBuild(const Build& base, std::mt19937& random) {
  Build build = base;
  for (int p = 0; p < kPartySize; ++p)
    if (!build.locked[p]) build.warriors[p].ability = RandomAbilities(random);
  return build;
}

Build BuildLike(const Build& base, const Party& model) {
  Build build = base;
  for (int p = 0; p < kPartySize; ++p) {
    if (build.locked[p] || IrregularityOf(model.warriors[p].ability) != Irregularity::kNone)
      continue;
    build.warriors[p].ability = model.warriors[p].ability;
  }
  return build;
}

void AdoptBuild(GameState& state, const Build& build) {
  for (int p = 0; p < kPartySize; ++p) {
    const std::int32_t slot = build.slots[p];
    // A place without a roster slot is skipped and its line-up entry stays as it was.
    if (slot < 0 || slot >= kRosterSlots) continue;
    state.slots[slot].ability = build.warriors[p].ability;
    state.slots[slot].ability.class_code = ClassCodeOf(state.slots[slot].ability);
    state.lineup[p] = slot;
  }
}

std::vector<std::string> BuildChanges(const GameState& state, const Build& build) {
  std::vector<std::string> lines;
  for (int p = 0; p < kPartySize; ++p) {
    const std::int32_t slot = build.slots[p];
    if (slot < 0 || slot >= kRosterSlots) continue;
    const AbilitySet& was = state.slots[slot].ability;
    // The class is derived as AdoptBuild does it, so the line shows what would be stored and not
    // the code the build carries.
    AbilitySet now = build.warriors[p].ability;
    now.class_code = ClassCodeOf(now);
    std::string moved;
    for (int j = 0; j < AbilitySet::kAbilities; ++j) {
      if (was[j] == now[j]) continue;
      if (!moved.empty()) moved += "、"_sj;
      moved += std::string(AbilityLabel(j)) + " " + std::to_string(was[j]) + "→"_sj +
               std::to_string(now[j]);
    }
    if (moved.empty()) continue;
    std::string line = std::string(PositionName(p)) + " " +
                       std::string(FieldText(state.slots[slot].name)) + "："_sj + moved;
    if (was.class_code != now.class_code)
      line += "（"_sj + std::string(ClassName(was.class_code)) + "→"_sj +
              std::string(ClassName(now.class_code)) + "）"_sj;
    lines.push_back(line);
  }
  bool reordered = false;
  for (int p = 0; p < kPartySize; ++p) reordered = reordered || build.slots[p] != state.lineup[p];
  if (reordered) {
    // Called twice with a different source of slots: the build's order, then the present one. The
    // names come from the state both times.
    auto order = [&state](auto slot_of) {
      std::string text;
      for (int p = 0; p < kPartySize; ++p) {
        if (p) text += "→"_sj;
        text += FieldText(state.slots[slot_of(p)].name);
      }
      return text;
    };
    lines.push_back("順番："_sj + order([&build](int p) { return build.slots[p]; }) + "（今："_sj +
                    order([&state](int p) { return state.lineup[p]; }) + "）"_sj);
  }
  return lines;
}

}  // namespace torvo
