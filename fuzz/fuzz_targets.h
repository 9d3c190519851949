// Fuzz targets over every reader of outside data. Each takes the bytes of one file, as a stranger
// could put it into the game folder, and returns 0; a fault shows as a sanitizer report or a
// failed check (abort).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace torvo_fuzz {

using Target = int (*)(const std::uint8_t* data, std::size_t size);

// A party file read as an opponent, followed by a whole match against the default roster.
int PartyMatch(const std::uint8_t* data, std::size_t size);
// A roster file read at start-up, followed by a match of its party against itself.
int RosterMatch(const std::uint8_t* data, std::size_t size);
// A roster CSV import.
int CsvImport(const std::uint8_t* data, std::size_t size);
// A news sheet's certificate check.
int Certificate(const std::uint8_t* data, std::size_t size);
// The music title file.
int MusicTitles(const std::uint8_t* data, std::size_t size);
// An attachment restore after a qualifying win, in a scratch folder: the first 14 bytes are the
// trailer's name field, the rest the container. Nothing outside the game folder may change, and
// only a name the restore accepts may be written, with the container's bytes unscrambled.
int AttachmentRestore(const std::uint8_t* data, std::size_t size);
// A match record as received from another player: read with every check, then (when it reads)
// written and read back unchanged and played again against its own sheet. The same bytes are
// also tried with both checksums made right, as a hostile sender would make them.
int MatchRecord(const std::uint8_t* data, std::size_t size);
// A pledge, challenge or proof block in any text (a received .PLG or .CHL file, a saved mail),
// and the book of fair matches: what reads is written again and reads back the same.
int FairBlocks(const std::uint8_t* data, std::size_t size);
// A MIDI file.
int Midi(const std::uint8_t* data, std::size_t size);

// The target of the given name ("party_match", ...), or null.
Target FindTarget(std::string_view name);

}  // namespace torvo_fuzz
