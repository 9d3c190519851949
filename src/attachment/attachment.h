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
#include <optional>
#include <string>
#include <string_view>

#include "state/box.h"
#include "state/game_state.h"

namespace torvo {

// The extension of attachment containers.
inline constexpr std::string_view kContainerExtension = ".Q7S";

// The caption of every message of attachment creation, and two of its stop messages (CP932).
extern const char* const kAttachCaption;
extern const char* const kAttachUnfitNameMessage;  // an empty name or one no receiver restores
extern const char* const kAttachNotFoundMessage;   // no such file in the game folder

// The stem of a file name (up to its first "." or 8 bytes, whichever ends first) + ".Q7S".
std::string ContainerName(std::string_view party_file_name);

// Makes the container of attachment name (cut to 12 bytes) beside the own party file and rewrites
// the party file with a trailer of condition 1..3. Both files are prepared before either replaces
// an old one, so a stop message always means nothing was written. Reports every outcome through
// the box. 0 on success, -1 after a stop message.
int CreateAttachment(GameState& state, Box& box, std::string_view attachment_name, int condition);

// Writes the own party file afresh and appends the trailer; false when the file cannot be written.
bool AppendAttachmentTrailer(GameState& state, int condition, std::string_view attachment_name);

// The caption of the question and the message of a restore after a won match (CP932).
extern const char* const kRestoreCaption;

// Restores attach_file_name from the container of last_party_file, written whole or not at all.
// Only a name that IsRestorableName allows is written. A file of that name already in the game
// folder (in any letter case) is replaced only when the player says yes to the box's question;
// otherwise the attachment goes to AlternativeRestoreName beside it. A write-protected file is
// never replaced. The name of the file written (CP932, as it stands on disk), or nullopt when
// nothing was restored; failures show nothing.
std::optional<std::string> RestoreAttachment(GameState& state, Box& box);

// A name for the attachment name that no file of the game folder has in any letter case and that
// shows where it came from: its stem, "_", the stem of last_party_file, from the second try "_2",
// "_3" and so on, then its extension; the stems are cut (never inside a character) when the path
// would grow too long. It passes IsRestorableName. nullopt when no such name is found.
std::optional<std::string> AlternativeRestoreName(const GameState& state, std::string_view name);

// Whether a restore may write the file name (CP932): a plain name of valid Shift-JIS with no
// folder part, control character or wildcard and no leading dot, and in no letter case a file or
// folder the game ships, one of the game's own data files, own_party_file or a ".Q7S" container.
bool IsRestorableName(std::string_view name, std::string_view own_party_file);

}  // namespace torvo
