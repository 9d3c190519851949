// Files a player receives from other players (party files and attachment containers), copied from
// anywhere on disk into the game folder, where the arena lists them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "state/box.h"
#include "state/game_state.h"

namespace torvo {

// The caption of every message of receiving files (CP932).
extern const char* const kReceiveCaption;

// Whether a file name on disk (UTF-8, with or without its folder) is a kind the game receives: a
// party file ".PFD", an attachment container ".Q7S", a match record ".TVR", a pledge ".PLG" or a
// challenge ".CHL" of a fair match, extension in any letter case.
bool IsReceivableFileName(std::string_view disk_path);

enum class Received {
  kCopied,     // the file now lies in the game folder
  kInPlace,    // the very file already lies in the game folder: nothing to do
  kSameMatch,  // a record of a match already kept (own or received): nothing to do
  kDeclined,   // the player kept the file of that name the folder already had
  kRefused,    // a message said why; nothing was written
};

// Copies one file (a path on disk) into the game folder under its own name, found in the folder in
// any letter case. The name must be a plain CP932 name that fits the folder's path limit and is
// not a file the game owns, the own party file or its container. A party file must read with a
// good checksum and hold at most what a party file can (it is read whole, at most that much); a
// container must hold at least its seed head and is copied in slices. An existing file of that
// name is replaced only when the player says yes. The copy is whole or nothing: a temporary file
// in the game folder, flushed, then renamed over the old one. A pledge or a challenge must read
// (fair/fair_blocks.h, whatever the mail did to it) and is kept as it came: a pledge is also held
// in the book as its opponent's latest (not an own pledge); a challenge is kept only when it
// answers an own pledge. A match record goes its own way (ReceiveRecordFile). When stored_name is
// given and the file was kept, it gets the file's CP932 name in the game folder (of a record: its
// name inside records/).
Received ReceiveFile(GameState& state, Box& box, const std::string& source_path,
                     std::string* stored_name = nullptr);

// A match record from anywhere on disk: read whole (at most what a record holds) and kept as
// ReceiveRecord keeps it, in records/received/ under a name of its own, never asking and never
// replacing a record; the same match already kept is kSameMatch. Every way a record comes in
// (a drop, an opened file, a hand-over, the records screen's "記録を開く", the terminal's
// receive) comes here. A record of a fair match that answers an own challenge is judged against
// the book: a fair one answers the challenge and holds the opponent's next pledge; the player is
// told which it is, and why not.
Received ReceiveRecordFile(const std::string& game_dir, Box& box, const std::string& source_path,
                           std::string* stored_name = nullptr);

// Receives each receivable file in turn and names the others in one message; when any file was
// copied, one message lists them; records of matches already kept are named in one message too.
// Returns how many were copied. When copied_party_files is given, the CP932 names in the game
// folder of the party files copied are added to it, in turn; when outcomes is given, what became
// of each path, in turn (a kind the game does not receive is kRefused).
int ReceiveFiles(GameState& state, Box& box, const std::vector<std::string>& source_paths,
                 std::vector<std::string>* copied_party_files = nullptr,
                 std::vector<Received>* outcomes = nullptr);

}  // namespace torvo
