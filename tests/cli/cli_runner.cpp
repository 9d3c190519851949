/*
 * Starts the program as a child process whose stdout and stderr go to two temporary files, waits
 * for it to end, then reads the files back and deletes them. With files instead of pipes, the
 * child cannot block on a full pipe while the parent waits.
 */
#include "cli/cli_runner.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace cli_test {

namespace {
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}
}  // namespace

Run RunCli(const std::vector<std::string>& args) {
  char out_path[] = "/tmp/torvo-cli-out-XXXXXX";
  char err_path[] = "/tmp/torvo-cli-err-XXXXXX";
  int out_fd = ::mkstemp(out_path);
  int err_fd = ::mkstemp(err_path);
  Run run;
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out_fd, 1);
    ::dup2(err_fd, 2);
    std::vector<char*> argv;
    std::string program = TORVO_CLI;
    argv.push_back(program.data());
    // execv takes pointers to writable chars, so the arguments are copied; the copies must outlive
    // argv.
    std::vector<std::string> copy = args;
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::close(out_fd);
  ::close(err_fd);
  // An exit code of 127 can mean that execv failed; -1 means that the child did not exit normally,
  // for example after a signal.
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = Slurp(out_path);
  run.err = Slurp(err_path);
  ::unlink(out_path);
  ::unlink(err_path);
  return run;
}

}  // namespace cli_test
