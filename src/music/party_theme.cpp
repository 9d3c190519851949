/*
 * Looks for a MIDI file named after an opponent's party file and, if its first two bytes fit,
 * enters it as the last piece of music.
 */
#include "music/party_theme.h"

#include <cstdio>

#include "state/game_folder.h"

namespace torvo {

void DetectPartyTheme(GameState& state, std::string_view party_file_name) {
  std::string name(party_file_name.substr(0, party_file_name.find('.')));
  if (name.size() > 31) name.resize(31);
  name += ".MID";
  if (name.size() > 12) {
    state.party_theme_found = 0;
    return;
  }
  // Stored before the file is tried, so the name stays even when no theme is found.
  SetField(state.party_theme_name, name);
  FilePtr f = OpenInProgramDir(state, name, "rb");
  char head[2] = {};
  if (!f || std::fread(head, 1, 2, f.get()) != 2 || head[0] != 'M' || head[1] != 'T') {
    state.party_theme_found = 0;
    return;
  }
  state.party_theme_found = 1;
  state.music_files[kMusicPieces - 1] = name;
}

}  // namespace torvo
