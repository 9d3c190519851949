// Every game file lives in the game folder and is named by a bare file name: how a name is found
// on disk, opened, read and listed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_names.h"
#include "files/game_folders.h"
#include "state/file_stamp.h"

namespace torvo {

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Whether two CP932 file names are the same name when ASCII letters match in either case, as game
// files are found (party files come from players on other systems). The second byte of a
// double-byte character is never taken as a letter.
bool SameFileName(std::string_view a, std::string_view b);

// True for a name that can only mean a file directly inside the game folder.
bool IsBareFileName(std::string_view name);

// Names of the folder's entries as found on disk (UTF-8), "." and ".." included.
std::vector<std::string> FolderEntries(const std::string& dir);

// The path on disk of a bare CP932 file name in the game folder, or nullopt when the name is not
// bare or the path would exceed 511 bytes. Names are kept as CP932 in the game and as UTF-8 on
// disk; a name not found exactly is matched without regard to letter case, since party files come
// from players on other systems.
std::optional<std::string> GamePath(const std::string& game_dir, std::string_view name);
// The path to read a game file from: GamePath, except that a shipped file missing from the game
// folder is taken from shipped_dir. Writes always go to GamePath.
std::optional<std::string> GameReadPath(const GameFolders& folders, std::string_view name);

// A file name on disk (UTF-8) as a message shows it, in CP932: each character CP932 cannot hold
// becomes "？".
std::string ShownFileName(std::string_view disk_name);

// Opens a game file with a standard mode ("rb", "wb", "rt", "at", "a+b"); null on failure. Files
// opened for reading only are found by GameReadPath.
FilePtr OpenInProgramDir(const GameFolders& folders, std::string_view name, const char* mode);

// What a bounded read gave: the bytes and the stamp of the file they came from.
struct FileBytes {
  std::string bytes;
  FileStamp stamp;
};
// The one bounded reader of outside data: at most max_bytes of the regular file at path. A FIFO,
// a device or a folder is refused before it is opened, and the file is opened without waiting and
// checked again once open, so that nothing named like a game file can block a reader. nullopt
// when it cannot be read.
std::optional<FileBytes> ReadRegularFile(const std::string& path, std::size_t max_bytes);
// The stamp of the regular file at path, nullopt for anything else.
std::optional<FileStamp> StampOfRegularFile(const std::string& path);

// Reads a whole game file, or its first max_bytes bytes; nullopt when it cannot be opened.
std::optional<std::string> ReadGameFile(const GameFolders& folders, std::string_view name,
                                        std::size_t max_bytes = SIZE_MAX);

// The text as text mode reads it: CR LF becomes "\n".
std::string TextModeBytes(std::string_view bytes);
// A whole game file read as text (CR LF as one line end); nullopt when it cannot be opened.
std::optional<std::string> ReadGameTextFile(const GameFolders& folders, std::string_view name);

// Regular, non-hidden files of the game folder whose extension matches ext (".PFD") in any letter
// case, in name order, as CP932 names.
std::vector<std::string> ListGameFiles(const std::string& game_dir, std::string_view ext);

}  // namespace torvo
