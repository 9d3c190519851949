// The decoded parties of a game folder's party files, each kept with the stamp of the file it was
// read from, so that a party file is read from disk and decoded once: a look-up finds it again
// while the file's stamp is unchanged. Everything that lists the folder's parties (the arena's
// opponents, the strategy room, the league and the hill) looks here first, and the road that
// receives a party file puts what it decoded here. A game state holds one; its copies share it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "state/file_stamp.h"
#include "state/game_state.h"

namespace torvo {

class PartyShelf {
 public:
  // What a file of that name held when it had that stamp: found (the party, or null for a file
  // that does not decode) or not.
  bool Find(std::string_view file_name, const FileStamp& stamp,
            std::shared_ptr<const Party>& party) const;
  void Keep(std::string_view file_name, const FileStamp& stamp, std::shared_ptr<const Party> party);

  // How often party files were read from disk and decoded through this shelf.
  std::uint64_t reads() const;
  void CountRead();

 private:
  struct Kept {
    FileStamp stamp;
    std::shared_ptr<const Party> party;
  };
  mutable std::mutex mutex_;
  std::map<std::string, Kept, std::less<>> kept_;
  std::uint64_t reads_ = 0;
};

}  // namespace torvo
