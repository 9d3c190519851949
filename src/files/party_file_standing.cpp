/*
 * Compares the own party file on disk with the party the state holds now, and warns when a change
 * makes the two part. Values are compared in the form the file keeps, so a difference the file
 * cannot hold does not count. The standing and the attachment lookup read the file through one
 * helper that tells a missing file from one that does not read. The notice takes the standing
 * before and after a change, so it shows only at the step where the file falls behind.
 */
#include "files/party_file_standing.h"

#include <memory>

#include "files/game_folders.h"
#include "files/game_path.h"
#include "files/party_file.h"
#include "state/sjis.h"
#include "state/sjis_literal.h"

namespace torvo {

namespace {

// The party the file of that name holds; null when there is no such file or it does not read
// (found tells the two apart).
std::shared_ptr<const Party> ReadOwnParty(const GameState& state, std::string_view name,
                                          bool& found) {
  found = false;
  if (name.empty()) return nullptr;
  const std::optional<std::string> path = GameReadPath(FoldersOf(state), name);
  // The file itself is looked for before it is decoded: one that exists but does not decode leaves
  // found true with a null party, which StandingOfPartyFile reports as kStale, not kNone.
  found = path && StampOfRegularFile(*path).has_value();
  return found ? ReadParty(state, name) : nullptr;
}

// Whether the warrior as the party file keeps it (two-byte abilities, texts only with details)
// equals the roster's warrior.
bool SameAsSent(const WarriorSlot& roster, const WarriorSlot& sent) {
  if (FieldText(roster.name) != FieldText(sent.name)) return false;
  // A party file gives back unsigned 16-bit numbers, so both sides are masked: a roster value of
  // -1 and the 65535 read for it both become 0xFFFF and match.
  for (int a = 0; a < AbilitySet::kAbilities; ++a)
    if ((roster.ability[a] & 0xFFFF) != (sent.ability[a] & 0xFFFF)) return false;
  if ((roster.use_detail & 0xFFFF) != sent.use_detail) return false;
  if (roster.use_detail != 1) return true;
  for (auto line : {&WarriorSlot::profile, &WarriorSlot::start_line, &WarriorSlot::win_line,
                    &WarriorSlot::lose_line})
    if (FieldText(roster.*line) != FieldText(sent.*line)) return false;
  for (int k = 0; k < 5; ++k)
    if (FieldText(roster.magic_names[k]) != FieldText(sent.magic_names[k]) ||
        FieldText(roster.attack_names[k]) != FieldText(sent.attack_names[k]))
      return false;
  return true;
}

}  // namespace

bool PartyAsSent(const Party& sent, std::string_view party_name,
                 std::span<const WarriorSlot, kPartySize> five) {
  if (party_name != FieldText(sent.name)) return false;
  for (int p = 0; p < kPartySize; ++p)
    if (!SameAsSent(five[p], sent.warriors[p])) return false;
  return true;
}

std::array<WarriorSlot, kPartySize> LineupFive(const GameState& state) {
  std::array<WarriorSlot, kPartySize> five{};
  for (int p = 0; p < kPartySize; ++p) {
    // An entry out of range leaves a default slot in its place, so the other warriors keep their
    // bout positions.
    const int r = state.lineup[p];
    if (r >= 0 && r < static_cast<int>(state.slots.size())) five[p] = state.slots[r];
  }
  return five;
}

PartyFileStanding StandingOfPartyFile(const GameState& state) {
  bool found = false;
  const auto sent = ReadOwnParty(state, FieldText(state.party_file_name), found);
  if (!found) return PartyFileStanding::kNone;
  if (!sent) return PartyFileStanding::kStale;
  if (FieldText(state.own_party_name) != FieldText(sent->name)) return PartyFileStanding::kStale;
  for (int p = 0; p < kPartySize; ++p) {
    const int r = state.lineup[p];
    if (r < 0 || r >= kRosterSlots) return PartyFileStanding::kStale;
    if (!SameAsSent(state.slots[r], sent->warriors[p])) return PartyFileStanding::kStale;
  }
  return PartyFileStanding::kCurrent;
}

std::optional<std::string> AttachmentOfPartyFile(const GameState& state, std::string_view name) {
  bool found = false;
  const auto sent = ReadOwnParty(state, name, found);
  if (!sent || !sent->has_trailer || sent->attach_condition == 0) return std::nullopt;
  return std::string(FieldText(sent->attach_file_name));
}

void TellWhenPartyFileFallsBehind(GameState& state, Box& box, const std::function<void()>& change) {
  const PartyFileStanding before = StandingOfPartyFile(state);
  change();
  // The second reading is made only if the file was current before. A file that is gone after the
  // change gives kNone and shows nothing.
  if (before != PartyFileStanding::kCurrent ||
      StandingOfPartyFile(state) != PartyFileStanding::kStale)
    return;
  box.Show("パーティファイル "_sj + std::string(FieldText(state.party_file_name)) +
               " は今の能力と合わなくなりました\n"
               "送る前に、パーティ編成の画面で「決定」を押して作り直してください"_sj,
           "パーティファイル"_sj, BoxIcon::kInformation);
}

}  // namespace torvo
