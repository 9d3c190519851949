// Fair matches: the hashes and the seeds' stream pinned, the blocks byte for byte and through what
// mail does to text, the book's layout, limits and mode, and the verdicts on a fair match's
// evidence with each thing a cheat would change.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>

#include "core/test_support.h"
#include "fair/commitment.h"
#include "fair/fair_blocks.h"
#include "fair/fair_book.h"
#include "fair/fair_files.h"
#include "fair/fair_match.h"
#include "fair/fair_verdict.h"
#include "files/checked_bytes.h"
#include "party/party_draft.h"
#include "state/sjis_literal.h"

using torvo::operator""_sj;

namespace {

// Makes 32 bytes that count up from first, so digests with different starts differ in every
// position. The cast lets the count wrap past 0xFF: Filled(0xF0) runs f0 to ff, then 00 to 0f.
torvo::Digest Filled(std::uint8_t first) {
  torvo::Digest d{};
  for (std::size_t i = 0; i < d.size(); ++i) d[i] = static_cast<std::uint8_t>(first + i);
  return d;
}

// Replaces every occurrence. The search goes on behind the inserted text, so to may contain from:
// turning "\n" into "\r\n" ends instead of finding its own newline again. The string from must not
// be empty.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

}  // namespace

TEST(FairCommitment, PledgeKeyAndStreamArePinned) {
  // A slip in a tag, an order or the cut of the stream changes every value here. The values are
  // Python's too (hashlib.blake2b with digest_size=32; cryptography's ChaCha20 with a zero nonce).
  const torvo::Digest secret = Filled(1), file = Filled(0x40);
  const torvo::Digest pledge = torvo::PledgeOf(secret, file);
  EXPECT_EQ(torvo::HexOf(torvo::HashOf("")),
            "0e5751c026e543b2e8ab2eb06099daa1d1e5df47778f7787faab45cdf12fe3a8");
  EXPECT_EQ(torvo::HexOf(pledge),
            "760092536769cffa5fa0d1acde492772ebf50abd68b8d46716b947a5ab1e5b5f");
  const torvo::Digest key = torvo::MatchKeyOf(pledge, secret, Filled(0x80), Filled(0xA0), file);
  EXPECT_EQ(torvo::HexOf(key), "b55339db4dc9e0ba19219989bd1143109d73de6bcbc971058adafa10847a05a3");
  const std::vector<std::int32_t> stream = torvo::SeedStream(key, 6);
  EXPECT_EQ(stream, (std::vector<std::int32_t>{4065, 3393, 3465, 29866, 32381, 21195}));
  // The numbers drawn stay within 15 bits, 0 to 32767. ASSERT ends the test at the first value
  // outside.
  for (std::int32_t v : torvo::SeedStream(key, 4000)) ASSERT_TRUE(v >= 0 && v <= 32767);
  // The seeds of a longer draw begin with the shorter one's.
  EXPECT_TRUE(std::equal(stream.begin(), stream.end(), torvo::SeedStream(key, 66).begin()));
}

TEST(FairCommitment, HexReadsBackAndRefusesWhatIsNotADigest) {
  // These bytes put both digits and letters into the hex, so the upper-case pass below really
  // changes something.
  const torvo::Digest d = Filled(0xF0);
  EXPECT_EQ(torvo::DigestOfHex(torvo::HexOf(d)), d);
  std::string upper = torvo::HexOf(d);
  // toupper is undefined for a negative char, hence the step through unsigned char.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(torvo::DigestOfHex(upper), d);
  // Three ways to be no digest: 63 digits, 66 digits, and 64 characters whose first is not a hex
  // digit.
  for (const std::string& bad :
       {torvo::HexOf(d).substr(1), torvo::HexOf(d) + "00", "g" + torvo::HexOf(d).substr(1)})
    EXPECT_FALSE(torvo::DigestOfHex(bad)) << bad;
}

namespace {

// Other tests rely on these bytes: the commitment's hex begins 10111213, which the damage cases
// edit and which the challenge's file name carries. The two starts differ so that a swap of pledge
// and file hash shows.
torvo::Pledge SamplePledge() { return {Filled(0x10), Filled(0x30), "ライバル隊"_sj}; }

}  // namespace

