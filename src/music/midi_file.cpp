/*
 * Turns the bytes of a MIDI file into channel messages stamped in seconds. ParseMidi checks the
 * header and cuts out the track chunks; ReadTrack collects a track's messages in ticks and puts
 * its tempo changes into one map shared by the tracks. Ticks become seconds only after the tracks
 * are read, since a tempo in one track governs the others too. Damage found on the way makes the
 * whole parse fail.
 */
#include "music/midi_file.h"

#include <algorithm>
#include <map>

namespace torvo {

namespace {

// A cursor over borrowed bytes that never passes their end: a read returns false when too little
// is left. The bytes must outlive it and the views Take hands out. A failed multi-byte read may
// already have moved on, so callers give up rather than retry.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  bool AtEnd() const { return pos_ >= bytes_.size(); }
  std::size_t Left() const { return bytes_.size() - pos_; }
  bool Byte(std::uint8_t& out) {
    if (AtEnd()) return false;
    out = static_cast<std::uint8_t>(bytes_[pos_++]);
    return true;
  }
  bool Peek(std::uint8_t& out) const {
    if (AtEnd()) return false;
    out = static_cast<std::uint8_t>(bytes_[pos_]);
    return true;
  }
  bool BigEndian(int width, std::uint32_t& out) {
    out = 0;
    for (int i = 0; i < width; ++i) {
      std::uint8_t b;
      if (!Byte(b)) return false;
      out = out << 8 | b;
    }
    return true;
  }
  // A variable-length quantity of at most four bytes.
  bool Vlq(std::uint32_t& out) {
    // Each byte gives seven bits, high ones first, and a set top bit means more follow: 81 48
    // gives 1 * 128 + 72 = 200. A fourth byte with the top bit still set fails.
    out = 0;
    for (int i = 0; i < 4; ++i) {
      std::uint8_t b;
      if (!Byte(b)) return false;
      out = out << 7 | (b & 0x7F);
      if (!(b & 0x80)) return true;
    }
    return false;
  }
  bool Skip(std::size_t n) {
    if (n > Left()) return false;
    pos_ += n;
    return true;
  }
  bool Take(std::size_t n, std::string_view& out) {
    if (n > Left()) return false;
    out = bytes_.substr(pos_, n);
    pos_ += n;
    return true;
  }

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
};

struct TickEvent {
  std::uint64_t tick;
  MidiEvent event;
};

int DataBytes(std::uint8_t status) {
  std::uint8_t kind = status & 0xF0;
  return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

// One track chunk's events; the tempo changes go to the shared map. False for a damaged track.
bool ReadTrack(std::string_view chunk, std::vector<TickEvent>& events,
               std::map<std::uint64_t, std::uint32_t>& tempos, std::uint64_t& end_tick) {
  Reader r(chunk);
  std::uint64_t tick = 0;
  std::uint8_t running = 0;
  while (!r.AtEnd()) {
    std::uint32_t delta;
    if (!r.Vlq(delta)) return false;
    tick += delta;
    std::uint8_t status;
    if (!r.Peek(status)) return false;
    // A byte below 0x80 here is already the first data byte of a message that reuses the last
    // status, which is why it was only peeked at.
    if (status & 0x80) {
      r.Byte(status);
    } else if (running) {
      status = running;
    } else {
      return false;
    }
    if (status == 0xFF) {
      std::uint8_t type;
      std::uint32_t length;
      std::string_view data;
      if (!r.Byte(type) || !r.Vlq(length) || !r.Take(length, data)) return false;
      // The end marker's own delta is already in tick, so a silence before it counts towards the
      // length.
      if (type == 0x2F) break;
      if (type == 0x51) {
        if (length != 3) return false;
        std::uint32_t tempo = static_cast<std::uint8_t>(data[0]) << 16 |
                              static_cast<std::uint8_t>(data[1]) << 8 |
                              static_cast<std::uint8_t>(data[2]);
        if (tempo == 0) return false;
        // Microseconds per quarter note; 07 A1 20 gives 500000. Of two changes at one tick the one
        // read last wins.
        tempos[tick] = tempo;
      }
      continue;
    }
    if (status == 0xF0 || status == 0xF7) {
      std::uint32_t length;
      if (!r.Vlq(length) || !r.Skip(length)) return false;
      continue;
    }
    if (status >= 0xF0) return false;
    running = status;
    MidiEvent e;
    e.status = status;
    if (!r.Byte(e.data1) || e.data1 & 0x80) return false;
    if (DataBytes(status) == 2 && (!r.Byte(e.data2) || e.data2 & 0x80)) return false;
    events.push_back({tick, e});
  }
  end_tick = std::max(end_tick, tick);
  return true;
}

}  // namespace

std::optional<MidiSong> ParseMidi(std::string_view bytes) {
  if (bytes.size() > kMaxMidiFileBytes) return std::nullopt;
  Reader r(bytes);
  std::string_view id;
  std::uint32_t header_length, format, tracks, division;
  if (!r.Take(4, id) || id != "MThd" || !r.BigEndian(4, header_length) || header_length < 6 ||
      !r.BigEndian(2, format) || !r.BigEndian(2, tracks) || !r.BigEndian(2, division) ||
      !r.Skip(header_length - 6)) {
    return std::nullopt;
  }
  if (format > 1 || tracks == 0 || division == 0) return std::nullopt;

  std::vector<TickEvent> events;
  std::map<std::uint64_t, std::uint32_t> tempos;
  std::uint64_t end_tick = 0;
  std::uint32_t read_tracks = 0;
  // Fewer tracks than the header claims are accepted as long as one was read; chunks of other
  // kinds are stepped over without counting.
  while (read_tracks < tracks && !r.AtEnd()) {
    std::uint32_t length;
    std::string_view chunk;
    if (!r.Take(4, id) || !r.BigEndian(4, length) || !r.Take(length, chunk)) return std::nullopt;
    if (id != "MTrk") continue;
    if (!ReadTrack(chunk, events, tempos, end_tick)) return std::nullopt;
    ++read_tracks;
  }
  if (read_tracks == 0) return std::nullopt;
  std::stable_sort(events.begin(), events.end(),
                   [](const TickEvent& a, const TickEvent& b) { return a.tick < b.tick; });

  // Seconds per tick: from the tempo map for metrical time, fixed for SMPTE time.
  double smpte_tick = 0;
  if (division & 0x8000) {
    // The high byte holds the negated frame rate and the low byte the ticks per frame: 0xE728
    // gives 25 * 40 = 1000 ticks a second, so 0.001 s each.
    int frames = -static_cast<std::int8_t>(division >> 8);
    int ticks = division & 0xFF;
    if (frames <= 0 || ticks == 0) return std::nullopt;
    smpte_tick = 1.0 / (frames * ticks);
  }
  auto seconds_at = [&](std::uint64_t tick) {
    if (smpte_tick > 0) return tick * smpte_tick;
    double seconds = 0;
    std::uint64_t at = 0;
    // Until the first change a quarter note lasts 500000 microseconds, so at 480 ticks per
    // quarter, tick 960 falls at 1.0 s.
    std::uint32_t tempo = 500000;
    for (const auto& [change, value] : tempos) {
      if (change >= tick) break;
      seconds += (change - at) * (tempo / 1e6) / division;
      at = change;
      tempo = value;
    }
    return seconds + (tick - at) * (tempo / 1e6) / division;
  };

  MidiSong song;
  song.events.reserve(events.size());
  // Events come in tick order, so the tempo map is walked once.
  double seconds = 0;
  std::uint64_t at = 0;
  std::uint32_t tempo = 500000;
  auto next_tempo = tempos.begin();
  for (const TickEvent& t : events) {
    if (smpte_tick > 0) {
      seconds = t.tick * smpte_tick;
    } else {
      while (next_tempo != tempos.end() && next_tempo->first <= t.tick) {
        // The running sum stops at the last tempo change passed; the stretch from there to an
        // event goes only into that event's own time, or later events would count it twice.
        seconds += (next_tempo->first - at) * (tempo / 1e6) / division;
        at = next_tempo->first;
        tempo = next_tempo->second;
        ++next_tempo;
      }
    }
    MidiEvent e = t.event;
    e.seconds = smpte_tick > 0 ? seconds : seconds + (t.tick - at) * (tempo / 1e6) / division;
    song.events.push_back(e);
  }
  song.length = seconds_at(end_tick);
  if (!(song.length > 0)) return std::nullopt;
  return song;
}

}  // namespace torvo
