// The roster CSV exchange: field readers byte by byte, the import's cases, export and restore.
#include "files/roster_csv.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "core/test_support.h"
#include "files/roster_file.h"
#include "state/sjis_literal.h"

using torvo::operator""_sj;

using torvo_test::RecordingBox;
using torvo_test::StateIn;
using torvo_test::TempFolder;

namespace {

// A stream over bytes held in the test; closed when it goes.
struct MemoryFile {
  // The stream reads straight from this object's own buffer, so the bytes are moved into `data`
  // before `fmemopen` takes its address. The buffer must keep its place and size while `f` is
  // open.
  explicit MemoryFile(std::string bytes) : data(std::move(bytes)) {
    f = fmemopen(data.data(), data.size(), "rb");
  }
  // Runs before the members are destroyed, so the stream is closed while its buffer still exists.
  ~MemoryFile() { std::fclose(f); }
  // Drains the stream from wherever the reader under test stopped, which shows how far that reader
  // got. A second call would return an empty string.
  std::string Rest() {
    std::string rest;
    // `c` is an int so that a 0xFF byte stays distinct from EOF.
    for (int c; (c = std::fgetc(f)) != EOF;) rest += static_cast<char>(c);
    return rest;
  }
  std::string data;
  std::FILE* f;
};

// One record is 19 fields: the name, six abilities adding up to 200, the profile, three lines of
// speech, four attack names, three magic names and the detail flag. The `_sj` suffix applies to
// the whole joined literal, including the last piece, which doesn't carry it.
const char* const kDefaultRecord =
    "\"未登録・・・・・\",\"40\",\"30\",\"40\",\"30\",\"30\",\"30\","_sj
    "\"・プロフィール未登録・謎の人物・\",\"開始時のセリフ・未登録・・・・・\","_sj
    "\"勝ったときのセリフ・未登録・・・\",\"負けたときのセリフ・未登録・・・\","_sj
    "\"はっ！\",\"はっっ！！\",\"ヤッ！\",\"ヤッッ！！\",\"火炎放射\",\"凍結崩壊\",\"雷電爆破\","_sj
    "\"1\"\r\n";

// Puts nine default records after the given one, making the ten that an import needs. Nothing is
// added between them, so `first_record` has to bring its own line end.
std::string Block(const std::string& first_record) {
  std::string out = first_record;
  for (int i = 1; i < 10; ++i) out += kDefaultRecord;
  return out;
}

}  // namespace

