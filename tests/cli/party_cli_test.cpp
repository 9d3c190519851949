// torvo-cli party write and party show against real files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

#include "cli/cli_runner.h"
#include "files/party_file.h"
#include "files/roster_file.h"
#include "state/sjis_literal.h"

using torvo::operator""_sj;

using cli_test::RunCli;

namespace {

// A roster whose line-up starts with ガイア, a party named 大地の牙 in GAIA.PFD.
torvo::GameState Roster(const cli_test::Folder& folder) {
  // The state is both saved as FDATA.DAT for the command line to read and returned, so a test can
  // build party bytes from it or change a field and save it again.
  torvo::GameState s;
  s.program_dir = folder.str() + "/";
  torvo::InitGameState(s);
  torvo::SetField(s.slots[3].name, "ガイア"_sj);
  s.slots[3].ability = {45, 29, 39, 29, 29, 29, 0};
  // Slot 1 stands second in the line-up below, so it is the one member written without details and
  // shows up as warriors[1] with use_detail 0.
  s.slots[1].use_detail = 0;
  // Slot 3 goes first and slot 0 takes its place as fourth, so a writer that ignored the line-up
  // would not put ガイア at the head of the file.
  s.lineup = {3, 1, 2, 0, 4};
  torvo::SetField(s.own_party_name, "大地の牙"_sj);
  torvo::SetField(s.party_file_name, "GAIA.PFD");
  folder.Write("FDATA.DAT", torvo::RosterBytes(s));
  return s;
}

}  // namespace

TEST(PartyCli, WriteThenShowAsTheArenaReadsIt) {
  cli_test::Folder folder;
  Roster(folder);
  auto write = RunCli({"--dir", folder.str(), "--seed", "5", "party", "write"});
  ASSERT_EQ(write.exit_code, 0) << write.err;
  EXPECT_EQ(write.out, "GAIA.PFD\n");
  // Four detailed members and one without details.
  EXPECT_EQ(folder.Read("GAIA.PFD").size(), 4u + 4 * 308 + 32 + 18 + 2);

  // The bare file name is looked up in the folder given by --dir; the text run further down passes
  // the path from folder.file instead.
  auto show = RunCli({"--dir", folder.str(), "party", "show", "GAIA.PFD", "--json"});
  ASSERT_EQ(show.exit_code, 0) << show.err;
  auto j = nlohmann::json::parse(show.out);
  EXPECT_EQ(j["party_name"], u8"大地の牙");
  ASSERT_EQ(j["warriors"].size(), 5u);
  EXPECT_EQ(j["warriors"][0]["name"], u8"ガイア");
  // The state holds seven ability values but the JSON gives six: the last one, 0 in the roster, is
  // not shown.
  EXPECT_EQ(j["warriors"][0]["abilities"], nlohmann::json({45, 29, 39, 29, 29, 29}));
  EXPECT_EQ(j["warriors"][0]["class_name"], u8"狂戦士");
  EXPECT_EQ(j["warriors"][1]["use_detail"], 0);
  // Slot 4 was never edited, so this text comes from the defaults of InitGameState and shows that
  // they reach the file as well.
  EXPECT_EQ(j["warriors"][4]["attack_names"][4], u8"打撃攻撃！");
  EXPECT_EQ(j["attach_condition"], 0);
  EXPECT_EQ(j["attach_file_name"], "");

  auto text = RunCli({"--dir", folder.str(), "party", "show", folder.file("GAIA.PFD")});
  ASSERT_EQ(text.exit_code, 0) << text.err;
  EXPECT_NE(text.out.find(u8"先鋒 ガイア"), std::string::npos);
  EXPECT_NE(text.out.find(u8"大地の牙"), std::string::npos);
}

