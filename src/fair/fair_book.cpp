/*
 * Keeps a player's fair-match records in one checksummed file and applies the rules for adding to
 * them. The book holds three lists, own pledges, pledges held from opponents and challenges
 * issued, each ordered oldest first and trimmed from the front at its limit. Callers read the
 * book, change it in memory through the functions here and then write it back; the functions that
 * add pledges or challenges save nothing themselves. The encoder and decoder must stay in step
 * field by field, because the format has no field names.
 */
#include "fair/fair_book.h"

#include <algorithm>

#include "files/checked_bytes.h"
#include "files/file_names.h"
#include "files/game_folders.h"
#include "files/game_path.h"
#include "files/party_file.h"
#include "files/whole_write.h"
#include "state/sjis.h"
#include "state/sjis_literal.h"

namespace torvo {

namespace {

constexpr char kBookMagic[8] = {'T', 'O', 'R', 'V', 'O', 'F', 'A', 'I'};
constexpr std::uint16_t kBookVersion = 1;
constexpr std::size_t kBookNameLimit = 16;

void PutDigest(LittleEndianWriter& out, const Digest& d) {
  out.Raw(std::string_view(reinterpret_cast<const char*>(d.data()), d.size()));
}

void PutName(LittleEndianWriter& out, std::string_view name) {
  out.U8(static_cast<unsigned>(name.size()));
  out.Raw(name);
}

// Reads the book's fields; bad() once anything read is not what the book can hold.
class BookIn : public CheckedReader {
 public:
  using CheckedReader::CheckedReader;
  Digest TakeDigest() {
    Digest d{};
    const std::string_view b = Raw(kDigestBytes);
    // A short read leaves the digest all zero, and bad() then reports the failure.
    if (ok()) std::copy(b.begin(), b.end(), d.begin());
    return d;
  }
  std::string TakeName() {
    const unsigned n = U8();
    std::string name(Raw(n));
    // These are the limits that a name in a mail block has to meet as well.
    if (n > kBookNameLimit || !IsValidSjis(name) || name.find('\0') != std::string::npos)
      bad_ = true;
    return name;
  }
  bool TakeFlag(unsigned limit = 1) {
    const unsigned v = U8();
    if (v > limit) bad_ = true;
    return v != 0;
  }
  bool bad() const { return bad_ || !ok(); }
  void MarkBad() { bad_ = true; }

 private:
  // Nothing resets this flag, so the decoder can read a whole entry and test once afterwards.
  bool bad_ = false;
};

// The newest entries are at the back, so the front is cut: 5 entries with a limit of 3 lose their
// first 2.
template <class T>
void KeepNewest(std::vector<T>& list, std::size_t limit) {
  if (list.size() > limit)
    list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(list.size() - limit));
}

}  // namespace

// Limits are not checked while writing. A list, name or party file above its limit would give a
// file that DecodeFairBook refuses, so they must hold before this call.
std::string EncodeFairBook(const FairBook& book) {
  LittleEndianWriter out;
  out.Raw(std::string_view(kBookMagic, sizeof kBookMagic));
  out.U16(kBookVersion);
  out.U16(static_cast<unsigned>(book.own.size()));
  out.U16(static_cast<unsigned>(book.held.size()));
  out.U16(static_cast<unsigned>(book.issued.size()));
  for (const OwnPledge& p : book.own) {
    PutDigest(out, p.pledge.commitment);
    PutDigest(out, p.pledge.party_hash);
    PutName(out, p.pledge.party_name);
    PutDigest(out, p.secret);
    out.U8(p.answered ? 1 : 0);
    out.U16(static_cast<unsigned>(p.party_file.size()));
    out.Raw(p.party_file);
  }
  for (const HeldPledge& h : book.held) {
    PutDigest(out, h.pledge.commitment);
    PutDigest(out, h.pledge.party_hash);
    PutName(out, h.pledge.party_name);
    out.U8(h.answered ? 1 : 0);
  }
  for (const IssuedChallenge& c : book.issued) {
    PutDigest(out, c.challenge.value);
    PutDigest(out, c.challenge.pledge);
    PutDigest(out, c.challenge.party_hash);
    PutName(out, c.challenge.party_name);
    PutDigest(out, c.answers.party_hash);
    PutName(out, c.answers.party_name);
    out.U8(static_cast<unsigned>(c.status));
    PutDigest(out, c.answered_by);
  }
  out.Seal();
  return std::move(out.bytes());
}