TEST(FairBlocks, APledgeBlockByteForByte) {
  // The name goes out as hex of its Shift_JIS bytes, which keeps the block plain ASCII whatever
  // the party is called. This one has five characters of two bytes, so 20 hex digits.
  const std::string block = torvo::PledgeBlock(SamplePledge());
  EXPECT_EQ(block,
            "TORVO-PLEDGE 1\n"
            "pledge 101112131415161718191a1b1c1d1e1f202122232425262728292a2b2c2d2e2f\n"
            "file 303132333435363738393a3b3c3d3e3f404142434445464748494a4b4c4d4e4f\n"
            "name " +
                torvo::HexOf(std::string_view("ライバル隊"_sj)) +
                "\n"
                "check d7e1d805\n"
                "TORVO-END\n");
  EXPECT_EQ(torvo::HexOf(std::string_view("ライバル隊"_sj)), "83898343836f838b91e0");
}

TEST(FairBlocks, EveryLineFitsSeventyTwoColumnsAndReadsBack) {
  // The proof's pledger_file and next stay at their defaults here, so the equality below also
  // requires that they come back that way.
  torvo::FairProof proof;
  proof.pledge = Filled(1);
  proof.challenge = Filled(2);
  proof.secret = Filled(3);
  proof.challenger_hash = Filled(4);
  proof.pledger_hash = Filled(5);
  // Eight full-width digits fill all 16 bytes a party name can have, which makes the name line as
  // long as it gets.
  const torvo::Challenge challenge{Filled(6), Filled(7), Filled(8), "１２３４５６７８"_sj};
  for (const std::string& block : {torvo::PledgeBlock(SamplePledge()),
                                   torvo::ChallengeBlock(challenge), torvo::ProofBlock(proof)}) {
    std::size_t start = 0;
    // Measures each line up to its newline, without counting it. A pledge line has 7 characters of
    // key and blank and 64 of hex, 71 in all, so one more column is the most the limit allows.
    for (std::size_t end; (end = block.find('\n', start)) != std::string::npos; start = end + 1)
      EXPECT_LE(end - start, 72u) << block.substr(start, end - start);
    // Beyond the newline only printable ASCII may occur; a tab or a byte of Shift_JIS would fail
    // here.
    for (char c : block) EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F));
  }
  EXPECT_EQ(torvo::ReadPledgeBlock(torvo::PledgeBlock(SamplePledge())).pledge, SamplePledge());
  EXPECT_EQ(torvo::ReadChallengeBlock(torvo::ChallengeBlock(challenge)).challenge, challenge);
  EXPECT_EQ(torvo::ReadProofBlock(torvo::ProofBlock(proof)).proof, proof);
  // Each kind is found only as itself.
  EXPECT_EQ(torvo::ReadChallengeBlock(torvo::PledgeBlock(SamplePledge())).fault,
            torvo::BlockFault::kMissing);
}

namespace {

// What mail programs do to text, each on its own and some together.
std::string CrLf(const std::string& t) { return Replaced(t, "\n", "\r\n"); }
// Puts depth copies of "> " before each line. Only text that ends in a newline is copied, so the
// input has to end with one or its last line is lost.
std::string Quoted(const std::string& t, int depth) {
  std::string prefix;
  for (int i = 0; i < depth; ++i) prefix += "> ";
  std::string out;
  std::size_t start = 0;
  for (std::size_t end; (end = t.find('\n', start)) != std::string::npos; start = end + 1)
    out += prefix + t.substr(start, end - start + 1);
  return out;
}
// Lines cut every width characters, inside words too (fold without -s).
std::string Folded(const std::string& t, std::size_t width) {
  std::string out;
  std::size_t column = 0;
  for (char c : t) {
    if (c == '\n') {
      // The break waits until a further character arrives, so a line of exactly width characters
      // gets no empty line after it. At width 40 a line of 71 becomes 40 and 31.
      column = 0;
    } else if (column == width) {
      out += '\n';
      column = 0;
    }
    out += c;
    if (c != '\n') ++column;
  }
  return out;
}
// Quoted-printable as an encoder writes it: "=" as "=3D", soft breaks before 76 columns.
std::string QuotedPrintable(const std::string& t) {
  std::string out;
  std::size_t column = 0;
  for (char c : t) {
    // Only "=" is escaped; bytes of Shift_JIS text pass through as they are. Keeping "=3D" as one
    // piece stops a soft break from splitting the escape.
    std::string piece = c == '=' ? "=3D" : std::string(1, c);
    if (c == '\n') {
      out += c;
      column = 0;
      continue;
    }
    // Leaves the 76th column for the "=" of the soft break. At column 73 a "=3D" would reach 76,
    // so the break comes first; a plain character still fits.
    if (column + piece.size() > 75) {
      out += "=\n";
      column = 0;
    }
    out += piece;
    column += piece.size();
  }
  return out;
}

}  // namespace

