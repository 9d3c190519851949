// Which folders the game uses: the game folder that holds the player's files, and the folder the
// shipped files are taken from when the game folder lacks them.
#pragma once

#include <string>
#include <string_view>

#include "state/game_state.h"

namespace torvo {

// The longest path on disk a game file may have.
inline constexpr std::size_t kMaxPathBytes = 511;

// The folder of the given executable path, ending with '/'.
std::string ExecutableFolder(std::string_view executable_path);

// Whether a file can be created in the folder, found by creating a probe file there and removing
// it at once. Permission bits cannot tell: root passes every access() test, and a read-only mount
// or an ACL refuses writes the bits allow. The probe is named like the temporary files of whole
// writes, so one left by a crash is removed at the next start.
bool CanCreateFilesIn(const std::string& dir);

// The per-user game folder, ending with '/': $XDG_DATA_HOME/torvo/, or ~/.local/share/torvo/ when
// XDG_DATA_HOME is unset, empty or relative. Empty when neither names an absolute folder.
std::string PerUserGameFolder(const char* xdg_data_home, const char* home);

struct GameFolders {
  std::string game_dir;     // the player's files: program_dir
  std::string shipped_dir;  // the shipped files the game folder lacks: shipped_dir; empty: none
};

// The executable's folder when files can be created in it (the build's game folder, a folder the
// player unpacked the game into): it holds everything, as it always did. Otherwise (a system-wide
// install) the per-user folder, created on demand, holds the player's files, and the shipped files
// are taken from it when present there, else from beside the executable. When the per-user folder
// cannot be made either, or is so long that no file in it would fit kMaxPathBytes, the
// executable's folder stays the game folder and saves report failure. Programs installed in
// PREFIX/lib/torvo/ keep the game folder of an earlier install, PREFIX/share/torvo/, when the
// player's roster file is there and not beside the programs (EarlierInstallFolder).
std::string EarlierInstallFolder(const std::string& executable_dir);
GameFolders ChooseGameFolders(const std::string& executable_dir, const char* xdg_data_home,
                              const char* home);
// The same with the process's XDG_DATA_HOME and HOME (or the password database's home).
GameFolders ChooseGameFolders(const std::string& executable_dir);

// The folders a game state names.
GameFolders FoldersOf(const GameState& state);

// Whether a bare name is one of the top-level files and folders the game ships (letter case aside).
bool IsShippedName(std::string_view name);

// The folder, ending with '/', that holds a shipped file or a file in a shipped folder
// ("help/index.html", UTF-8): the game folder when the file is there, else shipped_dir.
std::string ShippedFolder(const GameFolders& folders, std::string_view relative);
// That folder followed by the relative path.
std::string ShippedFilePath(const GameFolders& folders, std::string_view relative);

}  // namespace torvo
