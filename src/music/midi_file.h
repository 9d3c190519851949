// Standard MIDI files (format 0 and 1) read into a time-ordered list of channel messages.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace torvo {

struct MidiEvent {
  double seconds = 0;       // from the start of the piece
  std::uint8_t status = 0;  // a channel message: 0x80..0xEF
  std::uint8_t data1 = 0;
  std::uint8_t data2 = 0;
};

struct MidiSong {
  std::vector<MidiEvent> events;  // in time order; at equal times in track and file order
  double length = 0;              // seconds to the end of the longest track
};

inline constexpr std::size_t kMaxMidiFileBytes = 16 * 1024 * 1024;

// nullopt for anything that is not a whole, playable standard MIDI file: a damaged header or
// chunk, a length past the end, a data byte where a status belongs, no track, or a piece of no
// length. System exclusive and meta events other than tempo are skipped.
std::optional<MidiSong> ParseMidi(std::string_view bytes);

}  // namespace torvo
