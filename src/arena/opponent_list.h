// The opponents of the arena: party files of the game folder that read with a good checksum.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "state/game_state.h"

namespace torvo {

// The label tag of an attachment condition: "" for 0, "《添付－易》", "《添付－難》",
// "《添付－超》".
std::string_view AttachmentTag(int attach_condition);
// The label tag of a party holding warriors no registration could make: "《規定外》".
std::string_view IrregularTag();

// An entry's label (CP932): the party name, the attachment tag, and the irregular tag when
// irregular; at most 63 bytes, the name cut (never inside a character) so that the tags stay.
std::string OpponentLabel(std::string_view party_name, int attach_condition, bool irregular);
// The entry of a party read from file_name, as the arena's choice and its replay view list it.
OpponentEntry DescribeOpponent(std::shared_ptr<const Party> party, std::string file_name);

// Fills state.opponents: regular, non-hidden *.PFD files (extension in any letter case) in name
// order, each read with ReadPartyFile (from the state's shelf while unchanged), those with a bad
// checksum skipped, at most 30; each entry holds its party. Leaves the last file read in slots
// 10..14.
void SearchOpponents(GameState& state);

// Whether SearchOpponents would find any opponent: a party file of the folder that reads (from
// the state's shelf), without touching the state.
bool AnyOpponent(const GameState& state);

// Puts entry index's party into slots 10..14 (as the list read it, without reading the file
// again) and looks for its theme tune; a negative index does nothing.
void LoadOpponent(GameState& state, int index);

// What the arena does when it rebuilds its opponent choice: SearchOpponents, clear
// party_theme_found, and load the first entry. Returns the entry selected (-1 for none).
int ReloadOpponents(GameState& state);

// The entry whose file name equals name in any letter case, or -1.
int FindOpponent(const GameState& state, std::string_view name);

}  // namespace torvo
