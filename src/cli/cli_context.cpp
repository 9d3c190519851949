/*
 * Turns the command line's settings into the folders, game state and terminal output that the
 * commands build on. Under --game the folder comes from GameFolders, otherwise from dir, and
 * MakeState puts that choice into a new state. The chosen folders and the write lock are kept in
 * the context, so later calls reuse them. A command that saves what it loaded needs
 * HoldFolderForWriting before the load, or the game could change the files in between. Core text
 * is CP932 and becomes UTF-8 here on its way out.
 */
#include "cli/cli_context.h"

#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iomanip>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <utility>

#include "registry/abilities.h"
#include "state/party_shelf.h"

std::string Utf8(std::string_view sjis) { return torvo::SjisToUtf8(sjis); }

void TerminalCommentary::AddLine(std::string_view line) { std::cout << Utf8(line) << "\n"; }

void TerminalBox::Show(std::string_view text, std::string_view caption, torvo::BoxIcon) {
  std::cerr << (caption.empty() ? std::string() : "[" + Utf8(caption) + "] ") << Utf8(text) << "\n";
}

// Nothing is read from the terminal: the preset answer is returned at once and echoed beside the
// question.
bool TerminalBox::Ask(std::string_view text, std::string_view caption) {
  std::cerr << "[" << Utf8(caption) << "] " << Utf8(text) << (answer ? " -> yes\n" : " -> no\n");
  return answer;
}

const torvo::GameFolders& CliContext::GameFolders() const {
  if (!game_folders_) {
    char path[4096];
    // readlink writes no terminating zero and returns -1 on failure, so the view's length comes
    // from n, and a failure gives an empty path.
    ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    game_folders_ = torvo::ChooseGameFolders(
        torvo::ExecutableFolder(std::string_view(path, n > 0 ? static_cast<std::size_t>(n) : 0)));
  }
  return *game_folders_;
}

// Callers append a file name directly, hence the slash: "data" becomes "data/", "data/" stays, and
// an empty dir becomes "./".
std::string CliContext::FolderWithSlash() const {
  if (game) return GameFolders().game_dir;
  if (dir.empty()) return "./";
  return dir.back() == '/' ? dir : dir + "/";
}

torvo::GameFolders CliContext::Folders() const {
  if (game) return GameFolders();
  return {FolderWithSlash(), std::string()};
}

torvo::GameState CliContext::MakeState() const {
  torvo::GameState state;
  torvo::GameFolders folders = Folders();
  state.program_dir = std::move(folders.game_dir);
  state.shipped_dir = std::move(folders.shipped_dir);
  if (seed) state.seeds = torvo::SeedSource(*seed);
  // Each state gets a shelf of its own, so two states made from one context do not share it.
  state.party_shelf = std::make_shared<torvo::PartyShelf>();
  return state;
}

void CliContext::RequireReadableFolder() const {
  const std::string folder = FolderWithSlash();
  DIR* d = ::opendir(folder.c_str());
  if (!d) throw CliError{"cannot read the game folder " + folder + ": " + std::strerror(errno), 2};
  ::closedir(d);
}

void CliContext::HoldFolderForWriting() {
  // The lock lives in the context, so a second call keeps the one already held.
  if (lock_) return;
  const std::string folder = Folders().game_dir;
  lock_ = std::make_unique<torvo::GameFolderLock>(folder);
  // A folder that cannot hold the lock file cannot be written either: the write says so itself.
  if (lock_->state() == torvo::GameFolderLock::State::kTaken)
    throw CliError{"the game is running on the game folder " + folder +
                       ": close it first (nothing was written)",
                   2};
}

std::string CliContext::ResolveFile(const std::string& arg) const {
  // "mail/a.csv" is taken as it stands, from the current directory, while "a.csv" gets the game
  // folder in front.
  if (arg.find('/') != std::string::npos) return arg;
  return FolderWithSlash() + arg;
}

std::string Percent(double rate) {
  std::ostringstream s;
  s << std::fixed << std::setprecision(1) << 100 * rate << "%";
  return s.str();
}

nlohmann::json WarriorJson(const torvo::WarriorSlot& slot) {
  nlohmann::json abilities = nlohmann::json::array();
  for (int i = 0; i < torvo::AbilitySet::kAbilities; ++i) abilities.push_back(slot.ability[i]);
  nlohmann::json magic = nlohmann::json::array(), attack = nlohmann::json::array();
  for (int k = 0; k < 5; ++k) {
    magic.push_back(Utf8(slot.magic_names[k]));
    attack.push_back(Utf8(slot.attack_names[k]));
  }
  return {{"name", Utf8(slot.name)},
          {"abilities", abilities},
          {"class_code", slot.ability.class_code},
          {"class_name", Utf8(torvo::ClassName(slot.ability.class_code))},
          {"use_detail", slot.use_detail},
          {"profile", Utf8(slot.profile)},
          {"start_line", Utf8(slot.start_line)},
          {"win_line", Utf8(slot.win_line)},
          {"lose_line", Utf8(slot.lose_line)},
          {"magic_names", magic},
          {"attack_names", attack}};
}