TEST(FairBlocks, ReadThroughWhatMailDoesToText) {
  const torvo::Pledge pledge = SamplePledge();
  const std::string block = torvo::PledgeBlock(pledge);
  // The block stands between lines of Japanese text, so the reader has to find its start and end
  // by itself. The final newline is needed by Quoted.
  const std::string mail = "こんにちは。誓約を送ります。\n\n"_sj + block + "\nよろしく\n"_sj;
  struct Case {
    const char* what;
    std::string text;
  };
  // The combined cases are the hard ones. Quoting twice adds 4 columns, so the pledge line has 75
  // and folding at 72 leaves 3 characters on a line without a quote mark. In the last case a line
  // of 81 is broken softly and then quoted again, so a "> " stands in the middle of the value that
  // has to be joined.
  const Case cases[] = {
      {"as written", mail},
      {"CR LF", CrLf(mail)},
      {"lone CR", Replaced(mail, "\n", "\r")},
      {"CR CR LF", Replaced(mail, "\n", "\r\r\n")},
      {"quoted once", Quoted(mail, 1)},
      {"quoted three deep, CR LF", CrLf(Quoted(mail, 3))},
      {"quoted without blanks", Replaced(Quoted(mail, 2), "> ", ">")},
      {"indented", Replaced(mail, "\n", "\n    ")},
      {"trailing blanks", Replaced(mail, "\n", "  \t\n")},
      {"folded at 40 inside words", Folded(mail, 40)},
      {"quoted twice, then folded at 72", Folded(Quoted(mail, 2), 72)},
      {"quoted-printable soft breaks", QuotedPrintable(Quoted(mail, 4))},
      {"quoted-printable, =3D and =20", Replaced(QuotedPrintable(mail), " ", "=20")},
      {"quoted after quoted-printable", Quoted(QuotedPrintable(Quoted(mail, 5)), 1)},
  };
  for (const Case& c : cases) {
    const torvo::PledgeReading r = torvo::ReadPledgeBlock(c.text);
    EXPECT_EQ(r.fault, torvo::BlockFault::kNone) << c.what << "\n" << c.text;
    EXPECT_EQ(r.pledge, pledge) << c.what;
  }
}

TEST(FairBlocks, DamagedBlocksAreRefusedWithTheirFault) {
  const std::string block = torvo::PledgeBlock(SamplePledge());
  // The value of the pledge line, for the case that drops its first byte and leaves 62 digits.
  const std::string pledge_hex = torvo::HexOf(Filled(0x10));
  struct Case {
    const char* what;
    std::string text;
    torvo::BlockFault fault;
  };
  // kChecksum is expected only where the block is still well formed and a digit differs. Where the
  // form itself is broken the answer is kDamaged, though the check line no longer fits those texts
  // either, so the form has to be reported ahead of the checksum.
  const Case cases[] = {
      {"nothing", "Hello\n", torvo::BlockFault::kMissing},
      {"a digit of the pledge", Replaced(block, "1011", "1012"), torvo::BlockFault::kChecksum},
      {"the check line", Replaced(block, "check ", "check 0"), torvo::BlockFault::kDamaged},
      {"a later version", Replaced(block, "PLEDGE 1", "PLEDGE 2"),
       torvo::BlockFault::kNewerVersion},
      {"no version", Replaced(block, "PLEDGE 1\n", "PLEDGE\n"), torvo::BlockFault::kDamaged},
      {"no end", block.substr(0, block.find("TORVO-END")), torvo::BlockFault::kDamaged},
      {"a value cut short", Replaced(block, pledge_hex, pledge_hex.substr(2)),
       torvo::BlockFault::kDamaged},
      {"a key twice", Replaced(block, "file ", "pledge "), torvo::BlockFault::kDamaged},
      {"a key missing", Replaced(block, "file " + torvo::HexOf(Filled(0x30)) + "\n", ""),
       torvo::BlockFault::kDamaged},
      {"a word that is no key", Replaced(block, "file ", "fil "), torvo::BlockFault::kDamaged},
      {"a name of 17 bytes", Replaced(block, "name ", "name 4142434445464748494a4b4c4d4e4f5051"),
       torvo::BlockFault::kDamaged},
  };
  for (const Case& c : cases) EXPECT_EQ(torvo::ReadPledgeBlock(c.text).fault, c.fault) << c.what;
  // A name of 16 bytes is the longest a party has.
  torvo::Pledge longest = SamplePledge();
  // Sixteen single-byte characters, right at the limit, must still be accepted.
  longest.party_name = "ABCDEFGHIJKLMNOP";
  EXPECT_EQ(torvo::ReadPledgeBlock(torvo::PledgeBlock(longest)).pledge, longest);
}

