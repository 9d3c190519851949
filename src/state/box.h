// How core operations talk to the player: a message with caption and icon, or a yes/no question.
// Texts are CP932. The game shows them as message boxes; tests record them and script answers.
#pragma once

#include <string_view>

namespace torvo {

enum class BoxIcon { kNone, kStop, kExclamation, kInformation, kQuestion };

class Box {
 public:
  virtual ~Box() = default;
  // An empty caption means the application's title (the plain message box with an OK button).
  virtual void Show(std::string_view text, std::string_view caption, BoxIcon icon) = 0;
  // Yes and No buttons with the question icon; true for Yes.
  virtual bool Ask(std::string_view text, std::string_view caption) = 0;
};

// Shows nothing and answers every question No: for runs nobody watches.
class SilentBox : public Box {
 public:
  void Show(std::string_view, std::string_view, BoxIcon) override {}
  bool Ask(std::string_view, std::string_view) override { return false; }
};

}  // namespace torvo
