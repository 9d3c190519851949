/*
 * Settles where the game keeps and finds its files. ChooseGameFolders tries its candidates in a
 * fixed order: an earlier install, the executable's own folder, then a per-user folder made on
 * demand, and it falls back to the executable's folder. The resulting pair travels in GameFolders,
 * and ShippedFolder later picks between its two halves file by file. Folder strings are expected
 * to end with '/', since names are appended to them directly.
 */
#include "files/game_folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <iterator>

#include "files/game_path.h"
#include "files/roster_file.h"
#include "files/shipped_files.h"

namespace torvo {

namespace {

// Makes the folder and any missing parents, private to the user as per-user data folders are.
bool MakeFolders(const std::string& dir) {
  // The search starts at 1 so that the root's slash yields no empty part. Only parts followed by a
  // slash are made, hence dir must end with one: "/home/a/" makes "/home", then "/home/a".
  for (std::size_t slash = dir.find('/', 1); slash != std::string::npos;
       slash = dir.find('/', slash + 1)) {
    std::string part = dir.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  // EEXIST also comes back when a plain file has the name, so a last look confirms a real folder.
  struct stat st {};
  return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string ExecutableFolder(std::string_view executable_path) {
  std::size_t slash = executable_path.rfind('/');
  return slash == std::string_view::npos ? std::string("./")
                                         : std::string(executable_path.substr(0, slash + 1));
}

bool IsShippedName(std::string_view name) {
  return std::any_of(std::begin(kShippedNames), std::end(kShippedNames),
                     [&](const char* shipped) { return SameFileName(name, shipped); });
}

// Tests the disk anew on each call, so a file added to the game folder later wins at once. A file
// absent from both folders gives shipped_dir.
std::string ShippedFolder(const GameFolders& folders, std::string_view relative) {
  if (folders.shipped_dir.empty() ||
      ::access((folders.game_dir + std::string(relative)).c_str(), F_OK) == 0)
    return folders.game_dir;
  return folders.shipped_dir;
}

std::string ShippedFilePath(const GameFolders& folders, std::string_view relative) {
  return ShippedFolder(folders, relative) + std::string(relative);
}

bool CanCreateFilesIn(const std::string& dir) {
  std::string probe = (dir.empty() ? std::string("./") : dir) + ".torvo-probe.tmp-XXXXXX";
  int fd = ::mkstemp(probe.data());
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

std::string PerUserGameFolder(const char* xdg_data_home, const char* home) {
  std::string base;
  if (xdg_data_home && xdg_data_home[0] == '/')
    base = xdg_data_home;
  else if (home && home[0] == '/')
    base = std::string(home) + "/.local/share";
  else
    return std::string();
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base + "/torvo/";
}

std::string EarlierInstallFolder(const std::string& executable_dir) {
  constexpr std::string_view kPrograms = "/lib/torvo/";
  // With "/usr/lib/torvo/" (15 characters, the last 11 being kPrograms) the prefix is "/usr" and
  // the result "/usr/share/torvo/". A path no longer than kPrograms has no prefix and is refused.
  if (executable_dir.size() <= kPrograms.size() ||
      executable_dir.compare(executable_dir.size() - kPrograms.size(), kPrograms.size(),
                             kPrograms) != 0)
    return std::string();
  const std::string earlier =
      executable_dir.substr(0, executable_dir.size() - kPrograms.size()) + "/share/torvo/";
  auto has_roster = [](const std::string& dir) {
    return ::access((dir + kRosterFileName).c_str(), F_OK) == 0;
  };
  return !has_roster(executable_dir) && has_roster(earlier) && CanCreateFilesIn(earlier)
             ? earlier
             : std::string();
}

GameFolders ChooseGameFolders(const std::string& executable_dir, const char* xdg_data_home,
                              const char* home) {
  // An install into a folder the player owns once kept the programs, the shipped files and the
  // player's files together in PREFIX/share/torvo; its roster stays where it was.
  if (std::string earlier = EarlierInstallFolder(executable_dir); !earlier.empty())
    return {earlier, std::string()};
  if (CanCreateFilesIn(executable_dir)) return {executable_dir, std::string()};
  std::string user = PerUserGameFolder(xdg_data_home, home);
  // A folder of 510 bytes still leaves room for a one-byte name; at 511 none fits. The length is
  // tested before MakeFolders so that a useless folder is not created.
  if (user.empty() || user.size() >= kMaxPathBytes || !MakeFolders(user))
    return {executable_dir, std::string()};
  return {user, executable_dir};
}

GameFolders ChooseGameFolders(const std::string& executable_dir) {
  const char* home = std::getenv("HOME");
  if (!home || home[0] != '/') {
    // The entry lives in storage the C library reuses, so home must be used before another
    // password look-up.
    const passwd* user = ::getpwuid(::getuid());
    home = user ? user->pw_dir : nullptr;
  }
  return ChooseGameFolders(executable_dir, std::getenv("XDG_DATA_HOME"), home);
}

GameFolders FoldersOf(const GameState& state) { return {state.program_dir, state.shipped_dir}; }

}  // namespace torvo
