// Whether the own party file, as it lies in the game folder, still holds the party the roster
// describes now. A party file is a copy made at "決定": later changes of a member's abilities or
// texts, of the line-up or of the party name leave the copy that was sent behind.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "state/box.h"
#include "state/game_state.h"

namespace torvo {

enum class PartyFileStanding {
  kNone,     // no party file name, or no such file
  kCurrent,  // it reads and holds the line-up's warriors and the party name as they are now
  kStale,    // it differs from them, or does not read
};

// Whether five warriors and a party name are, as a party file keeps them (two-byte abilities,
// texts only with details), the party of a party file: a match of the five plays as one of the
// file's party would.
bool PartyAsSent(const Party& sent, std::string_view party_name,
                 std::span<const WarriorSlot, kPartySize> five);
// The line-up's five of the state as they stand now.
std::array<WarriorSlot, kPartySize> LineupFive(const GameState& state);

// Reads party_file_name of the game folder; the state is not changed.
PartyFileStanding StandingOfPartyFile(const GameState& state);

// The attachment name in the trailer of the party file name of the game folder, when that file
// reads and carries one.
std::optional<std::string> AttachmentOfPartyFile(const GameState& state, std::string_view name);

// Runs change; when the party file held the party before it and no longer does after it, tells
// the player so through the box (an information notice), once, at the moment it happens.
void TellWhenPartyFileFallsBehind(GameState& state, Box& box, const std::function<void()>& change);

}  // namespace torvo
