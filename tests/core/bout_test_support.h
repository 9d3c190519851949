// Fakes for the fight's tests: a recording match view and a fixed clock.
#pragma once

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "arena/match_ports.h"
#include "files/party_file.h"
#include "state/clock.h"
#include "state/game_state.h"
#include "state/sjis_literal.h"

namespace torvo_test {

// Records every port of a match; Bout() and Match() hand them to the engine.
class RecordingMatchView : public torvo::Commentary,
                           public torvo::Pacing,
                           public torvo::MatchBoard,
                           public torvo::MusicSwitch {
 public:
  void Clear() override {
    lines.clear();
    ++clears;
  }
  void AddLine(std::string_view line) override { lines.emplace_back(line); }
  int StepChoice() override { return step; }
  void SetGauges(int a, int b, int c, int d) override { gauges.push_back({a, b, c, d}); }
  void ProcessEvents() override {
    ++events;
    if (on_events) on_events();
  }
  void WaitSlice() override { ++slices; }
  void SetMatchRunning(bool running) override { running_calls.push_back(running); }
  void ShowVersus(const torvo::VersusPanel& panel) override { panels.push_back(panel); }
  void DrawPairingLine(int e, int m, bool active) override {
    pairing.push_back({e, m, active ? 1 : 0});
  }
  void DrawLoserCross(int row, int column) override { crosses.push_back({row, column}); }
  void PlayMusic(int piece) override { music.push_back(piece); }
  void RefreshOpponents() override { ++refreshes; }

  torvo::BoutPorts Bout(torvo::Box* box) {
    return {wants_text ? this : nullptr, this, this, box, nullptr};
  }
  torvo::MatchPorts Match(torvo::Box* box) {
    return {wants_text ? this : nullptr, this, this, this, box};
  }

  bool wants_text = true;
  int step = 1;
  std::vector<std::string> lines;
  std::vector<std::array<int, 4>> gauges;
  int events = 0, slices = 0, clears = 0, refreshes = 0;
  std::function<void()> on_events;
  std::vector<bool> running_calls;
  std::vector<torvo::VersusPanel> panels;
  std::vector<std::array<int, 3>> pairing;
  std::vector<std::array<int, 2>> crosses;
  std::vector<int> music;
};

class FixedClock : public torvo::Clock {
 public:
  std::uint64_t UptimeMilliseconds() override { return uptime_ms; }
  torvo::CalendarTime Now() override { return now; }
  std::uint64_t uptime_ms = 0;
  torvo::CalendarTime now{2024, 3, 10, 0, 15, 5, 0};  // a Sunday, 15:05
};

// Six abilities into a slot, with the class derived from them.
inline void SetAbilities(torvo::GameState& state, int slot, std::array<int, 6> a) {
  for (int i = 0; i < 6; ++i) state.slots[slot].ability[i] = a[i];
  state.slots[slot].ability.class_code = torvo::ClassCodeOf(state.slots[slot].ability);
}

// Writes a party file into folder as another player would: five warriors with the given
// abilities (one row for all five when only one is given) under party_name.
inline void WriteParty(const std::string& folder_dir, const std::string& file,
                       const std::string& party_name, std::vector<std::array<int, 6>> members,
                       std::uint32_t seed = 99) {
  // One build for all five, or one each.
  if (members.size() != 1 && members.size() != torvo::kPartySize) std::abort();
  torvo::GameState sender;
  sender.program_dir = folder_dir;
  sender.seeds = torvo::SeedSource(seed);
  torvo::InitGameState(sender);
  for (int p = 0; p < 5; ++p) {
    SetAbilities(sender, p, members[members.size() == 1 ? 0 : p]);
    using torvo::operator""_sj;
    torvo::SetField(sender.slots[p].name, party_name.substr(0, 6) + "・"_sj + std::to_string(p));
  }
  torvo::SetField(sender.own_party_name, party_name);
  torvo::SetField(sender.party_file_name, file);
  torvo::WritePartyFile(sender);
}

}  // namespace torvo_test
