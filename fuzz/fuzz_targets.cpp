#include "fuzz_targets.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <string>

#include "arena/match_series.h"
#include "arena/opponent_list.h"
#include "certificate/news_sheet.h"
#include "music/background_music.h"
#include "music/midi_file.h"
#include "state/box.h"
#include "state/clock.h"
#include "state/game_folder.h"
#include "state/roster_csv.h"
#include "state/roster_file.h"

namespace torvo_fuzz {

namespace {

class QuietBox : public torvo::Box {
 public:
  void Show(std::string_view, std::string_view, torvo::BoxIcon) override {}
  bool Ask(std::string_view, std::string_view) override { return false; }
};

class StillClock : public torvo::Clock {
 public:
  std::uint64_t UptimeMilliseconds() override { return 1000; }
  torvo::CalendarTime Now() override { return {2024, 3, 10, 0, 15, 5, 0}; }
};

// One scratch game folder for the whole run.
const std::string& Scratch() {
  static const std::string dir = [] {
    char name[] = "/tmp/torvo-fuzz-XXXXXX";
    if (!::mkdtemp(name)) std::abort();
    static std::string made = name;
    std::atexit([] { std::filesystem::remove_all(made); });
    return std::string(name) + "/";
  }();
  return dir;
}

torvo::GameState FreshState() {
  torvo::GameState state;
  state.program_dir = Scratch();
  torvo::InitGameState(state);
  return state;
}

std::string_view Bytes(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

void Put(const std::string& name, std::string_view bytes) {
  if (!torvo::WriteFileWhole(Scratch() + name, bytes)) std::abort();
}

void PlayMatch(torvo::GameState& state) {
  QuietBox box;
  StillClock clock;
  torvo::MatchPorts ports;
  ports.box = &box;
  torvo::RunMatch(state, ports, clock);
}

}  // namespace

int PartyMatch(const std::uint8_t* data, std::size_t size) {
  torvo::GameState state = FreshState();
  Put("X.PFD", Bytes(data, size));
  torvo::SearchOpponents(state);
  int index = torvo::FindOpponent(state, "X.PFD");
  if (index < 0) return 0;
  state.party_theme_found = 0;
  torvo::LoadOpponent(state, index);
  PlayMatch(state);
  return 0;
}

int RosterMatch(const std::uint8_t* data, std::size_t size) {
  torvo::GameState state = FreshState();
  if (torvo::ParseRoster(state, Bytes(data, size)) < 0) return 0;
  // The own party meets itself: its warriors as the opponent's.
  for (int p = 0; p < torvo::kPartySize; ++p)
    state.slots[torvo::kOpponentFirst + p] = state.slots[state.lineup[p]];
  PlayMatch(state);
  return 0;
}

int CsvImport(const std::uint8_t* data, std::size_t size) {
  torvo::GameState state = FreshState();
  std::string bytes(Bytes(data, size));
  std::FILE* f = ::fmemopen(bytes.data(), bytes.size(), "rb");
  if (!f) return 0;
  if (!torvo::ReadCsvRoster(state, f)) {
    // What was accepted exports and imports again unchanged.
    std::string block = torvo::RosterCsvBlock(state);
    std::FILE* again = ::fmemopen(block.data(), block.size(), "rb");
    torvo::GameState other = FreshState();
    if (torvo::ReadCsvRoster(other, again)) std::abort();
    std::fclose(again);
    if (torvo::RosterCsvBlock(other) != block) std::abort();
  }
  std::fclose(f);
  return 0;
}

int Certificate(const std::uint8_t* data, std::size_t size) {
  torvo::GameState state = FreshState();
  Put("PT_NEWS.TXT", Bytes(data, size));
  torvo::CheckCertificate(state, "PT_NEWS.TXT");
  return 0;
}

int MusicTitles(const std::uint8_t* data, std::size_t size) {
  torvo::GameState state = FreshState();
  Put(torvo::kTitleFileName, Bytes(data, size));
  for (const std::string& title : torvo::ReadMusicTitles(state, torvo::kTitlePieces - 1))
    if (title.size() > torvo::kMaxTitleBytes || title.find('\n') != std::string::npos) std::abort();
  return 0;
}

int Midi(const std::uint8_t* data, std::size_t size) {
  torvo::ParseMidi(Bytes(data, size));
  return 0;
}

Target FindTarget(std::string_view name) {
  if (name == "party_match") return PartyMatch;
  if (name == "roster_match") return RosterMatch;
  if (name == "csv_import") return CsvImport;
  if (name == "certificate") return Certificate;
  if (name == "music_titles") return MusicTitles;
  if (name == "midi") return Midi;
  return nullptr;
}

}  // namespace torvo_fuzz
