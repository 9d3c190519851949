// A temporary game folder for the fight's terminal tests.
#pragma once

#include <filesystem>
#include <string>

#include "cli/cli_runner.h"
#include "files/roster_file.h"
#include "state/box.h"
#include "state/game_state.h"
#include "state/sjis_literal.h"

namespace fight_cli {

// UTF-8 text of a u8 literal (plain literals here are CP932; u8 ones stay UTF-8).
inline std::string U8(const char* text) { return text; }

// A fresh game folder for a fight's terminal test.
class GameDir : public cli_test::Folder {
 public:
  // A file of tests/data (a name such as "mail/PT_NEWS.TXT") into the folder under its own name.
  void CopyFixture(const std::string& name) const {
    std::filesystem::copy_file(std::filesystem::path(TORVO_TEST_DATA) / name,
                               path() / std::filesystem::path(name).filename());
  }

  // FDATA.DAT whose 先鋒 wins every bout against ordinary warriors.
  void WriteChampionRoster() const {
    torvo::GameState s;
    torvo::InitGameState(s);
    s.slots[0].ability = {160, 160, 1000, 0, 160, 0, 0};
    using torvo::operator""_sj;
    torvo::SetField(s.own_party_name, "王者の隊"_sj);
    Write(torvo::kRosterFileName, torvo::RosterBytes(s));
  }
};

}  // namespace fight_cli
