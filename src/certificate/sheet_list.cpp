#include "certificate/sheet_list.h"

#include "files/game_path.h"
#include "state/sjis.h"
#include "state/sjis_literal.h"

namespace torvo {

namespace {

constexpr std::string_view kEllipsis = "…"_sj;  // two bytes in CP932

}  // namespace

std::string ShortenedSheetName(std::string_view file_name) {
  if (file_name.size() <= kSheetNameLimit) return std::string(file_name);
  // The listing only holds names ending in ".TXT", so the last four bytes are the extension.
  std::string_view extension = file_name.substr(file_name.size() - 4);
  return CutToBytes(file_name, kSheetNameLimit - kEllipsis.size() - extension.size()) +
         std::string(kEllipsis) + std::string(extension);
}

std::vector<SheetFile> ListSheetFiles(const std::string& game_dir) {
  std::vector<SheetFile> list;
  for (std::string& name : ListGameFiles(game_dir, ".TXT")) {
    if (list.size() == kMaxSheetFiles) break;
    list.push_back({ShortenedSheetName(name), std::move(name)});
  }
  return list;
}

}  // namespace torvo
