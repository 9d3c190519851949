// Runs the real torvo-cli and captures what it prints.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/test_support.h"

namespace cli_test {

// A fresh game folder for one test, removed again when the test ends; named as the terminal takes
// it.
class Folder : public torvo_test::TempFolder {
 public:
  std::string str() const { return path().string(); }
  std::string file(const std::string& name) const { return (path() / name).string(); }
};

struct Run {
  int exit_code = -1;
  std::string out, err;
};

// Runs torvo-cli with the arguments (no shell involved).
Run RunCli(const std::vector<std::string>& args);

}  // namespace cli_test