// Quotes are counted and dropped, and a comma ends the field only after an even number of them. In
// `"ab""cd",x` four quotes come before the comma, giving abcd; in `"ab"cd",x` there are three, so
// the comma counts as text and the reader runs into the end of the file. Blanks, tabs and the CR
// vanish outside quotes.
TEST(ReadCsvText, FieldsEndAtCommaOutsideQuotesOrAtLineFeed) {
  struct Case {
    const char* input;
    // The limit counts bytes, not characters: eight two-byte characters make 16 and fit, while one
    // more `a` makes 17 and is refused.
    std::size_t limit;
    int result;
    const char* value;  // stored text on success
    const char* rest;   // what follows in the file
  } cases[] = {
      {"\"a b,c\",x", 16, 0, "a b,c", "x"},
      {"a b c,x", 16, 0, "abc", "x"},
      {"\"ab\"\"cd\",x", 16, 0, "abcd", "x"},
      {"\"ab\"cd\",x", 16, -1, "", ""},  // odd quotes: the comma is inside, then the end of file
      {"abc\r\nx", 16, 0, "abc", "x"},
      {"abc\nx", 16, 0, "abc", "x"},
      {"a\tb,x", 16, 0, "ab", "x"},
      {"\"\",x", 16, -1, "", "x"},
      {",x", 16, -1, "", "x"},
      {"abc", 16, -1, "", ""},  // the end of file before the field ends
      {"一二三四五六七八,x"_sj, 16, 0, "一二三四五六七八"_sj, "x"},
      {"一二三四五六七八a,x"_sj, 16, -1, "", "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    MemoryFile file(c.input);
    torvo::TextField<18> field{};
    // Text set beforehand shows that a refused field leaves the target as it was.
    torvo::SetField(field, "old");
    EXPECT_EQ(torvo::ReadCsvText(field, c.limit, file.f), c.result);
    EXPECT_EQ(torvo::FieldText(field), c.result == 0 ? c.value : "old");
    // Refused fields are still read up to their separator, so the next field would start in the
    // right place. The refusals with an empty `rest` are those that hit the end of the file, and
    // their remainder isn't compared.
    if (c.rest[0] || c.result == 0) {
      EXPECT_EQ(file.Rest(), c.rest);
    }
  }
}

// The reader gives up after 256 bytes without looking for the separator: of 300 letters, 300 - 256
// = 44 are left, with the comma behind them. A field that is merely over its limit, such as the
// 17-byte one above, is read to its comma instead.
TEST(ReadCsvText, StopsGatheringAt256Bytes) {
  MemoryFile file(std::string(300, 'a') + ",x");
  char big[400] = {};
  EXPECT_EQ(torvo::ReadCsvText(big, 32, file.f), -1);
  EXPECT_EQ(file.Rest(), std::string(44, 'a') + ",x");
}

// Unlike the text reader, this one stops right after the byte that breaks the number: `"+1",x`
// leaves `1",x`. An empty field counts as 0, and a blank between digits is skipped, so `"1 2"` is
// 12. The range is checked as digits arrive, so `"200"` fails at its last digit, before the
// closing quote, while `"0199"` passes because the value counts and not the number of digits.
TEST(ReadCsvNumber, DigitsSpacesAndQuotes) {
  struct Case {
    const char* input;
    int result;
    std::int32_t value;
    const char* rest;
  } cases[] = {
      {"\"40\",x", 0, 40, "x"},      {"40,x", 0, 40, "x"},
      {"\"\",x", 0, 0, "x"},         {",x", 0, 0, "x"},
      {"\"1 2\",x", 0, 12, "x"},     {"\"+1\",x", -1, 0, "1\",x"},
      {"\"1a\",x", -1, 0, "\",x"},   {"\"1,2\",x", -1, 0, "2\",x"},
      {"\"199\"\r\nx", 0, 199, "x"}, {"\"200\",x", -1, 0, "\",x"},
      {"\"0199\",x", 0, 199, "x"},   {"\"1\"\"\",x", 0, 1, "x"},
      {"\"7\"", -1, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    MemoryFile file(c.input);
    // No accepted field can give -5, so finding it afterwards proves that a failed read stored
    // nothing.
    std::int32_t v = -5;
    EXPECT_EQ(torvo::ReadCsvNumber(v, file.f), c.result);
    EXPECT_EQ(v, c.result == 0 ? c.value : -5);
    EXPECT_EQ(file.Rest(), c.rest);
  }
}

TEST(ExportRosterCsv, AppendsOneBlockOfTenCrLfLines) {
  TempFolder folder;
  torvo::GameState state = StateIn(folder);
  RecordingBox box;
  std::string path = folder.dir() + "roster.csv";
  ASSERT_EQ(torvo::ExportRosterCsv(state, path, box), 0);
  EXPECT_EQ(folder.Read("roster.csv"), Block(kDefaultRecord));

  // Quotes within a name are written as they are, not doubled. The reader drops them, so such a
  // name would come back from an import without its quotes.
  torvo::SetField(state.slots[0].name, "\"quoted\"");
  state.slots[0].use_detail = 0;
  ASSERT_EQ(torvo::ExportRosterCsv(state, path, box), 0);
  std::string both = folder.Read("roster.csv");
  ASSERT_EQ(both.substr(0, Block(kDefaultRecord).size()), Block(kDefaultRecord));
  std::string second = both.substr(Block(kDefaultRecord).size());
  std::string line = second.substr(0, second.find("\r\n") + 2);
  // The first 16 bytes are the name with two quotes on either side (10), a comma, `"40"` and
  // another comma: 10 + 1 + 4 + 1.
  EXPECT_EQ(line.substr(0, 16), "\"\"quoted\"\",\"40\",");
  EXPECT_EQ(line.substr(line.size() - 6), ",\"0\"\r\n");
  // Past the changed first line, the second block must match the nine default records that end a
  // plain block.
  EXPECT_EQ(second.substr(line.size()),
            Block(kDefaultRecord).substr(std::string(kDefaultRecord).size()));
  EXPECT_TRUE(box.shown.empty());

  // Importing a file of two blocks reads the first, older one.
  torvo::GameState fresh = StateIn(folder);
  // A name found in neither block, so the default name below can only come from the file. The flag
  // tells the blocks apart: 1 in the first, 0 in the second.
  torvo::SetField(fresh.slots[0].name, "someone");
  ASSERT_EQ(torvo::ImportRosterCsv(fresh, path, box), 0);
  EXPECT_EQ(torvo::FieldText(fresh.slots[0].name), "未登録・・・・・"_sj);
  EXPECT_EQ(fresh.slots[0].use_detail, 1);
}

TEST(ExportRosterCsv, UnwritableFileIsReported) {
  TempFolder folder;
  torvo::GameState state = StateIn(folder);
  RecordingBox box;
  // The folder `missing` doesn't exist, so the file can't be created.
  EXPECT_EQ(torvo::ExportRosterCsv(state, folder.dir() + "missing/roster.csv", box), -1);
  ASSERT_EQ(box.shown.size(), 1u);
  EXPECT_EQ(box.shown[0].text, "ＣＳＶ人物ファイルが書けません"_sj);
  EXPECT_EQ(box.shown[0].caption, "ＣＳＶファイルの追加保存"_sj);
  EXPECT_EQ(box.shown[0].icon, torvo::BoxIcon::kStop);
}

TEST(ExportRosterCsv, ReadOnlyFileGetsNothingAdded) {
  TempFolder folder;
  torvo::GameState state = StateIn(folder);
  folder.Write("roster.csv", "kept");
  // An export that built a new file and renamed it over this one would need write permission on
  // the folder alone. That is why both the bytes and the mode are compared afterwards.
  std::filesystem::permissions(folder.path() / "roster.csv", std::filesystem::perms(0444));
  RecordingBox box;
  EXPECT_EQ(torvo::ExportRosterCsv(state, folder.dir() + "roster.csv", box), -1);
  ASSERT_EQ(box.shown.size(), 1u);
  EXPECT_EQ(box.shown[0].text, "ＣＳＶ人物ファイルが書けません"_sj);
  EXPECT_EQ(box.shown[0].caption, "ＣＳＶファイルの追加保存"_sj);
  EXPECT_EQ(folder.Read("roster.csv"), "kept");
  EXPECT_EQ(std::filesystem::status(folder.path() / "roster.csv").permissions(),
            std::filesystem::perms(0444));
}

// A disk that fills after `room` more bytes in any one file, as the file size limit makes it.
class FullDisk {
 public:
  // `size` is the greatest length a file may reach, counted from its start, so bytes already in
  // the file use up part of it. The limit holds for the whole process as long as the object lives.
  explicit FullDisk(rlim_t size) {
    getrlimit(RLIMIT_FSIZE, &old_);
    // By default SIGXFSZ ends the process. Ignored, it lets the write fail with an error that the
    // export can handle, so this has to come before the limit is lowered.
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old_;
    // Only the soft limit is lowered. The hard one stays as it was, since a process without
    // privileges couldn't raise it again in the destructor.
    small.rlim_cur = size;
    setrlimit(RLIMIT_FSIZE, &small);
  }
  ~FullDisk() {
    // The limit goes back first, while the signal is still ignored, so no write in between can end
    // the process.
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, old_handler_);
  }

 private:
  rlimit old_{};
  void (*old_handler_)(int) = nullptr;
};

TEST(ExportRosterCsv, FullDiskLeavesTheFileAsItWasAndTellsThePlayer) {
  TempFolder folder;
  torvo::GameState state = StateIn(folder);
  const std::string old_bytes = "\"old\",\"data\"\r\n";
  folder.Write("roster.csv", old_bytes);
  // A failed export must undo what it wrote: an existing file goes back to its old bytes, and a
  // file it created itself is gone.
  for (bool existing : {true, false}) {
    SCOPED_TRACE(existing ? "existing file" : "new file");
    std::string name = existing ? "roster.csv" : "new.csv";
    RecordingBox box;
    int result;
    {
      // The limit is 14 + 100 = 114 bytes, and a single default record is already longer than 100,
      // so the block can't fit in either case. The inner scope lifts the limit before the checks
      // run.
      FullDisk full(old_bytes.size() + 100);
      result = torvo::ExportRosterCsv(state, folder.dir() + name, box);
    }
    EXPECT_EQ(result, -1);
    ASSERT_EQ(box.shown.size(), 1u);
    EXPECT_EQ(box.shown[0].text, "ＣＳＶ人物ファイルが書けません"_sj);
    if (existing) {
      EXPECT_EQ(folder.Read(name), old_bytes);
    } else {
      EXPECT_FALSE(std::ifstream(folder.dir() + name).good());
    }
  }
}

// A first record built from its fields, quoted or not, with the given line end.
std::string Record(
    const std::string& name, const std::string& abilities,
    const std::string& tail =
        "\"p\",\"s\",\"w\",\"l\",\"a1\",\"a2\",\"a3\",\"a4\",\"m1\",\"m2\",\"m3\",\"1\"",
    const std::string& end = "\r\n") {
  // The parts are joined without any quoting, so a case can pass broken fields or several fields
  // in one argument. One name, six abilities and the twelve fields of the default tail give the 19
  // of a record.
  return name + "," + abilities + "," + tail + end;
}

// In refused cases `name` and `ability` are not compared and stay empty.
struct ImportCase {
  const char* what;
  std::string first_record;
  bool accepted;
  const char* name;           // slot 0's name on success
  torvo::AbilitySet ability;  // slot 0's abilities on success, the class derived from them
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ImportCase& c, std::ostream* os) { *os << c.what; }

class ImportRosterCsvCases : public testing::TestWithParam<ImportCase> {};

// The nine records behind the first are valid, so the verdict rests on the first alone. Import
// shows one box whether it succeeds or fails, whereas a successful export shows none.
TEST_P(ImportRosterCsvCases, AcceptsOrRefusesTheFirstRecord) {
  const ImportCase& c = GetParam();
  TempFolder folder;
  folder.Write("in.csv", Block(c.first_record));
  torvo::GameState state = StateIn(folder);
  RecordingBox box;
  int result = torvo::ImportRosterCsv(state, folder.dir() + "in.csv", box);
  ASSERT_EQ(box.shown.size(), 1u);
  EXPECT_EQ(box.shown[0].caption, "ＣＳＶファイルの呼び出し"_sj);
  if (c.accepted) {
    EXPECT_EQ(result, 0);
    EXPECT_EQ(
        box.shown[0].text,
        "戦士データをＣＳＶファイルから読み込みました\nすぐに戦士登録に行って正式登録して下さい"_sj);
    EXPECT_EQ(box.shown[0].icon, torvo::BoxIcon::kInformation);
    EXPECT_EQ(torvo::FieldText(state.slots[0].name), c.name);
    EXPECT_EQ(state.slots[0].ability, c.ability);
  } else {
    EXPECT_EQ(result, -1);
    EXPECT_EQ(box.shown[0].text,
              "ＣＳＶ人物ファイルの内容が不適切です\nファイルの内容を確認して下さい"_sj);
    EXPECT_EQ(box.shown[0].icon, torvo::BoxIcon::kStop);
  }
}

// The default abilities, with a sum of 200 and class 0, for cases that test some other field.
const std::string kFlat = "\"40\",\"30\",\"40\",\"30\",\"30\",\"30\"";

// Each refused case should break one rule only. `200,0,0,0,0,0` has the right sum but one ability
// above 199; `"+1",29,40,40,40,50` would add up to 200 if the sign were allowed. The seventh
// number of an expected ability set is the class, which the record doesn't contain.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImportRosterCsvCases,
    testing::Values(
        ImportCase{"quoted text keeps spaces and commas",
                   Record("\"a b,c\"", kFlat),
                   true,
                   "a b,c",
                   {40, 30, 40, 30, 30, 30, 0}},
        ImportCase{"unquoted text loses its spaces",
                   Record(" 勇 者 "_sj, kFlat),
                   true,
                   "勇者"_sj,
                   {40, 30, 40, 30, 30, 30, 0}},
        ImportCase{"even quotes inside a text vanish",
                   Record("\"ab\"\"cd\"", kFlat),
                   true,
                   "abcd",
                   {40, 30, 40, 30, 30, 30, 0}},
        ImportCase{"odd quotes inside a text", Record("\"ab\"c\"", kFlat), false, "", {}},
        ImportCase{"0-valued abilities",
                   Record("x", "50,50,50,50,0,0"),
                   true,
                   "x",
                   {50, 50, 50, 50, 0, 0, 12}},
        ImportCase{
            "199-valued ability", Record("x", "199,1,0,0,0,0"), true, "x", {199, 1, 0, 0, 0, 0, 8}},
        ImportCase{"sum of 201", Record("x", "40,30,40,30,30,31"), false, "", {}},
        ImportCase{"an ability of 200", Record("x", "200,0,0,0,0,0"), false, "", {}},
        ImportCase{"16-byte name",
                   Record("一二三四五六七八"_sj, kFlat),
                   true,
                   "一二三四五六七八"_sj,
                   {40, 30, 40, 30, 30, 30, 0}},
        ImportCase{"17-byte name", Record("一二三四五六七八a"_sj, kFlat), false, "", {}},
        ImportCase{"LF-only line",
                   Record("lf", kFlat, "p,s,w,l,a1,a2,a3,a4,m1,m2,m3,1", "\n"),
                   true,
                   "lf",
                   {40, 30, 40, 30, 30, 30, 0}},
        ImportCase{"number field of two quotes",
                   Record("x", "\"\",30,40,40,40,50"),
                   true,
                   "x",
                   {0, 30, 40, 40, 40, 50, 3}},
        ImportCase{"number field 1 2",
                   Record("x", "\"1 2\",28,40,40,40,40"),
                   true,
                   "x",
                   {12, 28, 40, 40, 40, 40, 3}},
        ImportCase{"number field +1", Record("x", "\"+1\",29,40,40,40,50"), false, "", {}},
        ImportCase{"empty text", Record("\"\"", kFlat), false, "", {}},
        ImportCase{"text of one lone lead byte", Record("\"\x82\"", kFlat), false, "", {}},
        ImportCase{"text ending on a lone lead byte loses it",
                   Record("\"ab\x82\"", kFlat),
                   true,
                   "ab",
                   {40, 30, 40, 30, 30, 30, 0}},
        ImportCase{"magic name of 9 bytes",
                   Record("x", kFlat, "p,s,w,l,a1,a2,a3,a4,m1,123456789,m3,1"),
                   false,
                   "",
                   {}},
        ImportCase{
            "detail flag 2", Record("x", kFlat, "p,s,w,l,a1,a2,a3,a4,m1,m2,m3,2"), false, "", {}},
        ImportCase{"record cut short", "\"x\",\"40\"\r\n", false, "", {}}),
    [](const testing::TestParamInfo<ImportCase>& info) {
      // googletest refuses names with other characters and also duplicates, so descriptions must
      // still differ after the replacement. "number field +1" becomes `number_field__1`, and a new
      // "number field -1" would collide with it.
      std::string name = info.param.what;
      for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

TEST(ImportRosterCsv, NineRecordsFailAndTheHubRestoresTheRosterFile) {
  TempFolder folder;
  torvo::GameState state = StateIn(folder);
  torvo::SetField(state.slots[0].name, "saved");
  // The class is set to 0 here but expected as 8 at the end, so it is worked out from the
  // abilities and not carried through the save and restore.
  state.slots[0].ability = torvo::AbilitySet{100, 20, 20, 20, 20, 20, 0};
  RecordingBox box;
  ASSERT_EQ(torvo::SaveRoster(state, box), 0);
  std::string roster_file = folder.Read("FDATA.DAT");

  std::string nine = Block(Record("imported", "50,50,50,50,0,0"));
  // Cuts off the last default record. The first record is valid and the fault appears only where
  // the tenth should begin, so nothing of "imported" may remain once the roster is restored.
  nine.resize(nine.size() - std::string(kDefaultRecord).size());
  folder.Write("nine.csv", nine);
  EXPECT_EQ(torvo::RunCsvImport(state, folder.dir() + "nine.csv", box), -1);
  ASSERT_EQ(box.shown.size(), 1u);
  EXPECT_EQ(box.shown[0].text,
            "ＣＳＶ人物ファイルの内容が不適切です\nファイルの内容を確認して下さい"_sj);
  // Compared with the bytes saved before the import. The single box above shows that restoring
  // from the roster file adds no message of its own.
  EXPECT_EQ(torvo::RosterBytes(state), roster_file);
  EXPECT_EQ(state.slots[0].ability, (torvo::AbilitySet{100, 20, 20, 20, 20, 20, 8}));
}

TEST(ImportRosterCsv, FailureWithoutRosterFileResetsTheRoster) {
  TempFolder folder;
  torvo::GameState state = StateIn(folder);
  // Slot 15 lies beyond the ten slots a CSV block carries. This value and the party name are
  // marked to show that the reset leaves them alone.
  state.slots[15].ability.at = 77;
  torvo::SetField(state.own_party_name, "keep");
  // One good record, then a quote that never closes, so the second record runs into the end of the
  // file.
  folder.Write("bad.csv", Record("imported", "50,50,50,50,0,0") + "\"broken");
  RecordingBox box;
  EXPECT_EQ(torvo::RunCsvImport(state, folder.dir() + "bad.csv", box), -1);
  ASSERT_EQ(box.shown.size(), 2u);
  // With no roster file to go back to, a second box announces the reset.
  EXPECT_EQ(box.shown[1].text, "人材バンクを初期化します"_sj);
  EXPECT_EQ(box.shown[1].icon, torvo::BoxIcon::kNone);
  EXPECT_EQ(torvo::FieldText(state.slots[0].name), "未登録・・・・・"_sj);
  EXPECT_EQ(state.slots[0].ability, (torvo::AbilitySet{40, 30, 40, 30, 30, 30, 0}));
  EXPECT_EQ(state.slots[15].ability.at, 77);
  EXPECT_EQ(torvo::FieldText(state.own_party_name), "keep");
}

// A file that can't be found has its own text, asking the player to check the file name; the
// refusals above ask for the contents to be checked.
TEST(ImportRosterCsv, MissingFileIsReported) {
  TempFolder folder;
  torvo::GameState state = StateIn(folder);
  RecordingBox box;
  EXPECT_EQ(torvo::ImportRosterCsv(state, folder.dir() + "none.csv", box), -1);
  ASSERT_EQ(box.shown.size(), 1u);
  EXPECT_EQ(box.shown[0].text,
            "ＣＳＶ人物ファイルが書見あたりません\nファイル名を確認して下さい"_sj);
  EXPECT_EQ(box.shown[0].icon, torvo::BoxIcon::kStop);
}

TEST(ImportRosterCsv, ClassFollowsTheAbilitiesUnlistedNamesAreLeftAlone) {
  TempFolder folder;
  folder.Write("in.csv", Block(Record("x", "100,20,20,20,20,20")));
  torvo::GameState state = StateIn(folder);
  state.slots[0].ability.class_code = 3;  // the class before the import
  // The CSV has four attack names and three magic names, which fill indexes 0 to 3 and 0 to 2. The
  // next index of each array must therefore keep its text.
  torvo::SetField(state.slots[0].attack_names[4], "fifth");
  torvo::SetField(state.slots[0].magic_names[3], "fourth");
  RecordingBox box;
  ASSERT_EQ(torvo::ImportRosterCsv(state, folder.dir() + "in.csv", box), 0);
  EXPECT_EQ(state.slots[0].ability.class_code, 8);  // 狂戦士: only the attack is high
  EXPECT_EQ(torvo::FieldText(state.slots[0].attack_names[0]), "a1");
  EXPECT_EQ(torvo::FieldText(state.slots[0].magic_names[2]), "m3");
  EXPECT_EQ(torvo::FieldText(state.slots[0].attack_names[4]), "fifth");
  EXPECT_EQ(torvo::FieldText(state.slots[0].magic_names[3]), "fourth");
  // The import changes the state in memory and doesn't save it to the roster file.
  EXPECT_FALSE(folder.Exists("FDATA.DAT"));
}

// Records and fields are counted from 1. A wrong sum is known only after the sixth ability, so it
// is reported at field 7, the same place as a bad sixth ability. Two good records followed by the
// end of the file give record 3, field 1.
TEST(ReadCsvRoster, NamesTheRecordAndFieldOfTheFirstFault) {
  struct Case {
    std::string csv;
    int record, field;
  } cases[] = {
      {Block(Record("x", "40,30,40,30,30,31")), 1, 7},
      {Block(Record("x", kFlat, "p,s,w,l,a1,a2,a3,a4,m1,m2,m3,5")), 1, 19},
      {std::string(kDefaultRecord) + Record("x", "1,2,3,4,5,x"), 2, 7},
      {std::string(kDefaultRecord) + std::string(kDefaultRecord), 3, 1},
  };
  for (const Case& c : cases) {
    MemoryFile file(c.csv);
    torvo::GameState state;
    auto fault = torvo::ReadCsvRoster(state, file.f);
    ASSERT_TRUE(fault.has_value());
    EXPECT_EQ(fault->record, c.record);
    EXPECT_EQ(fault->field, c.field);
  }
}

TEST(ImportRosterCsv, SpreadsheetFileRoundTrip) {
  TempFolder folder;
  torvo::GameState state = StateIn(folder);
  RecordingBox box;
  ASSERT_EQ(torvo::ImportRosterCsv(state, TORVO_TEST_DATA "/csv_spreadsheet.csv", box), 0);
  EXPECT_EQ(torvo::FieldText(state.slots[0].name), "剣士アルド"_sj);
  EXPECT_EQ(torvo::FieldText(state.slots[1].name), "魔女 ベラ"_sj);
  // The comma inside this profile survives only because the field is quoted; otherwise it would
  // end the field and shift the ones after it.
  EXPECT_EQ(torvo::FieldText(state.slots[1].profile), "森の奥に住む魔女,齢三百"_sj);
  EXPECT_EQ(torvo::FieldText(state.slots[1].attack_names[3]), "魔杖 乱打"_sj);
  EXPECT_EQ(torvo::FieldText(state.slots[0].start_line), "いざ、参る！"_sj);
  EXPECT_EQ(state.slots[2].use_detail, 0);
  EXPECT_EQ(state.slots[9].ability, (torvo::AbilitySet{10, 40, 40, 50, 10, 50, 5}));  // 僧侶
  EXPECT_EQ(torvo::FieldText(state.slots[9].magic_names[2]), "聖火"_sj);

  // Exported again and read back, the roster is the same.
  ASSERT_EQ(torvo::ExportRosterCsv(state, folder.dir() + "again.csv", box), 0);
  torvo::GameState again = StateIn(folder);
  ASSERT_EQ(torvo::ImportRosterCsv(again, folder.dir() + "again.csv", box), 0);
  // Compares the entire roster, including names the CSV doesn't carry. Those agree because both
  // states start out the same from `StateIn`.
  EXPECT_EQ(torvo::RosterBytes(again), torvo::RosterBytes(state));
}
