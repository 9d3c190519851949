/*
 * Keeps a map of decoded parties and a read counter behind one mutex, held for the whole of each
 * call; reading a file after a miss is left to the caller.
 */
#include "state/party_shelf.h"

namespace torvo {

bool PartyShelf::Find(std::string_view file_name, const FileStamp& stamp,
                      std::shared_ptr<const Party>& party) const {
  std::lock_guard lock(mutex_);
  auto it = kept_.find(file_name);
  // A changed stamp is a miss: the stale entry stays until Keep replaces it, and party is left
  // untouched.
  if (it == kept_.end() || !(it->second.stamp == stamp)) return false;
  party = it->second.party;
  return true;
}

void PartyShelf::Keep(std::string_view file_name, const FileStamp& stamp,
                      std::shared_ptr<const Party> party) {
  std::lock_guard lock(mutex_);
  kept_.insert_or_assign(std::string(file_name), Kept{stamp, std::move(party)});
}

std::uint64_t PartyShelf::reads() const {
  std::lock_guard lock(mutex_);
  return reads_;
}

void PartyShelf::CountRead() {
  std::lock_guard lock(mutex_);
  ++reads_;
}

}  // namespace torvo