TEST(PartyCli, SameSeedSameFileOtherSeedOtherFile) {
  cli_test::Folder folder;
  Roster(folder);
  ASSERT_EQ(RunCli({"--dir", folder.str(), "--seed", "9", "party", "write"}).exit_code, 0);
  // Each run writes the same GAIA.PFD, so the first bytes must be kept here before the next run
  // replaces them.
  std::string first = folder.Read("GAIA.PFD");
  ASSERT_EQ(RunCli({"--dir", folder.str(), "--seed", "9", "party", "write"}).exit_code, 0);
  EXPECT_EQ(folder.Read("GAIA.PFD"), first);
  ASSERT_EQ(RunCli({"--dir", folder.str(), "--seed", "10", "party", "write"}).exit_code, 0);
  EXPECT_NE(folder.Read("GAIA.PFD"), first);
}

TEST(PartyCli, DamagedFileFailsWithChecksumMismatch) {
  cli_test::Folder folder;
  Roster(folder);
  ASSERT_EQ(RunCli({"--dir", folder.str(), "party", "write"}).exit_code, 0);
  std::string bytes = folder.Read("GAIA.PFD");
  // One byte changes by one and the length stays the same, so only the checksum can tell this file
  // from a good one.
  bytes[30] = static_cast<char>(bytes[30] + 1);
  folder.Write("BAD.PFD", bytes);
  auto show = RunCli({"--dir", folder.str(), "party", "show", "BAD.PFD", "--json"});
  EXPECT_EQ(show.exit_code, 1);
  EXPECT_NE(show.err.find("checksum mismatch"), std::string::npos);
  // Nothing may reach standard output on failure, so a script that parses the JSON gets no partial
  // data.
  EXPECT_EQ(show.out, "");

  auto missing = RunCli({"--dir", folder.str(), "party", "show", "NONE.PFD"});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_NE(missing.err.find("cannot read"), std::string::npos);
}

TEST(PartyCli, TrailerGivesTheAttachment) {
  cli_test::Folder folder;
  torvo::GameState s = Roster(folder);
  std::string bytes = torvo::PartyFileBytes(s);
  // The trailer follows the complete party bytes: a plain byte 1, then the condition, then the
  // name, both of these through WriteScrambled. They draw on the same random state in turn, so the
  // order of the calls is part of the format.
  bytes += '\x01';
  std::uint8_t condition = 2;
  torvo::WriteScrambled(s.random, bytes, &condition, 1);
  torvo::TextField<torvo::kAttachNameSize> name{};
  torvo::SetField(name, "MAP.TXT");
  torvo::WriteScrambled(s.random, bytes, name.data(), name.size());
  folder.Write("ATT.PFD", bytes);
  auto show = RunCli({"--dir", folder.str(), "party", "show", "ATT.PFD", "--json"});
  ASSERT_EQ(show.exit_code, 0) << show.err;
  auto j = nlohmann::json::parse(show.out);
  EXPECT_EQ(j["attach_condition"], 2);
  EXPECT_EQ(j["attach_file_name"], "MAP.TXT");
}

TEST(PartyCli, WriteNeedsARosterFileWithAFileName) {
  cli_test::Folder folder;
  // This run must come before Roster is called, while the folder has no FDATA.DAT.
  auto none = RunCli({"--dir", folder.str(), "party", "write"});
  EXPECT_EQ(none.exit_code, 1);
  EXPECT_NE(none.err.find("no roster file"), std::string::npos);

  torvo::GameState s = Roster(folder);
  torvo::SetField(s.party_file_name, "");
  // Roster has already saved a file that names GAIA.PFD, so the changed state has to be saved over
  // it.
  folder.Write("FDATA.DAT", torvo::RosterBytes(s));
  auto unnamed = RunCli({"--dir", folder.str(), "party", "write"});
  EXPECT_EQ(unnamed.exit_code, 1);
  EXPECT_NE(unnamed.err.find("names no party file"), std::string::npos);
  // An empty name must not end up as a file that is nothing but an extension.
  EXPECT_FALSE(std::filesystem::exists(folder.file(".PFD")));
}
