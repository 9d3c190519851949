/*
 * Lists the party files that can be fought and loads one of them. Reading a file always goes
 * through the one opponent party in GameState, so a search overwrites the party loaded before;
 * ReloadOpponents therefore loads an entry again after searching.
 */
#include "arena/opponent_list.h"

#include <algorithm>
#include <cctype>

#include "files/game_path.h"
#include "files/party_file.h"
#include "music/background_music.h"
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

void SearchOpponents(GameState& state) {
  OpponentList& list = state.opponents;
  list.count = 0;
  for (const std::string& name : ListGameFiles(state.program_dir, ".PFD")) {
    if (list.count == OpponentList::kMaxEntries) break;
    // An unreadable file takes no entry, so it does not count towards the limit.
    if (name.size() > 255 || ReadPartyFile(state, name) != 0) continue;
    OpponentEntry& entry = list.entries[list.count++];
    entry.file_name = name;
    // Name and condition are those of the file just read and must be taken before the next read
    // replaces them.
    entry.label = CutToBytes(std::string(FieldText(state.opponent_party_name)) +
                                 std::string(AttachmentTag(state.attach_condition)),
                             63);
  }
}

void LoadOpponent(GameState& state, int index) {
  if (index < 0 || index >= state.opponents.count) return;
  const std::string& name = state.opponents.entries[index].file_name;
  ReadPartyFile(state, name);
  DetectPartyTheme(state, name);
}

int ReloadOpponents(GameState& state) {
  SearchOpponents(state);
  state.party_theme_found = 0;
  // With an empty list the index is -1, which LoadOpponent ignores.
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
