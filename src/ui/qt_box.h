// Message boxes for the core's Box interface.
#pragma once

#include <QWidget>

#include "state/box.h"

class QtBox : public torvo::Box {
 public:
  void Show(std::string_view text, std::string_view caption, torvo::BoxIcon icon) override;
  bool Ask(std::string_view text, std::string_view caption) override;
};

// The caption of a plain message box: the application's title.
QString ApplicationTitle();
// A message box on top of the active window, with a caption and an icon.
void ShowMessage(const QString& text, const QString& caption, torvo::BoxIcon icon);
