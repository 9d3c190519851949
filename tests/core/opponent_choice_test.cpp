// The one rule by which the arena and the strategy room keep their chosen opponent when the list
// is rebuilt.
#include "arena/opponent_choice.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace {

torvo::OpponentList ListOfFiles(std::initializer_list<const char*> names) {
  torvo::OpponentList list;
  for (const char* name : names)
    list.entries[static_cast<std::size_t>(list.count++)].file_name = name;
  return list;
}

TEST(KeptOpponent, TheChosenFileWhileListedElseTheFirst) {
  const torvo::OpponentList list = ListOfFiles({"0.PFD", "A.PFD", "b.pfd", "Rival.Pfd"});
  const struct {
    const char* chosen;
    int kept;
  } rows[] = {
      {"A.PFD", 1},      // still listed, now one further down
      {"B.PFD", 2},      // the same file in other letters
      {"rival.pfd", 3},  // the last entry
      {"C.PFD", 0},      // gone: the first
      {"A.PF", 0},       // a name's head is not the name
      {"A.PFD ", 0},     // nor is a longer name
      {"", 0},           // nothing was chosen: the first
  };
  for (const auto& r : rows) EXPECT_EQ(torvo::KeptOpponent(list, r.chosen), r.kept) << r.chosen;
}

TEST(KeptOpponent, AnEmptyListHasNothingToChoose) {
  EXPECT_EQ(torvo::KeptOpponent(ListOfFiles({}), "A.PFD"), -1);
  EXPECT_EQ(torvo::KeptOpponent(ListOfFiles({}), ""), -1);
  EXPECT_EQ(torvo::KeptOpponent(ListOfFiles({"A.PFD"}), "X.PFD"), 0);
}

}  // namespace
