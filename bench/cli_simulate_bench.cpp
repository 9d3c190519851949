// A whole `torvo-cli simulate` process on two threads against the same process on one thread,
// measured in the same run: start-up, reading the game folder, the matches and the output, as a
// player's terminal runs it. Each sample is a child process started and waited for; the kinds
// alternate. Run it on the cores to be measured (taskset -c 0,1): the children inherit them.
//
//   cli_simulate_bench [matches] [rounds]   defaults 200000 and 7; medians and the speed-up
//
// Both runs print the same results (their --json output is compared), whatever the threads.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench_parties.h"
#include "files/party_file.h"
#include "files/roster_file.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The bench's two parties: the own five in the roster file, the other five in OPP.PFD.
void MakeGameFolder(const std::filesystem::path& dir) {
  torvo::GameState own = bench::Prepared();
  own.seeds = torvo::SeedSource(5);
  std::ofstream(dir / "FDATA.DAT", std::ios::binary) << torvo::RosterBytes(own);
  auto opponent = std::make_unique<torvo::GameState>(bench::Prepared());
  opponent->seeds = torvo::SeedSource(6);
  for (int p = 0; p < torvo::kPartySize; ++p)
    opponent->slots[p] = opponent->slots[torvo::kOpponentFirst + p];
  torvo::SetField(opponent->own_party_name, "OPP");
  std::ofstream(dir / "OPP.PFD", std::ios::binary) << torvo::PartyFileBytes(*opponent);
}

std::string Read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Seconds of one whole process, its standard output into out, its standard error thrown away.
double RunProcess(const std::vector<std::string>& args, const std::filesystem::path& out) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  const auto start = Clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ) != 0) {
    std::fprintf(stderr, "cannot start %s\n", argv[0]);
    std::exit(2);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  posix_spawn_file_actions_destroy(&files);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s failed\n", argv[0]);
    std::exit(2);
  }
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  const int matches = argc > 1 ? std::atoi(argv[1]) : 200000;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
  char folder_template[] = "/tmp/torvo-cli-bench-XXXXXX";
  if (!mkdtemp(folder_template)) return 2;
  const std::filesystem::path dir = folder_template;
  MakeGameFolder(dir);
  const std::string cli = std::string(TORVO_GAME_DIR) + "/torvo-cli";
  auto args = [&](int threads) {
    return std::vector<std::string>{cli,
                                    "--dir",
                                    dir.string(),
                                    "--seed",
                                    "1",
                                    "simulate",
                                    "OPP.PFD",
                                    "-n",
                                    std::to_string(matches),
                                    "--threads",
                                    std::to_string(threads),
                                    "--json"};
  };

  std::vector<double> one, two, ratios;
  bool same = true;
  RunProcess(args(1), dir / "warm-up.json");
  for (int r = 0; r < rounds; ++r) {
    double t1 = 0, t2 = 0;
    if (r % 2 == 0) {
      t1 = RunProcess(args(1), dir / "one.json");
      t2 = RunProcess(args(2), dir / "two.json");
    } else {
      t2 = RunProcess(args(2), dir / "two.json");
      t1 = RunProcess(args(1), dir / "one.json");
    }
    one.push_back(t1);
    two.push_back(t2);
    ratios.push_back(t1 / t2);
    same = same && Read(dir / "one.json") == Read(dir / "two.json");
  }
  std::filesystem::remove_all(dir);

  std::printf("torvo-cli simulate of %d matches, whole processes, %d rounds, medians\n", matches,
              rounds);
  std::printf("1 thread               %.3f s\n", bench::Median(one));
  std::printf("2 threads              %.3f s\n", bench::Median(two));
  std::printf("speed-up 2 threads / 1 %.2f (median of the rounds' ratios)\n",
              bench::Median(ratios));
  std::printf("the same results: %s\n", same ? "yes" : "NO");
  return same ? 0 : 1;
}