TEST(FairBook, ReadsBackWhatItWroteAndRefusesDamage) {
  torvo::FairBook book;
  const torvo::Pledge own = torvo::AddOwnPledge(book, "party file bytes", "自分の隊"_sj);
  // The commitment is made over the hash of the file, not its bytes, and the secret that opens it
  // stays in the book's own entry.
  EXPECT_EQ(own.commitment, torvo::PledgeOf(book.own[0].secret, torvo::HashOf("party file bytes")));
  torvo::HoldPledge(book, SamplePledge());
  const torvo::Challenge c = torvo::IssueChallenge(book, SamplePledge(), "mine", "自分の隊"_sj);
  EXPECT_EQ(c.party_hash, torvo::HashOf("mine"));
  // The size expected below is 401 bytes: 16 of header, 124 for the own pledge, 76 for the held
  // one, 181 for the challenge and 4 of checksum. Names count one byte more than their text, so 8
  // bytes take 9 and 10 take 11.
  const std::string bytes = torvo::EncodeFairBook(book);
  // Eight letters and a two-byte version, low byte first. The explicit length keeps the zero byte,
  // where a plain literal would stop.
  EXPECT_EQ(bytes.substr(0, 10), std::string("TORVOFAI\x01\x00", 10));
  // Three two-byte counts: own, held and issued.
  EXPECT_EQ(bytes.substr(10, 6), std::string("\x01\x00\x01\x00\x01\x00", 6));
  // One own pledge with its 16-byte file, one held, one issued challenge and the checksum.
  EXPECT_EQ(bytes.size(), 16u + (32 + 32 + 9 + 32 + 1 + 2 + 16) + (32 + 32 + 11 + 1) +
                              (32 * 3 + 9 + 32 + 11 + 1 + 32) + 4);
  EXPECT_EQ(torvo::DecodeFairBook(bytes), book);

  std::string flipped = bytes;
  // Offset 40 lies within the first digest of the own pledge, where any byte is a possible value,
  // so only the checksum can notice the change.
  flipped[40] ^= 1;
  EXPECT_FALSE(torvo::DecodeFairBook(flipped));
  // A status that does not exist, with its checksum made right.
  std::string status = bytes.substr(0, bytes.size() - 4);
  // With the checksum cut off, the text ends in the 32-byte digest of the answering result, and
  // the status is the byte before it. The value 3 lies past the last status.
  status[status.size() - 33] = 3;
  torvo::LittleEndianWriter sealed;
  sealed.Raw(status);
  // A fresh checksum makes sure that the refusal comes from the status and not from the seal.
  sealed.Seal();
  EXPECT_FALSE(torvo::DecodeFairBook(sealed.bytes()));
  // Cuts the 4 checksum bytes and one byte of the last entry.
  EXPECT_FALSE(torvo::DecodeFairBook(bytes.substr(0, bytes.size() - 5)));
}

