// Why a text file is no genuine news sheet, where that can be told without guessing: a cause is
// named only when undoing it makes the sheet genuine.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "state/game_state.h"

namespace torvo {

// A match's sheet stays below 3 KB; a file beyond this many bytes is no sheet, and only this many
// are read from it.
inline constexpr std::size_t kMaxSheetFileBytes = 64 * 1024;

enum class SheetFault {
  kUnreadable,            // the file cannot be opened
  kTooLarge,              // larger than kMaxSheetFileBytes
  kNoCertificateLine,     // no line begins "認定番号"
  kReencodedUtf8,         // the text was turned into UTF-8
  kLineEndsChanged,       // lone CR or doubled CR line ends
  kTextAfterCertificate,  // line ends or text after the certificate line
  kChanged,               // the text or the number differs: nothing safe to say beyond that
};

struct SheetCheck {
  bool genuine = false;
  std::vector<SheetFault> faults;  // empty when genuine
  // The file's text as text mode reads it, for showing: of a larger file its first
  // kMaxSheetFileBytes bytes.
  std::string text;
};

// Reads the file of the game folder (at most kMaxSheetFileBytes + 1 bytes) and checks it exactly
// as CheckCertificate does; a file that is not genuine gets its causes. Overwrites the generator.
SheetCheck DiagnoseSheetFile(GameState& state, std::string_view file_name);
// The same over bytes as they lie on disk.
SheetCheck DiagnoseSheetBytes(GameState& state, std::string_view bytes);

// The line under the verdict (CP932): the causes joined, or empty for a genuine sheet.
std::string SheetFaultLine(const SheetCheck& check);

}  // namespace torvo
