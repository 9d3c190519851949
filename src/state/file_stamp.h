// When a file was last seen: its size, its modification time and its inode. A file whose stamp is
// unchanged kept its bytes, so what was read from it need not be read again.
#pragma once

#include <cstdint>

namespace torvo {

struct FileStamp {
  std::uint64_t size = 0;
  std::int64_t modified_ns = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileStamp&) const = default;
};

}  // namespace torvo
