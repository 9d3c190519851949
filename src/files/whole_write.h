// Files replaced whole or not at all, and the temporary files a write cut short leaves behind.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace torvo {

// Whether an existing file must not be replaced or changed: it has no write permission bit at all
// (the player made it read-only, which holds for every user, root included), or this process may
// not write it. False for a path where nothing exists.
bool IsWriteProtected(const std::string& path);

// Replaces a game file whole or not at all: a temporary file in the game folder, flushed to disk,
// then renamed over the old one. False when any step fails; the old file is then untouched. A
// write-protected file is never replaced; a replaced file keeps its permission bits and, where the
// process may give it, its owner; a new file gets mode 0644.
bool WriteGameFile(const std::string& game_dir, std::string_view name, std::string_view bytes);
bool WriteFileWhole(const std::string& path, std::string_view bytes);
// The same for a file that holds secrets: it gets mode 0600, new or replaced, and is never
// readable by others while it is written (the temporary file is made 0600).
bool WritePrivateGameFile(const std::string& game_dir, std::string_view name,
                          std::string_view bytes);

// A file written whole and flushed beside its final name but not yet in place, so that several
// files can all be prepared before any of them replaces an old one. Commit renames it over the
// old file, unless the old file has been made write-protected meanwhile; one that is dropped
// uncommitted is removed.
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
  // False when path names something other than a regular file, a write-protected file, or the
  // temporary file cannot be made; nothing is then written. A path that is a link to a file
  // replaces the file the link names, and the link stays.
  bool Open(const std::string& path);
  // The same, the finished file taking these permission bits instead of the old file's.
  bool Open(const std::string& path, mode_t mode);
  // False once any write has failed.
  bool Write(std::string_view bytes);
  // Writes over bytes already written at offset (a header whose lengths are known only at the
  // end); the next Write still goes to the end. False once any write has failed.
  bool WriteAt(std::uint64_t offset, std::string_view bytes);
  // The staged file, or an empty one when a step failed.
  StagedFile Finish();

 private:
  void Abandon();
  int fd_ = -1;
  bool ok_ = false;
  std::uint64_t end_ = 0;  // where the next Write goes
  // What the finished file takes over: the old file's permission bits and owner, if there was one.
  mode_t mode_ = 0644;
  uid_t owner_ = static_cast<uid_t>(-1);
  gid_t group_ = static_cast<gid_t>(-1);
  std::string temp_, path_;
};

StagedFile StageFileWhole(const std::string& path, std::string_view bytes,
                          std::optional<mode_t> mode = std::nullopt);
// Empty when the name is not usable or the file cannot be written.
StagedFile StageGameFile(const std::string& game_dir, std::string_view name,
                         std::string_view bytes);

// Whether a file name on disk is one of the temporary files whole writes make: a name followed by
// ".tmp-" and six letters or digits.
bool IsTemporaryFileName(std::string_view disk_name);
// Removes the temporary files a write cut short (the game killed, the machine stopped) left in
// the game folder; the number removed.
int RemoveStaleTemporaryFiles(const std::string& game_dir);

}  // namespace torvo
