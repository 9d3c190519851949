// The pledge and challenge files a player sends beside the own party file, written into the game
// folder: "STEM.PLG", the pledge of the own party file "STEM.PFD", and "STEM_PLEDGE.CHL", a
// challenge to the pledge whose commitment begins with the eight hex digits PLEDGE. Both are ASCII
// text with CR LF line ends, and so are their names: mutt encodes a Japanese file name (RFC 2231)
// and munpack then saves nothing of that part.
// The book is written first: a file is never sent that the book does not know.
#pragma once

#include <string>
#include <vector>

#include "fair/fair_blocks.h"
#include "state/game_state.h"

namespace torvo {

struct FairWriting {
  bool ok = false;
  std::string refusal;                       // CP932, why nothing was written
  std::string pledge_file;                   // CP932 name written, or ""
  std::vector<std::string> challenge_files;  // CP932 names written, in the book's order
  std::vector<std::string> challenged;       // the opponent of each (CP932 party name)
};

// A file that goes with the own party file, and for a challenge the opponent it goes to.
struct FairFileToSend {
  std::string name;      // CP932, in the game folder
  std::string opponent;  // CP932 party name; "" for the pledge
  bool operator==(const FairFileToSend&) const = default;
};

std::string PledgeFileName(std::string_view party_file_name);
std::string ChallengeFileName(std::string_view party_file_name, const Pledge& pledge);

// A fresh pledge of the own party file (party_file_name, which must read and hold the own party
// as it stands).
FairWriting WritePledgeFile(const GameState& state);
// A fresh challenge to a pledge received, from the own party file (which must read and hold the
// own party as it stands); the pledge is held as its opponent's latest. A pledge whose result
// has come is refused.
FairWriting WriteChallengeFile(const GameState& state, const Pledge& pledge);
// A fresh challenge to every pledge held that has not had its result (after a result brought the
// opponent's next pledge).
FairWriting WriteHeldChallenges(const GameState& state);
// What "決定" writes beside the party file: the pledge, and a challenge to every pledge held that
// has not had its result.
FairWriting WriteFairFiles(const GameState& state);

// What goes with the own party file when it is sent: its pledge file while that pledge waits for a
// challenge, and the challenge files still open that name this very party file (CP932 names in
// the game folder, pledge first).
std::vector<FairFileToSend> FairFilesOfPartyFile(const GameState& state);

}  // namespace torvo