std::optional<FairBook> DecodeFairBook(std::string_view bytes) {
  // The smallest book has 20 bytes: 8 of magic, 2 of version, 3 counts of 2 and 4 of CRC.
  if (bytes.size() < 20 || !EndsWithItsCrc(bytes)) return std::nullopt;
  // The CRC is cut off, so that left() at the end counts only bytes that belong to fields.
  BookIn in(bytes.substr(0, bytes.size() - 4));
  if (in.Raw(sizeof kBookMagic) != std::string_view(kBookMagic, sizeof kBookMagic) ||
      in.U16() != kBookVersion)
    return std::nullopt;
  // The counts are read in the order declared, which must match the encoder's. They are checked
  // before the loops, so a wild count cannot make the book grow.
  const unsigned own = in.U16(), held = in.U16(), issued = in.U16();
  if (own > kMaxOwnPledges || held > kMaxHeldPledges || issued > kMaxIssuedChallenges)
    return std::nullopt;
  FairBook book;
  for (unsigned i = 0; i < own && !in.bad(); ++i) {
    OwnPledge p;
    p.pledge.commitment = in.TakeDigest();
    p.pledge.party_hash = in.TakeDigest();
    p.pledge.party_name = in.TakeName();
    p.secret = in.TakeDigest();
    p.answered = in.TakeFlag();
    p.party_file = std::string(in.Raw(in.U16()));
    // An answered pledge must have no party file and an open one must have one. Code that marks a
    // pledge answered therefore has to empty its file too, or the book will not read again.
    if (p.party_file.size() > kMaxPartyFileBytes || (p.answered != p.party_file.empty()))
      in.MarkBad();
    book.own.push_back(std::move(p));
  }
  for (unsigned i = 0; i < held && !in.bad(); ++i) {
    HeldPledge h;
    h.pledge.commitment = in.TakeDigest();
    h.pledge.party_hash = in.TakeDigest();
    h.pledge.party_name = in.TakeName();
    h.answered = in.TakeFlag();
    book.held.push_back(std::move(h));
  }
  for (unsigned i = 0; i < issued && !in.bad(); ++i) {
    IssuedChallenge c;
    c.challenge.value = in.TakeDigest();
    c.challenge.pledge = in.TakeDigest();
    c.challenge.party_hash = in.TakeDigest();
    c.challenge.party_name = in.TakeName();
    // The commitment is not stored a second time, as it equals the pledge that the challenge
    // names.
    c.answers.commitment = c.challenge.pledge;
    c.answers.party_hash = in.TakeDigest();
    c.answers.party_name = in.TakeName();
    c.status = static_cast<ChallengeStatus>(in.U8());
    // A further status value needs this bound raised, or books that use it are refused as damaged.
    if (static_cast<unsigned>(c.status) > 2) in.MarkBad();
    c.answered_by = in.TakeDigest();
    book.issued.push_back(std::move(c));
  }
  // Bytes left over are refused like missing ones: the counts must account for the whole file.
  if (in.bad() || in.left() != 0) return std::nullopt;
  return book;
}

BookRead ReadFairBook(const std::string& game_dir, FairBook& book) {
  // The caller's book is emptied first, so after a missing or damaged file it holds no old
  // entries.
  book = FairBook{};
  const std::optional<std::string> path = GamePath(game_dir, kFairBookFileName);
  if (!path) return BookRead::kMissing;
  // The largest possible book, summed from the encoder's fields: 20 fixed bytes, 32 for a digest,
  // 17 for a name with its length byte, 1 for a flag or status and 2 for the file's length. A new
  // field must be added here too.
  constexpr std::size_t kMaxBookBytes =
      20 + kMaxOwnPledges * (32 + 32 + 17 + 32 + 1 + 2 + kMaxPartyFileBytes) +
      kMaxHeldPledges * (32 + 32 + 17 + 1) + kMaxIssuedChallenges * (32 * 5 + 17 * 2 + 1);
  // Separates a file that is not there from one that is there but cannot be read; the latter
  // counts as damaged, so it is not mistaken for a fresh start.
  if (!StampOfRegularFile(*path)) return BookRead::kMissing;
  const std::optional<FileBytes> read = ReadRegularFile(*path, kMaxBookBytes + 1);
  if (!read) return BookRead::kDamaged;
  std::optional<FairBook> decoded = DecodeFairBook(read->bytes);
  if (!decoded) return BookRead::kDamaged;
  book = std::move(*decoded);
  return BookRead::kRead;
}

