// Shared helpers for the core's tests, beneath the terminal's and the screens' own: a temporary
// folder and a recording box.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "state/box.h"
#include "state/game_state.h"

namespace torvo_test {

// The abilities of a new warrior (at, df, hp, in, dx, mp: 戦士), as the game's defaults set them.
inline constexpr std::array<int, 6> kDefaultAbilities = {40, 30, 40, 30, 30, 30};

// A fresh empty folder, removed again when the test ends.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string dir() const { return path_.string() + "/"; }
  void Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

// A message a recording box was shown, its texts as the box keeps them.
template <class Text>
struct ShownBoxOf {
  Text text, caption;
  torvo::BoxIcon icon;
};

// Records every message, its texts through keep (the game's bytes as they are here; the screens'
// tests keep them decoded, to compare readably); answers questions from a script (No when it runs
// out).
template <class Text, Text (*keep)(std::string_view)>
class RecordingBoxOf : public torvo::Box {
 public:
  void Show(std::string_view text, std::string_view caption, torvo::BoxIcon icon) override {
    shown.push_back({keep(text), keep(caption), icon});
  }
  bool Ask(std::string_view text, std::string_view caption) override {
    shown.push_back({keep(text), keep(caption), torvo::BoxIcon::kQuestion});
    if (answers.empty()) return false;
    const bool answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  }
  std::vector<ShownBoxOf<Text>> shown;
  std::vector<bool> answers;
};

inline std::string KeepBytes(std::string_view bytes) { return std::string(bytes); }
using ShownBox = ShownBoxOf<std::string>;
using RecordingBox = RecordingBoxOf<std::string, KeepBytes>;

// A state over the folder with defaults set and a fixed seed.
torvo::GameState StateIn(const TempFolder& folder, std::uint32_t seed = 1);

}  // namespace torvo_test
