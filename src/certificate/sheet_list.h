// The text files the check screen offers: regular, non-hidden "*.TXT" files of the game folder in
// any letter case, in name order, at most 50.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace torvo {

inline constexpr std::size_t kMaxSheetFiles = 50;
// The list shows at most 31 bytes of a name.
inline constexpr std::size_t kSheetNameLimit = 31;

struct SheetFile {
  std::string shown;      // CP932, at most 31 bytes
  std::string file_name;  // CP932, the whole name, which opens the file
};

// A longer name is shown as its head, "…" and its extension, still 31 bytes at most; the entry
// keeps the whole name.
std::vector<SheetFile> ListSheetFiles(const std::string& game_dir);
std::string ShortenedSheetName(std::string_view file_name);

}  // namespace torvo
