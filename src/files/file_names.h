// The names of the game folder: the game's own data files, and the names a file that comes from
// outside (a received file, a restored attachment) may take there.
#pragma once

#include <string_view>

namespace torvo {

// The game's own data files and folders, which it writes and reads back.
inline constexpr const char* kRosterFileName = "FDATA.DAT";
inline constexpr const char* kNewsFileName = "PT_NEWS.TXT";
inline constexpr const char* kMatchLogFileName = "ALL_LOG.TXT";
inline constexpr const char* kPracticeLogFileName = "MOGI_LOG.TXT";
inline constexpr const char* kHillFileName = "HILL.DAT";
// The book of fair matches: the own pledges and their secrets, the pledges received, the
// challenges issued (mode 0600).
inline constexpr const char* kFairBookFileName = "FAIR.DAT";
// The subfolders of the game folder that the game writes: the match records, and the parties the
// design assistant grows.
inline constexpr const char* kRecordsFolder = "records";
// Inside it, the records received from other players: their matches, never counted as the own.
inline constexpr const char* kReceivedRecordsFolder = "received";
// The parties the design assistant grew to spar with, as party files.
inline constexpr const char* kSparringFolder = "sparring";

// A plain name (CP932): valid Shift-JIS with no folder part, control character or wildcard and no
// leading dot, that reads back from the disk's UTF-8 as the very same bytes.
bool IsPlainFileName(std::string_view name);
// Whether the name is, in any letter case, a file or folder the game ships or one of the game's
// own data files: names no file from outside may take.
bool IsGameOwnedName(std::string_view name);

}  // namespace torvo
