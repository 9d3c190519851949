// The one reading of a received news sheet, shared by the check screen, the records screen, and
// the terminal's check and verify.
//
// A sheet travels by mail, and mail programs change text attachments in a few known ways: they
// re-encode the CP932 text as ISO-2022-JP or UTF-8, turn CR LF into LF (or CR, or CR CR LF), and
// add a line end after the last line. Each of those is undone exactly, never by trying
// alternatives: the encoding is told by the bytes themselves (a genuine sheet is never valid
// UTF-8, and ISO-2022-JP is 7-bit with escape sequences), and its inverse is a fixed mapping. The
// certificate is then checked on the restored text, so an edited sheet is refused under every
// transport. A cause that is not a known transport change is only named, never undone.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "state/game_random.h"
#include "state/game_state.h"

namespace torvo {

// A match's sheet stays below 3 KB; a file beyond this many bytes is no sheet, and only this many
// are read from it.
inline constexpr std::size_t kMaxSheetFileBytes = 64 * 1024;

// What the mail did to the sheet, undone before the check.
enum class SheetChange {
  kIso2022Jp,     // re-encoded as ISO-2022-JP
  kUtf8,          // re-encoded as UTF-8 (a byte-order mark in front is dropped too)
  kLfLineEnds,    // CR LF became LF (all or some)
  kCrLineEnds,    // CR LF became CR
  kDoubledCr,     // CR LF became CR CR LF
  kFinalLineEnd,  // one line end added after the certificate line
};

// Why a sheet is not genuine.
enum class SheetFault {
  kUnreadable,            // the file cannot be opened
  kTooLarge,              // larger than kMaxSheetFileBytes
  kUndecodable,           // re-encoded, but not into CP932's characters: cannot be undone
  kNoCertificateLine,     // no line begins "認定番号"
  kTextAfterCertificate,  // more than a line end after the certificate line
  kChanged,               // the text or the number differs: nothing safe to say beyond that
};

struct SheetReading {
  bool genuine = false;
  std::vector<SheetChange> undone;  // in the order they were undone
  std::vector<SheetFault> faults;   // empty when genuine
  // The sheet as the game writes one (CP932, CR LF, nothing after the certificate line) once the
  // mail's changes are undone: what verify compares and what an export writes. Of a sheet that is
  // not genuine, the file with what could be undone undone.
  std::string sheet;
  // The same as text mode reads it ("\n" line ends), for showing.
  std::string text;
};

// Reads a sheet's bytes as they came. Overwrites the generator.
SheetReading ReadSheet(GameRandom& random, std::string_view bytes);
// Reads a file of the game folder (at most kMaxSheetFileBytes + 1 bytes). Overwrites the
// generator.
SheetReading ReadSheetFile(GameState& state, std::string_view file_name);

// The verdict line (CP932): the check screen's "◎…" or "×…".
std::string SheetVerdictLine(const SheetReading& reading);
// The line under the verdict (CP932): what the mail changed and that undoing it gives a genuine
// sheet, or why the sheet is not genuine; empty for a sheet that came as it was sealed.
std::string SheetReasonLine(const SheetReading& reading);
// Short names for machine-readable output ("iso-2022-jp", "lf", ..., "changed").
std::string_view SheetChangeKey(SheetChange change);
std::string_view SheetFaultKey(SheetFault fault);

}  // namespace torvo
