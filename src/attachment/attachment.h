// Attachment files: any file of the game folder carried beside the own party file.
//
// Container (party file stem + ".Q7S"):
//   0  2  seed word 1 of the generator, low 16 bits, little-endian
//   2  2  seed word 2
//   4  n  the attached file's bytes, each + GameRandom::Next(256) mod 256 from that seed
// No length, name or checksum: its end is the end of the data.
// The party file gets a trailer right after its checksum, continuing the party file's generator
// stream: 0x01 in clear, then the condition (1 byte) and the 14-byte name field, scrambled.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "state/box.h"
#include "state/game_state.h"

namespace torvo {

// The stem of a file name (up to its first "." or 8 bytes, whichever ends first) + ".Q7S".
std::string ContainerName(std::string_view party_file_name);

// Makes the container of attachment name (cut to 12 bytes) beside the own party file and rewrites
// the party file with a trailer of condition 1..3. Reports every outcome through the box. 0 on
// success, -1 after a stop message.
int CreateAttachment(GameState& state, Box& box, std::string_view attachment_name, int condition);

// Writes the own party file afresh and appends the trailer; false when the file cannot be written.
bool AppendAttachmentTrailer(GameState& state, int condition, std::string_view attachment_name);

// Restores attach_file_name from the container of last_party_file. Refuses names that are not a
// plain file name of the game folder or that would overwrite the game's own files, the container
// or an executable. The file is written whole or not at all. True on success.
bool RestoreAttachment(GameState& state);

// Whether name may be written by a restore from the container named container.
bool IsRestorableName(std::string_view name, std::string_view container);

}  // namespace torvo
