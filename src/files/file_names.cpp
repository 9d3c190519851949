#include "files/file_names.h"

#include <optional>
#include <string>

#include "files/game_path.h"
#include "files/shipped_files.h"
#include "state/sjis.h"

namespace torvo {

namespace {

constexpr const char* kDataFileNames[] = {kRosterFileName,      kNewsFileName,    kMatchLogFileName,
                                          kPracticeLogFileName, kRecordsFolder,   kHillFileName,
                                          kSparringFolder,      kFairBookFileName};

// The single-byte characters of name, the trail bytes of double-byte characters skipped (a trail
// byte may be 0x5C, the code of "\").
bool HasForbiddenCharacter(std::string_view name) {
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (IsLeadByte(c)) {
      ++i;
      continue;
    }
    if (c < 0x20 || c == 0x7F ||
        std::string_view("\\/:*?").find(static_cast<char>(c)) != std::string_view::npos)
      return true;
  }
  return false;
}

}  // namespace

bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name.front() == '.' || !IsValidSjis(name) || HasForbiddenCharacter(name))
    return false;
  if (!IsBareFileName(name)) return false;
  // Some characters have two codes; the name on disk reads back as one of them only, so a name in
  // the other could stand for a file the game protects under its usual code.
  const std::optional<std::string> read_back = Utf8ToSjis(SjisToUtf8(name));
  return read_back && *read_back == name;
}

bool IsGameOwnedName(std::string_view name) {
  for (const char* shipped : kShippedNames)
    if (SameFileName(name, shipped)) return true;
  for (const char* data : kDataFileNames)
    if (SameFileName(name, data)) return true;
  return false;
}

}  // namespace torvo