TEST(FairBook, IsWrittenWithModeSixHundredAndAMissingBookIsEmpty) {
  torvo_test::TempFolder folder;
  torvo::FairBook book;
  EXPECT_EQ(torvo::ReadFairBook(folder.dir(), book), torvo::BookRead::kMissing);
  // Leaves a file there that others may read, so the test shows that writing the book narrows the
  // mode of an existing file too, not just of a new one.
  folder.Write("FAIR.DAT", "left by someone");
  ::chmod((folder.dir() + "FAIR.DAT").c_str(), 0644);
  EXPECT_EQ(torvo::ReadFairBook(folder.dir(), book), torvo::BookRead::kDamaged);
  torvo::AddOwnPledge(book, "p", "n");
  ASSERT_TRUE(torvo::WriteFairBook(folder.dir(), book));
  struct stat st {};
  ASSERT_EQ(::stat((folder.dir() + "FAIR.DAT").c_str(), &st), 0);
  // The mask drops the file type bits. The owner alone may read the book, because it holds the
  // secrets of pledges not yet opened.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  torvo::FairBook read;
  EXPECT_EQ(torvo::ReadFairBook(folder.dir(), read), torvo::BookRead::kRead);
  EXPECT_EQ(read, book);
}

TEST(FairBook, EachListKeepsItsNewestAtItsLimit) {
  struct Case {
    const char* what;
    std::size_t limit;
    // Adds the entry with the given number, whose party name is that number as text; first_name
    // then tells which entry is the oldest left.
    std::function<void(torvo::FairBook&, std::size_t)> add;
    std::function<std::size_t(const torvo::FairBook&)> size;
    std::function<std::string(const torvo::FairBook&)> first_name;
  };
  // Number, hashes and name all differ from entry to entry, because a pledge with a known name
  // would replace the earlier one and the list would not grow.
  auto pledge_of = [](std::size_t i) {
    return torvo::Pledge{torvo::HashOf(std::to_string(i)), torvo::HashOf(std::to_string(i)),
                         std::to_string(i)};
  };
  const Case cases[] = {
      {"own pledges", torvo::kMaxOwnPledges,
       [](torvo::FairBook& b, std::size_t i) { torvo::AddOwnPledge(b, "f", std::to_string(i)); },
       [](const torvo::FairBook& b) { return b.own.size(); },
       [](const torvo::FairBook& b) { return b.own.front().pledge.party_name; }},
      {"held pledges", torvo::kMaxHeldPledges,
       [&](torvo::FairBook& b, std::size_t i) { torvo::HoldPledge(b, pledge_of(i)); },
       [](const torvo::FairBook& b) { return b.held.size(); },
       [](const torvo::FairBook& b) { return b.held.front().pledge.party_name; }},
      {"issued challenges", torvo::kMaxIssuedChallenges,
       [&](torvo::FairBook& b, std::size_t i) {
         // Only seven pledges are challenged in turn. Later challenges withdraw earlier ones but
         // leave them in the list, so it still fills to its limit.
         torvo::IssueChallenge(b, pledge_of(i % 7), "f", std::to_string(i));
       },
       [](const torvo::FairBook& b) { return b.issued.size(); },
       [](const torvo::FairBook& b) { return b.issued.front().challenge.party_name; }},
  };
  for (const Case& c : cases) {
    torvo::FairBook book;
    for (std::size_t i = 0; i < c.limit; ++i) c.add(book, i);
    EXPECT_EQ(c.size(book), c.limit) << c.what;
    EXPECT_EQ(c.first_name(book), "0") << c.what;
    // A book with a full list must still pass the reader's own limits.
    EXPECT_TRUE(torvo::DecodeFairBook(torvo::EncodeFairBook(book))) << c.what;
    // One entry too many pushes out number 0, so the size stays and the front becomes number 1.
    c.add(book, c.limit);
    EXPECT_EQ(c.size(book), c.limit) << c.what;
    EXPECT_EQ(c.first_name(book), "1") << c.what;
  }
}

