// Runs the real torvo-cli and captures what it prints.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace cli_test {

// A fresh game folder for one test, removed again when the test ends.
class Folder {
 public:
  Folder();
  ~Folder();
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  std::string str() const { return path_.string(); }
  std::string file(const std::string& name) const { return (path_ / name).string(); }
  void Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

struct Run {
  int exit_code = -1;
  std::string out, err;
};

// Runs torvo-cli with the arguments (no shell involved).
Run RunCli(const std::vector<std::string>& args);

}  // namespace cli_test
