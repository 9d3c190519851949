/*
 * Writes the roster as quoted CSV records and reads such records back into the roster slots. The
 * readers take one field at a time from a stream, stop at the first fault and name its record and
 * field. They store values straight into the state, so a failed import leaves the slots partly
 * changed until RunCsvImport reloads the roster file or sets the defaults. Classes are derived
 * anew only once the last record was read. An export is an append, undone on failure by cutting
 * the file back to its former size.
 */
#include "files/roster_csv.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "files/game_path.h"
#include "files/roster_file.h"
#include "files/start_up.h"
#include "files/whole_write.h"
#include "state/sjis_literal.h"

namespace torvo {

namespace {

const char* const kImportCaption = "ＣＳＶファイルの呼び出し"_sj;

// A text field's bytes are gathered up to this many; a longer field cannot fit any limit.
constexpr std::size_t kCsvBufferBytes = 256;

enum class FieldError { kNone, kMissing, kEmpty, kTooLong, kQuotes, kCharacter, kTooLarge };

const char* Reason(FieldError e) {
  switch (e) {
    case FieldError::kMissing:
      return "missing field (the file ends early)";
    case FieldError::kEmpty:
      return "empty text";
    case FieldError::kTooLong:
      return "text longer than its limit";
    case FieldError::kQuotes:
      return "unbalanced double quotes";
    case FieldError::kCharacter:
      return "a character other than digits, spaces and quotes";
    case FieldError::kTooLarge:
      return "number of 200 or more";
    case FieldError::kNone:
      break;
  }
  return "";
}

FieldError ReadText(char* destination, std::size_t limit, std::FILE* file) {
  char buffer[kCsvBufferBytes];
  std::size_t n = 0;
  int quotes = 0;
  // Judging single bytes works for double-byte text because the second byte of a CP932 character
  // is 0x40 or above, so it cannot be taken for a quote, comma or space. Control bytes such as CR
  // are dropped.
  for (;;) {
    int c = std::fgetc(file);
    if (c == EOF) return FieldError::kMissing;
    if (c == '"') {
      ++quotes;
    } else if (c == ',') {
      if (quotes % 2 == 0) break;
      buffer[n++] = ',';
    } else if (c == ' ') {
      if (quotes % 2 == 1) buffer[n++] = ' ';
    } else if (c > 0x20) {
      buffer[n++] = static_cast<char>(c);
    }
    // A line end closes the field even inside quotes; the odd quote count then makes it a fault.
    // Each pass adds at most one byte, so stopping at 256 keeps the buffer from overflowing.
    if (c == '\n' || n == kCsvBufferBytes) break;
  }
  if (quotes % 2 != 0) return FieldError::kQuotes;
  if (n == 0) return FieldError::kEmpty;
  if (n > limit) return FieldError::kTooLong;
  std::memcpy(destination, buffer, n);
  destination[n] = '\0';
  // Half a double-byte character at the end would be mangled text: drop it. A field that was
  // nothing but that half is empty after the cut.
  TerminateText(destination, n + 1);
  if (destination[0] == '\0') return FieldError::kEmpty;
  return FieldError::kNone;
}

FieldError ReadNumber(std::int32_t& destination, std::FILE* file) {
  std::int32_t v = 0;
  int quotes = 0;
  for (;;) {
    int c = std::fgetc(file);
    // The last field of a record is a number, so the last record needs its line end too: a final 1
    // with the end of the file right after it counts as missing.
    if (c == EOF) return FieldError::kMissing;
    if (c == '"') {
      ++quotes;
    } else if (c == ',') {
      if (quotes != 1) break;
      return FieldError::kCharacter;
    } else if (c <= 0x20) {
    } else if (c >= '0' && c <= '9') {
      v = v * 10 + (c - '0');
    } else {
      return FieldError::kCharacter;
    }
    // Stopping at 200 keeps v from overflowing on a long run of digits: it is at most 199 before a
    // digit is added, so at most 1999 after. For 2500 the loop ends at 250 with the last 0 unread.
    if (c == '\n' || v >= 200) break;
  }
  if (v >= 200) return FieldError::kTooLarge;
  destination = v;
  return FieldError::kNone;
}

void AppendField(std::string& out, std::string_view value, bool last) {
  out += '"';
  out += value;
  out += last ? "\"\r\n" : "\",";
}

}  // namespace

std::string RosterCsvBlock(const GameState& state) {
  std::string out;
  for (int i = 0; i < kRosterSlots; ++i) {
    const WarriorSlot& s = state.slots[i];
    AppendField(out, FieldText(s.name), false);
    for (int a = 0; a < AbilitySet::kAbilities; ++a)
      AppendField(out, std::to_string(s.ability[a]), false);
    for (const auto* line : {&s.profile, &s.start_line, &s.win_line, &s.lose_line})
      AppendField(out, FieldText(*line), false);
    for (int k = 0; k < 4; ++k) AppendField(out, FieldText(s.attack_names[k]), false);
    for (int k = 0; k < 3; ++k) AppendField(out, FieldText(s.magic_names[k]), false);
    AppendField(out, std::to_string(s.use_detail), true);
  }
  return out;
}

int ExportRosterCsv(const GameState& state, const std::string& path, Box& box) {
  constexpr const char* kCannotWrite = "ＣＳＶ人物ファイルが書けません"_sj;
  constexpr const char* kCaption = "ＣＳＶファイルの追加保存"_sj;
  // A file the player made read-only gets nothing added, whoever runs the game.
  if (IsWriteProtected(path)) {
    box.Show(kCannotWrite, kCaption, BoxIcon::kStop);
    return -1;
  }
  std::string block = RosterCsvBlock(state);
  struct stat before {};
  // The old size must be taken before the open: mode ab creates a missing file, after which a new
  // file could not be told from an old one.
  bool existed = ::stat(path.c_str(), &before) == 0;
  FilePtr f(std::fopen(path.c_str(), "ab"));
  bool ok = f && std::fwrite(block.data(), 1, block.size(), f.get()) == block.size();
  ok = ok && std::fflush(f.get()) == 0;
  ok = ok && ::fsync(fileno(f.get())) == 0;
  // The stream is closed after a failed write too, and before the truncate below, so that no
  // buffered bytes reach the file after the cut.
  if (f && std::fclose(f.release()) != 0) ok = false;
  if (!ok) {
    // A failed export leaves the file as it was: the torn block is cut off again, and a file this
    // export made is removed.
    if (existed && S_ISREG(before.st_mode)) {
      if (::truncate(path.c_str(), before.st_size) != 0) {
      }
    } else if (!existed) {
      std::remove(path.c_str());
    }
    box.Show(kCannotWrite, kCaption, BoxIcon::kStop);
    return -1;
  }
  return 0;
}

int ReadCsvText(char* destination, std::size_t limit, std::FILE* file) {
  return ReadText(destination, limit, file) == FieldError::kNone ? 0 : -1;
}

int ReadCsvNumber(std::int32_t& destination, std::FILE* file) {
  return ReadNumber(destination, file) == FieldError::kNone ? 0 : -1;
}

// Fields are counted, not lines: a line end closes a field just as a comma does, so a record one
// field short takes the first field of the next line as its last.
std::optional<CsvFault> ReadCsvRoster(GameState& state, std::FILE* file) {
  for (int i = 0; i < kRosterSlots; ++i) {
    WarriorSlot& s = state.slots[i];
    int field = 0;
    FieldError e = FieldError::kNone;
    // Both helpers count a field before reading it, so a fault names the field that failed. A
    // wrong sum is found after the name and six abilities and is reported at field 7.
    auto text = [&](char* destination, std::size_t limit) {
      ++field;
      if (e == FieldError::kNone) e = ReadText(destination, limit, file);
    };
    auto number = [&](std::int32_t& destination) {
      ++field;
      if (e == FieldError::kNone) e = ReadNumber(destination, file);
    };
    auto fault = [&](std::string reason) { return CsvFault{i + 1, field, std::move(reason)}; };
    if (std::feof(file)) return CsvFault{i + 1, 1, Reason(FieldError::kMissing)};

    text(s.name.data(), kNameSize - 2);
    if (e != FieldError::kNone) return fault(Reason(e));
    for (int a = 0; a < AbilitySet::kAbilities; ++a) {
      number(s.ability[a]);
      if (e != FieldError::kNone) return fault(Reason(e));
    }
    std::int32_t sum = 0;
    for (int a = 0; a < AbilitySet::kAbilities; ++a) sum += s.ability[a];
    if (sum != 200) return fault("abilities sum to " + std::to_string(sum) + ", not 200");
    for (auto* line : {&s.profile, &s.start_line, &s.win_line, &s.lose_line}) {
      text(line->data(), kLineSize - 2);
      if (e != FieldError::kNone) return fault(Reason(e));
    }
    // The fifth attack name and the last two magic names are not in a record; the slot keeps those
    // it had.
    for (int k = 0; k < 4; ++k) {
      text(s.attack_names[k].data(), kAttackNameSize - 2);
      if (e != FieldError::kNone) return fault(Reason(e));
    }
    for (int k = 0; k < 3; ++k) {
      text(s.magic_names[k].data(), kMagicNameSize - 2);
      if (e != FieldError::kNone) return fault(Reason(e));
    }
    number(s.use_detail);
    if (e != FieldError::kNone) return fault(Reason(e));
    if (s.use_detail != 0 && s.use_detail != 1) return fault("detail flag other than 0 and 1");
  }
  return std::nullopt;
}

std::optional<std::optional<CsvFault>> ReadCsvRosterFile(GameState& state,
                                                         const std::string& path) {
  // One byte over the limit is asked for, so that a file too large is noticed and refused instead
  // of being read cut short.
  std::optional<FileBytes> read = ReadRegularFile(path, kMaxCsvFileBytes + 1);
  if (!read) return std::nullopt;
  const bool fits = !read->bytes.empty() && read->bytes.size() <= kMaxCsvFileBytes;
  FilePtr f(fits ? fmemopen(read->bytes.data(), read->bytes.size(), "rb") : nullptr);
  if (!f) return std::optional<CsvFault>(CsvFault{1, 1, fits ? "cannot be read" : "no roster CSV"});
  // The outer optional holds a value here even on success; it is the inner one that is empty when
  // all ten records were read.
  return ReadCsvRoster(state, f.get());
}

int ImportRosterCsv(GameState& state, const std::string& path, Box& box) {
  const std::optional<std::optional<CsvFault>> read = ReadCsvRosterFile(state, path);
  if (!read) {
    box.Show("ＣＳＶ人物ファイルが書見あたりません\nファイル名を確認して下さい"_sj, kImportCaption,
             BoxIcon::kStop);
    return -1;
  }
  if (*read) {
    box.Show("ＣＳＶ人物ファイルの内容が不適切です\nファイルの内容を確認して下さい"_sj,
             kImportCaption, BoxIcon::kStop);
    return -1;
  }
  // The class follows from the abilities: an imported warrior fights as the class it now has.
  for (int i = 0; i < kRosterSlots; ++i) RederiveClass(state, i);
  box.Show(
      "戦士データをＣＳＶファイルから読み込みました\nすぐに戦士登録に行って正式登録して下さい"_sj,
      kImportCaption, BoxIcon::kInformation);
  return 0;
}

int RunCsvImport(GameState& state, const std::string& path, Box& box) {
  if (ImportRosterCsv(state, path, box) == 0) return 0;
  // This takes back whatever the roster file holds, so a line-up, party name or setting changed
  // since the last save can go back too. The result stays -1 even when the reload works, because
  // the import failed.
  if (LoadRoster(state) >= 0) return -1;
  for (int i = 0; i < kRosterSlots; ++i) SetDefaultSlot(state.slots[i]);
  box.Show(kRosterResetMessage, "", BoxIcon::kNone);
  return -1;
}

}  // namespace torvo