TEST(FairBook, ANewChallengeToAPledgeWithdrawsTheOpenOneAndOnlyOpenOnesAreCounted) {
  torvo::FairBook book;
  const torvo::Pledge rival = SamplePledge();
  torvo::Pledge other{Filled(0x50), Filled(0x60), "別の隊"_sj};
  const torvo::Challenge first = torvo::IssueChallenge(book, rival, "a", "x");
  const torvo::Challenge second = torvo::IssueChallenge(book, rival, "b", "x");
  torvo::IssueChallenge(book, other, "b", "x");
  EXPECT_NE(first.value, second.value);
  EXPECT_EQ(torvo::FindIssuedChallenge(book, first.value)->status,
            torvo::ChallengeStatus::kWithdrawn);
  EXPECT_EQ(torvo::FindIssuedChallenge(book, second.value)->status, torvo::ChallengeStatus::kOpen);
  // The rival was challenged twice but counts 1, since the withdrawn challenge is left out.
  EXPECT_EQ(torvo::UnansweredByOpponent(book), (std::vector<torvo::UnansweredChallenges>{
                                                   {rival.party_name, 1}, {other.party_name, 1}}));
  // A newer pledge of the same opponent takes the older one's place; an own pledge is not held.
  torvo::Pledge newer = rival;
  // Same name and file hash under a new commitment, which is what marks it as a newer pledge of
  // the same opponent.
  newer.commitment = Filled(0x70);
  EXPECT_EQ(torvo::HoldPledge(book, newer), torvo::Held::kHeld);
  EXPECT_EQ(torvo::HoldPledge(book, newer), torvo::Held::kAlreadyHeld);
  // Issuing a challenge also holds the pledge it is for, so rival and other were already in the
  // list. The newer pledge removes rival and goes to the end, which leaves other and newer.
  ASSERT_EQ(book.held.size(), 2u);
  EXPECT_EQ(book.held.back().pledge, newer);
  const torvo::Pledge own = torvo::AddOwnPledge(book, "f", "mine");
  EXPECT_EQ(torvo::HoldPledge(book, own), torvo::Held::kOwn);
}

namespace {

// A fair match's evidence as both books see it: the pledger's book, the challenger's, and the
// evidence of the match played with the draws the proof makes.
struct Exchange {
  torvo::FairBook pledger, challenger;
  torvo::FairEvidence evidence;
};

// Plays the protocol in its order: pledge, challenge to it, then the proof that opens the pledge.
// Tests change one thing in the result, so everything in it has to agree.
Exchange HonestExchange() {
  Exchange x;
  const std::string pledger_file = "the pledger's party file", challenger_file = "challenger's";
  const torvo::Pledge pledge = torvo::AddOwnPledge(x.pledger, pledger_file, "誓う隊"_sj);
  const torvo::Challenge challenge =
      torvo::IssueChallenge(x.challenger, pledge, challenger_file, "挑む隊"_sj);
  torvo::FairProof& p = x.evidence.proof;
  p.pledge = pledge.commitment;
  p.challenge = challenge.value;
  // The first own entry belongs to the pledge being opened; the one added for next goes behind it.
  p.secret = x.pledger.own[0].secret;
  p.challenger_hash = torvo::HashOf(challenger_file);
  p.pledger_hash = torvo::HashOf(pledger_file);
  p.pledger_file = pledger_file;
  p.next = torvo::AddOwnPledge(x.pledger, pledger_file, "誓う隊"_sj);
  // The draws follow from the proof, so its fields must be filled in before this call.
  const torvo::FairDraws draws = torvo::DrawsOf(p);
  x.evidence.opponent_file_hash = torvo::HashOf(challenger_file);
  x.evidence.own_five_pledged = true;
  x.evidence.add_word = draws.add_word;
  x.evidence.mix_word = draws.mix_word;
  // A match may use fewer seeds than are drawn; the record's 28 have to equal the beginning of the
  // stream.
  x.evidence.seeds.assign(draws.seeds.begin(), draws.seeds.begin() + 28);
  // Stands for the identity of this record, by which a challenge remembers the result that
  // answered it.
  x.evidence.record_digest = Filled(0xEE);
  return x;
}

}  // namespace

TEST(FairVerdict, AnHonestExchangeIsFairFromBothSides) {
  // The same evidence is judged with either book, and the book decides the side: the one that
  // issued the challenge gives kChallenger, the one that made the pledge kPledger. A book that
  // knows neither gives kNotOurs.
  const Exchange x = HonestExchange();
  EXPECT_EQ(torvo::JudgeFairness(x.evidence, x.challenger, true),
            (torvo::FairVerdict{torvo::FairFault::kFair, torvo::FairSide::kChallenger}));
  EXPECT_EQ(torvo::JudgeFairness(x.evidence, x.pledger, true),
            (torvo::FairVerdict{torvo::FairFault::kFair, torvo::FairSide::kPledger}));
  EXPECT_EQ(torvo::FairVerdictText(torvo::JudgeFairness(x.evidence, x.challenger, true)),
            "公正な対戦"_sj);
  EXPECT_EQ(torvo::JudgeFairness(x.evidence, torvo::FairBook{}, true).fault,
            torvo::FairFault::kNotOurs);
  EXPECT_EQ(torvo::JudgeFairness(std::nullopt, x.challenger, true).fault,
            torvo::FairFault::kNoProof);
  EXPECT_EQ(torvo::JudgeFairness(x.evidence, x.challenger, false).fault,
            torvo::FairFault::kDoesNotReplay);
}

