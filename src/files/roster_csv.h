// The roster as CSV: export appends a block of ten records, import reads the first ten back.
//
// A record is one line of 19 fields, each written as a double quote, the value, a double quote,
// then a comma (the last field: CR LF instead):
//   name, at, df, hp, in, dx, mp, profile, start_line, win_line, lose_line,
//   attack_names[0..3], magic_names[0..2], use_detail
// Values are the stored CP932 bytes with no escaping. The import accepts CR LF and LF alike,
// quoted and unquoted fields; quotes only switch whether spaces and commas belong to a text.
// Class codes are neither written nor read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "state/box.h"
#include "state/game_state.h"

namespace torvo {

// A roster CSV holds ten short records; a file beyond this many bytes is no roster CSV.
inline constexpr std::size_t kMaxCsvFileBytes = 1024 * 1024;

// Appends one block for roster slots 0..9 to the file at path (a path on disk, created when
// missing). 0, or -1 after "ＣＳＶ人物ファイルが書けません" when the file cannot be opened or
// written.
int ExportRosterCsv(const GameState& state, const std::string& path, Box& box);
// The bytes of one block, as the export appends them.
std::string RosterCsvBlock(const GameState& state);

// Reads ten records from the file at path straight into roster slots 0..9, then says so. On
// failure (after its message) the records read so far, and part of the failing one, are already
// in the slots: the caller restores them. Class codes keep their old values.
int ImportRosterCsv(GameState& state, const std::string& path, Box& box);

// The hub's "CSVデータ呼出": the import, and after a failed one the roster file again; with no
// roster file either, the roster defaults and "人材バンクを初期化します".
int RunCsvImport(GameState& state, const std::string& path, Box& box);

// One text field of at most limit bytes into destination (which holds at least limit + 1
// bytes), NUL-terminated. 0, or -1 with the destination unchanged. Leaves the file just after
// the byte that ended the field.
int ReadCsvText(char* destination, std::size_t limit, std::FILE* file);
template <std::size_t N>
int ReadCsvText(TextField<N>& destination, std::size_t limit, std::FILE* file) {
  return limit < N ? ReadCsvText(destination.data(), limit, file) : -1;
}
// One number field, 0 to 199; an empty field is 0. 0, or -1 with the destination unchanged.
int ReadCsvNumber(std::int32_t& destination, std::FILE* file);

// Where an import stops: record 1..10, field 1..19, and why (English, for the terminal).
struct CsvFault {
  int record = 0;
  int field = 0;
  std::string reason;
};
// The import's reading of up to ten records into the roster slots, without messages. nullopt when
// all ten were read.
std::optional<CsvFault> ReadCsvRoster(GameState& state, std::FILE* file);

// The same over a file at path, read through the one bounded reader (at most kMaxCsvFileBytes):
// nullopt when it cannot be read at all; else the fault, or no fault when all ten were read.
std::optional<std::optional<CsvFault>> ReadCsvRosterFile(GameState& state, const std::string& path);

}  // namespace torvo