bool WriteFairBook(const std::string& game_dir, const FairBook& book) {
  return WritePrivateGameFile(game_dir, kFairBookFileName, EncodeFairBook(book));
}

std::string DamagedBookText() {
  return "公正な対戦の控え [FAIR.DAT] が壊れています\n"
         "誓約と挑戦状は、直すか取り除くまで作れません"_sj;
}

// The commitment is computed from the secret and the file's hash, so both must be set before it.
// The party file is kept as given, because its hash is bound into the pledge. Only the public part
// is returned; the secret stays in the book.
Pledge AddOwnPledge(FairBook& book, std::string_view party_file, std::string_view party_name) {
  OwnPledge own;
  own.secret = RandomDigest();
  own.party_file = std::string(party_file);
  own.pledge.party_hash = HashOf(party_file);
  own.pledge.commitment = PledgeOf(own.secret, own.pledge.party_hash);
  own.pledge.party_name = std::string(party_name);
  book.own.push_back(own);
  KeepNewest(book.own, kMaxOwnPledges);
  return own.pledge;
}

// The pointer leads into the list, so it is good only until a pledge is added or removed.
OwnPledge* FindOwnPledge(FairBook& book, const Digest& commitment) {
  for (OwnPledge& p : book.own)
    if (p.pledge.commitment == commitment) return &p;
  return nullptr;
}

const OwnPledge* FindOwnPledge(const FairBook& book, const Digest& commitment) {
  // Casting const away is harmless here, as the other overload only searches and the result is
  // const again.
  return FindOwnPledge(const_cast<FairBook&>(book), commitment);
}

// A pledge that is the player's own or already held changes nothing, so reading the same mail
// twice keeps its answered mark. Opponents are told apart by party name alone.
Held HoldPledge(FairBook& book, const Pledge& pledge) {
  if (FindOwnPledge(book, pledge.commitment)) return Held::kOwn;
  for (HeldPledge& h : book.held)
    if (h.pledge.commitment == pledge.commitment) return Held::kAlreadyHeld;
  // The opponent's latest pledge takes the place of its earlier one, at the end of the list.
  std::erase_if(book.held,
                [&](const HeldPledge& h) { return h.pledge.party_name == pledge.party_name; });
  book.held.push_back({pledge, false});
  KeepNewest(book.held, kMaxHeldPledges);
  return Held::kHeld;
}

Challenge IssueChallenge(FairBook& book, const Pledge& pledge, std::string_view own_party_file,
                         std::string_view own_party_name) {
  HoldPledge(book, pledge);
  // At most one challenge per pledge stays open: asking again withdraws the earlier one, which
  // remains in the list with its new status.
  for (IssuedChallenge& c : book.issued)
    if (c.challenge.pledge == pledge.commitment && c.status == ChallengeStatus::kOpen)
      c.status = ChallengeStatus::kWithdrawn;
  IssuedChallenge issued;
  issued.challenge.pledge = pledge.commitment;
  issued.challenge.value = RandomDigest();
  issued.challenge.party_hash = HashOf(own_party_file);
  issued.challenge.party_name = std::string(own_party_name);
  // The whole pledge is copied, so the opponent's name and file hash remain known after the held
  // list has dropped it.
  issued.answers = pledge;
  book.issued.push_back(issued);
  KeepNewest(book.issued, kMaxIssuedChallenges);
  return issued.challenge;
}

const IssuedChallenge* FindIssuedChallenge(const FairBook& book, const Digest& value) {
  for (const IssuedChallenge& c : book.issued)
    if (c.challenge.value == value) return &c;
  return nullptr;
}

// Opponents come in the order of their first challenge in the book, whatever its status. If A's
// first is closed, B's is open and A's second is open, the result is A 1, B 1.
std::vector<UnansweredChallenges> UnansweredByOpponent(const FairBook& book) {
  std::vector<UnansweredChallenges> out;
  for (const IssuedChallenge& c : book.issued) {
    auto it = std::find_if(out.begin(), out.end(), [&](const UnansweredChallenges& u) {
      return u.opponent == c.answers.party_name;
    });
    if (it == out.end()) {
      out.push_back({c.answers.party_name, 0});
      it = out.end() - 1;
    }
    if (c.status == ChallengeStatus::kOpen) ++it->count;
  }
  // Opponents with no open challenge were entered only to hold their place in the order, and are
  // taken out here.
  std::erase_if(out, [](const UnansweredChallenges& u) { return u.count == 0; });
  return out;
}

}  // namespace torvo