TEST(FairVerdict, EachChangeACheatWouldMakeIsFoundWithItsReason) {
  struct Case {
    const char* what;
    // Edits the evidence or the challenger's book, after the honest exchange is complete.
    std::function<void(Exchange&)> change;
    torvo::FairFault fault;
  };
  // One change often breaks several checks: another secret also gives other seeds, yet kNotOpened
  // is expected. The table therefore fixes which reason wins, and a new order of checks in
  // JudgeFairness can fail it.
  const Case cases[] = {
      {"one seed", [](Exchange& x) { x.evidence.seeds[5] ^= 1; }, torvo::FairFault::kSeeds},
      {"the generator's word", [](Exchange& x) { ++x.evidence.mix_word; },
       torvo::FairFault::kSeeds},
      {"more seeds than a record holds",
       [](Exchange& x) { x.evidence.seeds.resize(torvo::kFairSeedValues + 1); },
       torvo::FairFault::kSeeds},
      {"another secret", [](Exchange& x) { x.evidence.proof.secret[0] ^= 1; },
       torvo::FairFault::kNotOpened},
      {"another own five", [](Exchange& x) { x.evidence.own_five_pledged = false; },
       torvo::FairFault::kOwnFive},
      {"another pledger's file named",
       [](Exchange& x) {
         // File and hash are changed together, so they agree with each other and only the
         // comparison with what was pledged can find the swap.
         x.evidence.proof.pledger_file = "another";
         x.evidence.proof.pledger_hash = torvo::HashOf("another");
       },
       torvo::FairFault::kPledgerFile},
      {"a pledger's file that is not the one hashed",
       [](Exchange& x) { x.evidence.proof.pledger_file += "!"; }, torvo::FairFault::kPledgerFile},
      {"another opponent", [](Exchange& x) { x.evidence.opponent_file_hash[3] ^= 1; },
       torvo::FairFault::kChallengerFile},
      {"the challenge meant for another pledge",
       [](Exchange& x) {
         // The pledger answers with a second pledge of its own, under the same challenge value.
         x.evidence.proof.pledge = x.evidence.proof.next->commitment;
       },
       torvo::FairFault::kOtherPledge},
      {"a challenge withdrawn",
       [](Exchange& x) { x.challenger.issued[0].status = torvo::ChallengeStatus::kWithdrawn; },
       torvo::FairFault::kWithdrawn},
      {"a challenge answered by another result",
       [](Exchange& x) {
         x.challenger.issued[0].status = torvo::ChallengeStatus::kAnswered;
         // Differs from the record digest of the evidence, so the challenge counts as used up by
         // some other match.
         x.challenger.issued[0].answered_by = Filled(0x01);
       },
       torvo::FairFault::kAnsweredBefore},
  };
  for (const Case& c : cases) {
    // A fresh exchange for each case, so that no change carries over into the next.
    Exchange x = HonestExchange();
    c.change(x);
    const torvo::FairVerdict v = torvo::JudgeFairness(x.evidence, x.challenger, true);
    EXPECT_EQ(v.fault, c.fault) << c.what << ": " << torvo::FairFaultCode(v.fault);
    EXPECT_NE(torvo::FairVerdictText(v), "公正な対戦"_sj) << c.what;
  }
}

