#include "core/test_support.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>

namespace torvo_test {

TempFolder::TempFolder() {
  // Named by the process and a count, so that no two folders alive at once share a name; one a
  // process of the same number left behind is removed first.
  static std::atomic<int> made{0};
  path_ = std::filesystem::temp_directory_path() /
          ("torvo-test-" + std::to_string(::getpid()) + "-" + std::to_string(made++));
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

void TempFolder::Write(const std::string& name, const std::string& bytes) const {
  std::ofstream(path_ / name, std::ios::binary) << bytes;
}

// A missing file reads as an empty string; use Exists to tell the two apart.
std::string TempFolder::Read(const std::string& name) const {
  std::ifstream in(path_ / name, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

bool TempFolder::Exists(const std::string& name) const {
  return std::filesystem::exists(path_ / name);
}

torvo::GameState StateIn(const TempFolder& folder, std::uint32_t seed) {
  torvo::GameState state;
  state.program_dir = folder.dir();
  state.seeds = torvo::SeedSource(seed);
  torvo::InitGameState(state);
  return state;
}

}  // namespace torvo_test
