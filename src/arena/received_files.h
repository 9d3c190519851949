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
// party file ".PFD", an attachment container ".Q7S" or a match record ".TVR", extension in any
// letter case.
bool IsReceivableFileName(std::string_view disk_path);

enum class Received {
  kCopied,    // the file now lies in the game folder
  kInPlace,   // the very file already lies in the game folder: nothing to do
  kDeclined,  // the player kept the file of that name the folder already had
  kRefused,   // a message said why; nothing was written
};

// Copies one file (a path on disk) into the game folder under its own name, found in the folder in
// any letter case. The name must be a plain CP932 name that fits the folder's path limit and is
// not a file the game owns, the own party file or its container. A party file must read with a
// good checksum and hold at most what a party file can (it is read whole, at most that much); a
// container must hold at least its seed head and is copied in slices. An existing file of that
// name is replaced only when the player says yes. The copy is whole or nothing: a temporary file
// in the game folder, flushed, then renamed over the old one. A match record goes to the records
// folder instead, read whole and checked first (a damaged one is refused with its fault named);
// the very record already there is not copied again. When stored_name is given and a party file
// or container was copied, it gets the file's CP932 name in the game folder.
Received ReceiveFile(GameState& state, Box& box, const std::string& source_path,
                     std::string* stored_name = nullptr);

// Receives each receivable file in turn and names the others in one message; when any file was
// copied, one message lists them. Returns how many were copied. When copied_party_files is given,
// the CP932 names in the game folder of the party files copied are added to it, in turn.
int ReceiveFiles(GameState& state, Box& box, const std::vector<std::string>& source_paths,
                 std::vector<std::string>* copied_party_files = nullptr);

}  // namespace torvo