TEST(FairVerdict, TheChallengerTakesAResultInOnceAndHoldsTheNextPledge) {
  Exchange x = HonestExchange();
  const torvo::FairVerdict v = torvo::JudgeFairness(x.evidence, x.challenger, true);
  ASSERT_TRUE(torvo::TakeFairResult(x.challenger, x.evidence, v));
  EXPECT_EQ(x.challenger.issued[0].status, torvo::ChallengeStatus::kAnswered);
  EXPECT_TRUE(torvo::UnansweredByOpponent(x.challenger).empty());
  // The next pledge bears the same party name, so it replaces the one just played instead of
  // standing beside it.
  ASSERT_EQ(x.challenger.held.size(), 1u);
  EXPECT_EQ(x.challenger.held[0].pledge, *x.evidence.proof.next);
  // The same result again is still fair and changes nothing; another result is not.
  EXPECT_TRUE(torvo::JudgeFairness(x.evidence, x.challenger, true).fair());
  // False means that nothing was taken in, as the challenge is already answered by this record.
  EXPECT_FALSE(torvo::TakeFairResult(x.challenger, x.evidence, v));
  // One bit makes it another record under the same challenge, which may be answered by a single
  // result.
  x.evidence.record_digest[0] ^= 1;
  EXPECT_EQ(torvo::JudgeFairness(x.evidence, x.challenger, true).fault,
            torvo::FairFault::kAnsweredBefore);
}

TEST(FairFiles, DecidingWritesThePledgeAndAChallengeToEachPledgeHeld) {
  torvo_test::TempFolder folder;
  torvo::GameState state = torvo_test::StateIn(folder);
  // An opponent's pledge received earlier, and one whose result has come.
  torvo::FairBook book;
  const torvo::Pledge rival = SamplePledge();
  const torvo::Pledge answered{Filled(0x90), Filled(0x91), "済んだ隊"_sj};
  torvo::HoldPledge(book, rival);
  torvo::HoldPledge(book, answered);
  // An answered pledge stays in the book but must get no new challenge; the box and the count of
  // issued challenges below check that.
  book.held.back().answered = true;
  // DecideParty works on the book in the folder, so it has to be on disk before the call.
  ASSERT_TRUE(torvo::WriteFairBook(folder.dir(), book));
  torvo_test::RecordingBox box;
  torvo::PartyDraft draft;
  draft.members = {0, 1, 2, 3, 4};
  draft.count = 5;
  ASSERT_EQ(torvo::DecideParty(state, draft, "自分の隊"_sj, "TEAM", box), 0);
  ASSERT_EQ(box.shown.size(), 1u);
  // The challenge's name is ASCII: TEAM_ and the first eight hex digits of the pledge.
  EXPECT_EQ(box.shown[0].text,
            "パーティー登録を完了しました\n公正な対戦の挑戦状も作りました：\n"
            "　TEAM_10111213.CHL（ライバル隊へ）"_sj);

  // Read again, because the call changed the file and not this copy.
  ASSERT_EQ(torvo::ReadFairBook(folder.dir(), book), torvo::BookRead::kRead);
  // Hashes the party file as it lies on disk; pledge and challenge must both name exactly these
  // bytes.
  const torvo::Digest team = torvo::HashOf(folder.Read("TEAM.PFD"));
  const std::optional<torvo::Pledge> pledge =
      torvo::ReadPledgeBlock(folder.Read("TEAM.PLG")).pledge;
  ASSERT_TRUE(pledge);
  EXPECT_EQ(pledge->party_hash, team);
  EXPECT_EQ(pledge->party_name, "自分の隊"_sj);
  ASSERT_EQ(book.own.size(), 1u);
  EXPECT_EQ(book.own[0].pledge, *pledge);
  // Written as CR LF text.
  EXPECT_NE(folder.Read("TEAM.PLG").find("TORVO-END\r\n"), std::string::npos);
  const std::optional<torvo::Challenge> challenge =
      torvo::ReadChallengeBlock(folder.Read("TEAM_10111213.CHL")).challenge;
  ASSERT_TRUE(challenge);
  EXPECT_EQ(challenge->pledge, rival.commitment);
  EXPECT_EQ(challenge->party_hash, team);
  EXPECT_EQ(torvo::FindIssuedChallenge(book, challenge->value)->status,
            torvo::ChallengeStatus::kOpen);
  EXPECT_EQ(book.issued.size(), 1u);
  // What the party mail sends along: the pledge and that challenge.
  EXPECT_EQ(torvo::FairFilesOfPartyFile(state),
            (std::vector<torvo::FairFileToSend>{{"TEAM.PLG", ""},
                                                {"TEAM_10111213.CHL", rival.party_name}}));
  struct stat st {};
  ASSERT_EQ(::stat((folder.dir() + "FAIR.DAT").c_str(), &st), 0);
  // The mode has to survive the rewrite that DecideParty makes.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}
