// The memo of a match or practice bout as the core keeps it: every line since the last Clear,
// passed on to the front end's commentary as it comes, and written out as the log file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "arena/match_ports.h"

namespace torvo {

class CommentaryMemo : public Commentary {
 public:
  explicit CommentaryMemo(Commentary* shown) : shown_(shown) {}
  void Clear() override {
    lines_.clear();
    if (shown_) shown_->Clear();
  }
  void AddLine(std::string_view line) override {
    lines_.emplace_back(line);
    if (shown_) shown_->AddLine(line);
  }
  // Every line followed by CR LF.
  std::string FileText() const {
    std::string out;
    for (const std::string& line : lines_) out += line + "\r\n";
    return out;
  }

 private:
  Commentary* shown_;
  std::vector<std::string> lines_;
};

}  // namespace torvo
