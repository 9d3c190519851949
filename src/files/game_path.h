// Every game file lives in the game folder and is named by a bare file name.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "state/game_state.h"

namespace torvo {

inline constexpr std::size_t kMaxPathBytes = 511;

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Sets program_dir to the folder of the given executable path, ending with '/'.
void SetProgramDir(GameState& state, std::string_view executable_path);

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
// cannot be made either, the executable's folder stays the game folder and saves report failure.
GameFolders ChooseGameFolders(const std::string& executable_dir, const char* xdg_data_home,
                              const char* home);
// The same with the process's XDG_DATA_HOME and HOME (or the password database's home).
GameFolders ChooseGameFolders(const std::string& executable_dir);
void SetGameFolders(GameState& state, const GameFolders& folders);

// Whether a bare name is one of the top-level files and folders the game ships (letter case aside).
bool IsShippedName(std::string_view name);

// The folder, ending with '/', that holds a shipped file or a file in a shipped folder
// ("help/index.html", UTF-8): the game folder when the file is there, else shipped_dir.
std::string ShippedFolder(const GameState& state, std::string_view relative);
// That folder followed by the relative path.
std::string ShippedFilePath(const GameState& state, std::string_view relative);

// Whether two CP932 file names are the same name when ASCII letters match in either case, as game
// files are found (party files come from players on other systems). The second byte of a
// double-byte character is never taken as a letter.
bool SameFileName(std::string_view a, std::string_view b);

// True for a name that can only mean a file directly inside the game folder.
bool IsBareFileName(std::string_view name);

// The path on disk of a bare CP932 file name in the game folder, or nullopt when the name is not
// bare or the path would exceed 511 bytes. Names are kept as CP932 in the game and as UTF-8 on
// disk; a name not found exactly is matched without regard to letter case, since party files come
// from players on other systems.
std::optional<std::string> GamePath(const GameState& state, std::string_view name);
// The path to read a game file from: GamePath, except that a shipped file missing from the game
// folder is taken from shipped_dir. Writes always go to GamePath.
std::optional<std::string> GameReadPath(const GameState& state, std::string_view name);

// Opens a game file with a standard mode ("rb", "wb", "rt", "at", "a+b"); null on failure. Files
// opened for reading only are found by GameReadPath.
FilePtr OpenInProgramDir(const GameState& state, std::string_view name, const char* mode);

// Reads a whole game file, or its first max_bytes bytes; nullopt when it cannot be opened.
std::optional<std::string> ReadGameFile(const GameState& state, std::string_view name,
                                        std::size_t max_bytes = SIZE_MAX);

// The text as text mode reads it: CR LF becomes "\n".
std::string TextModeBytes(std::string_view bytes);
// A whole game file read as text (CR LF as one line end); nullopt when it cannot be opened.
std::optional<std::string> ReadGameTextFile(const GameState& state, std::string_view name);

// Replaces a game file whole or not at all: a temporary file in the game folder, flushed to disk,
// then renamed over the old one. False when any step fails; the old file is then untouched.
bool WriteGameFile(const GameState& state, std::string_view name, std::string_view bytes);
bool WriteFileWhole(const std::string& path, std::string_view bytes);

// A file written whole and flushed beside its final name but not yet in place, so that several
// files can all be prepared before any of them replaces an old one. Commit renames it over the
// old file; one that is dropped uncommitted is removed.
class StagedFile {
 public:
  StagedFile() = default;
  StagedFile(std::string temp, std::string path) : temp_(std::move(temp)), path_(std::move(path)) {}
  StagedFile(StagedFile&& other) noexcept;
  StagedFile& operator=(StagedFile&& other) noexcept;
  ~StagedFile();
  // False when nothing was staged.
  explicit operator bool() const { return !temp_.empty(); }
  bool Commit();

 private:
  void Drop();
  std::string temp_, path_;
};

// Writes a file whole from pieces, so that a file of any size needs no more memory than a piece:
// the pieces go to a temporary file beside path; Finish flushes it to disk and gives the staged
// file. Dropped unfinished, or after any failed step, it leaves nothing behind.
class FileStager {
 public:
  FileStager() = default;
  FileStager(const FileStager&) = delete;
  FileStager& operator=(const FileStager&) = delete;
  ~FileStager();
  // False when path names something other than a regular file or the temporary file cannot be
  // made.
  bool Open(const std::string& path);
  // False once any write has failed.
  bool Write(std::string_view bytes);
  // The staged file, or an empty one when a step failed.
  StagedFile Finish();

 private:
  void Abandon();
  int fd_ = -1;
  bool ok_ = false;
  std::string temp_, path_;
};

StagedFile StageFileWhole(const std::string& path, std::string_view bytes);
// Empty when the name is not usable or the file cannot be written.
StagedFile StageGameFile(const GameState& state, std::string_view name, std::string_view bytes);

// Whether a file name on disk is one of the temporary files whole writes make: a name followed by
// ".tmp-" and six letters or digits.
bool IsTemporaryFileName(std::string_view disk_name);
// Removes the temporary files a write cut short (the game killed, the machine stopped) left in
// the game folder; the number removed.
int RemoveStaleTemporaryFiles(const GameState& state);

// Regular, non-hidden files of the game folder whose extension matches ext (".PFD") in any letter
// case, in name order, as CP932 names.
std::vector<std::string> ListGameFiles(const GameState& state, std::string_view ext);

}  // namespace torvo
