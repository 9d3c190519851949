// A temporary game folder for the fight's terminal tests.
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "files/roster_file.h"
#include "state/box.h"
#include "state/game_state.h"
#include "state/sjis_literal.h"

namespace fight_cli {

// UTF-8 text of a u8 literal (plain literals here are CP932; u8 ones stay UTF-8).
inline std::string U8(const char* text) { return text; }

class GameDir {
 public:
  GameDir() {
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("torvo-fight-cli-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~GameDir() { std::filesystem::remove_all(path_); }
  GameDir(const GameDir&) = delete;
  GameDir& operator=(const GameDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }
  // A file of tests/data (a name such as "mail/PT_NEWS.TXT") into the folder under its own name.
  void CopyFixture(const std::string& name) const {
    std::filesystem::copy_file(std::filesystem::path(TORVO_TEST_DATA) / name,
                               path_ / std::filesystem::path(name).filename());
  }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path_ / name, std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(path_ / name); }

  // FDATA.DAT whose 先鋒 wins every bout against ordinary warriors.
  void WriteChampionRoster() const {
    torvo::GameState s;
    torvo::InitGameState(s);
    s.slots[0].ability = {160, 160, 1000, 0, 160, 0, 0};
    using torvo::operator""_sj;
    torvo::SetField(s.own_party_name, "王者の隊"_sj);
    Write(torvo::kRosterFileName, torvo::RosterBytes(s));
  }

 private:
  std::filesystem::path path_;
};

}  // namespace fight_cli
