// Runs the real torvo-cli and captures what it prints.
#pragma once

#include <string>
#include <vector>

namespace cli_test {

struct Run {
  int exit_code = -1;
  std::string out, err;
};

// Runs torvo-cli with the arguments (no shell involved).
Run RunCli(const std::vector<std::string>& args);

}  // namespace cli_test
