/*
 * Lists the .PFD party files as opponents and puts a chosen one into the opponent slots.
 * SearchOpponents fills state.opponents, and LoadOpponent and FindOpponent work on what the last
 * search left there. An entry shares ownership of its party, so loading it needs no second read.
 */
#include "arena/opponent_list.h"

#include <algorithm>
#include <cctype>

#include "files/game_path.h"
#include "files/party_file.h"
#include "music/background_music.h"
#include "registry/abilities.h"
#include "state/sjis_literal.h"

namespace torvo {

std::string_view AttachmentTag(int attach_condition) {
  switch (attach_condition) {
    case 1:
      return "《添付－易》"_sj;
    case 2:
      return "《添付－難》"_sj;
    case 3:
      return "《添付－超》"_sj;
    default:
      return "";
  }
}

std::string_view IrregularTag() { return "《規定外》"_sj; }

std::string OpponentLabel(std::string_view party_name, int attach_condition, bool irregular) {
  constexpr std::size_t kLabelBytes = 63;
  std::string tags(AttachmentTag(attach_condition));
  if (irregular) tags += IrregularTag();
  // The tags are measured first and the name gets what is left: with "《添付－易》" (12 bytes) and
  // "《規定外》" (10), the name keeps 41 of the 63.
  return CutToBytes(party_name, kLabelBytes - tags.size()) + tags;
}

OpponentEntry DescribeOpponent(std::shared_ptr<const Party> party, std::string file_name) {
  OpponentEntry entry;
  entry.file_name = std::move(file_name);
  entry.irregular = IrregularPartyLine(IrregularWarriors(party->warriors));
  entry.label =
      OpponentLabel(FieldText(party->name), party->has_trailer ? party->attach_condition : 0,
                    !entry.irregular.empty());
  // Moved last, because the lines above still read through party, which must not be null.
  entry.party = std::move(party);
  return entry;
}

void SearchOpponents(GameState& state) {
  OpponentList& list = state.opponents;
  list.count = 0;
  for (const std::string& name : ListGameFiles(state.program_dir, ".PFD")) {
    if (list.count == OpponentList::kMaxEntries) break;
    if (name.size() > 255) continue;
    // Each file as reading it leaves the opponent slots: the last one read stays there.
    if (ReadPartyFile(state, name) != 0) continue;
    list.entries[list.count++] = DescribeOpponent(state.opponent, name);
  }
}

bool AnyOpponent(const GameState& state) {
  for (const std::string& name : ListGameFiles(state.program_dir, ".PFD"))
    if (name.size() <= 255 && ReadParty(state, name)) return true;
  return false;
}

void LoadOpponent(GameState& state, int index) {
  // Also takes the -1 of FindOpponent; entries from count on may be left over from an earlier,
  // longer search.
  if (index < 0 || index >= state.opponents.count) return;
  const OpponentEntry& entry = state.opponents.entries[index];
  // The party as the list read it: the file is not read again.
  SetOpponent(state, entry.party);
  SetField(state.last_party_file, entry.file_name);
  DetectPartyTheme(state, entry.file_name);
}

int ReloadOpponents(GameState& state) {
  SearchOpponents(state);
  // Cleared before loading: with an empty list LoadOpponent(-1) returns at once, and the mark of
  // the former opponent would otherwise stay.
  state.party_theme_found = 0;
  int selected = state.opponents.count > 0 ? 0 : -1;
  LoadOpponent(state, selected);
  return selected;
}

int FindOpponent(const GameState& state, std::string_view name) {
  for (int i = 0; i < state.opponents.count; ++i)
    if (SameFileName(state.opponents.entries[i].file_name, name)) return i;
  return -1;
}

}  // namespace torvo
