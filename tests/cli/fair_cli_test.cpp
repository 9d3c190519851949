// Fair matches through the terminal, two game folders standing for two players: the pledger (who
// runs the match) and the challenger (whose party file is sent). A whole exchange verifies as
// fair on both sides; each change a cheat would make is found with its reason; the proof still
// verifies after what mail programs do to the result's text.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>

#include "cli/cli_runner.h"
#include "cli/match_cli_support.h"
#include "fair/fair_blocks.h"
#include "fair/fair_book.h"
#include "files/roster_file.h"
#include "records/match_record.h"
#include "state/sjis.h"
#include "state/sjis_literal.h"

using torvo::operator""_sj;

using cli_test::RunCli;
using fight_cli::U8;

namespace {

// A player's game folder: a roster of the default warriors under its own party name and party
// file, and that party file written.
class Player : public fight_cli::GameDir {
 public:
  Player(const std::string& party_name, const std::string& file_name) {
    torvo::GameState s;
    s.program_dir = str() + "/";
    torvo::InitGameState(s);
    torvo::SetField(s.own_party_name, party_name);
    torvo::SetField(s.party_file_name, file_name);
    Write(torvo::kRosterFileName, torvo::RosterBytes(s));
    EXPECT_EQ(Cli({"party", "write"}).exit_code, 0);
  }
  cli_test::Run Cli(std::vector<std::string> args) const {
    args.insert(args.begin(), {"--dir", str()});
    return RunCli(args);
  }
  // A command that must succeed.
  cli_test::Run Must(const std::vector<std::string>& args) const {
    cli_test::Run r = Cli(args);
    EXPECT_EQ(r.exit_code, 0) << args.back() << "\n" << r.out << r.err;
    return r;
  }
};

// The record a match names on stderr, inside records/.
std::string RecordOf(const cli_test::Run& match) {
  const std::string mark = "record: records/";
  const std::size_t at = match.err.find(mark);
  if (at == std::string::npos) return {};
  return match.err.substr(at + mark.size(), match.err.find('\n', at) - at - mark.size());
}

nlohmann::json Fairness(const Player& who, const Player& ran, const std::string& record) {
  const cli_test::Run r = who.Cli({"verify", "--json", ran.file("PT_NEWS.TXT"), record});
  const nlohmann::json j = nlohmann::json::parse(r.out, nullptr, false);
  EXPECT_FALSE(j.is_discarded()) << r.out << r.err;
  return j.is_discarded() ? nlohmann::json{} : j["fair"];
}

// The name of the challenger's challenge to the pledge that a text holds.
std::string ChallengeNameFor(const std::string& pledge_text) {
  const std::optional<torvo::Pledge> p = torvo::ReadPledgeBlock(pledge_text).pledge;
  return p ? "ALPHA_" + torvo::HexOf(p->commitment).substr(0, 8) + ".CHL" : std::string();
}

// Two players and the files of an exchange: the challenger has received the pledger's party file
// and pledge and answered with a challenge; the pledger has received both.
struct Exchange {
  Player challenger{"挑む隊"_sj, "ALPHA.PFD"}, pledger{"誓う隊"_sj, "BRAVO.PFD"};
  // ALPHA_ and the first eight hex digits of the pledge it answers, once there is one.
  mutable std::string challenge_file;

  void Pledge() const {
    EXPECT_EQ(pledger.Must({"fair", "pledge"}).out, "pledge: BRAVO.PLG\n");
    challenger.Must({"receive", pledger.file("BRAVO.PFD"), pledger.file("BRAVO.PLG")});
    challenge_file = ChallengeNameFor(pledger.Read("BRAVO.PLG"));
  }
  void Challenge() const {
    EXPECT_EQ(challenger.Must({"fair", "challenge", "BRAVO.PLG"}).out,
              "challenge: " + challenge_file + U8(u8" (to 誓う隊)\n"));
    pledger.Must({"receive", challenger.file("ALPHA.PFD"), challenger.file(challenge_file)});
  }
  // The pledger plays the challenger's party file; the record's path.
  std::string Play(const std::string& seed = "5") const {
    const cli_test::Run match = pledger.Must({"--seed", seed, "match", "ALPHA.PFD"});
    EXPECT_NE(match.err.find("fair match: the seeds come from the own pledge and the challenge " +
                             challenge_file),
              std::string::npos)
        << match.err;
    const std::string record = RecordOf(match);
    EXPECT_FALSE(record.empty()) << match.err;
    return pledger.file("records/" + record);
  }
};

}  // namespace

TEST(FairCli, AWholeExchangeVerifiesAsFairOnBothSides) {
  Exchange x;
  x.Pledge();
  x.Challenge();
  const std::string record = x.Play();
  const torvo::MatchRecord r =
      *torvo::DecodeRecord(
           x.pledger.Read("records/" + std::filesystem::path(record).filename().string()))
           .record;
  ASSERT_TRUE(r.proof);
  EXPECT_TRUE(r.proof->next);

  EXPECT_EQ(Fairness(x.challenger, x.pledger, record),
            (nlohmann::json{{"fair", true},
                            {"reason", "fair"},
                            {"side", "challenger"},
                            {"text", U8(u8"公正な対戦")}}));
  EXPECT_EQ(Fairness(x.pledger, x.pledger, record)["side"], "pledger");
  EXPECT_EQ(Fairness(x.pledger, x.pledger, record)["fair"], true);
  const cli_test::Run plain = x.challenger.Cli({"verify", x.pledger.file("PT_NEWS.TXT"), record});
  EXPECT_EQ(plain.exit_code, 0) << plain.err;
  EXPECT_NE(plain.out.find("the seeds are proven fair: neither player chose them\n"),
            std::string::npos)
      << plain.out;

  // Until the result comes, the challenge counts as unanswered; receiving it answers it and holds
  // the pledger's next pledge, to which the challenger's next challenge goes.
  EXPECT_NE(
      x.challenger.Must({"records"}).out.find(U8(u8"challenges to 誓う隊 without a result: 1\n")),
      std::string::npos);
  const cli_test::Run received = x.challenger.Must({"receive", record});
  EXPECT_NE(received.err.find(U8(u8"公正な対戦の結果です")), std::string::npos) << received.err;
  const nlohmann::json listed = nlohmann::json::parse(x.challenger.Must({"records", "--json"}).out);
  EXPECT_EQ(listed["unanswered_challenges"], nlohmann::json::array());
  ASSERT_EQ(listed["records"].size(), 1u);
  EXPECT_EQ(listed["records"][0]["fair"]["fair"], true);
  // BRAVO.PLG's pledge has had its result; the next challenge goes to the pledge the result
  // carried.
  const cli_test::Run again = x.challenger.Cli({"fair", "challenge", "BRAVO.PLG"});
  EXPECT_EQ(again.exit_code, 1);
  EXPECT_NE(again.err.find(U8(u8"この誓約にはもう結果が届いています")), std::string::npos);
  EXPECT_EQ(x.challenger.Must({"fair", "challenge"}).out,
            "challenge: " + ChallengeNameFor(torvo::PledgeBlock(*r.proof->next)) +
                U8(u8" (to 誓う隊)\n"));
  torvo::FairBook book;
  ASSERT_EQ(torvo::ReadFairBook(x.challenger.str() + "/", book), torvo::BookRead::kRead);
  EXPECT_EQ(book.issued.back().challenge.pledge, r.proof->next->commitment);
}

namespace {

// The record at path, changed and sealed again as a cheat's own program would write it, written
// into the challenger's folder as name.
std::string Forged(const Player& into, const std::string& path, const std::string& name,
                   const std::function<void(torvo::MatchRecord&)>& change) {
  std::optional<torvo::MatchRecord> record =
      torvo::DecodeRecord(into.Read(std::filesystem::relative(path, into.path()).string())).record;
  EXPECT_TRUE(record);
  if (!record) return {};
  change(*record);
  into.Write(name, torvo::EncodeRecord(*record));
  return into.file(name);
}

}  // namespace

TEST(FairCli, EachChangeToAFairResultIsFoundWithItsReason) {
  Exchange x;
  x.Pledge();
  x.Challenge();
  const std::string honest = x.Play();
  std::filesystem::copy_file(honest, x.challenger.file("HONEST.TVR"));
  const std::string record = x.challenger.file("HONEST.TVR");
  struct Case {
    const char* what;
    std::function<void(torvo::MatchRecord&)> change;
    const char* reason;
    const char* text;
  };
  const Case cases[] = {
      {"one seed changed", [](torvo::MatchRecord& r) { r.seeds[3] = (r.seeds[3] + 1) % 32768; },
       "seeds", u8"公正な対戦ではありません：記録の種が誓約と挑戦状から作られる種と違います"},
      {"another secret", [](torvo::MatchRecord& r) { r.proof->secret[7] ^= 0x40; },
       "secret-does-not-open-pledge",
       u8"公正な対戦ではありません：明かされた秘密が誓約に合いません"},
      {"another own party than the pledged one",
       [](torvo::MatchRecord& r) { torvo::SetField(r.own[2].name, "替え玉"_sj); },
       "not-the-pledged-party",
       u8"公正な対戦ではありません：戦ったパーティが誓約したパーティと違います"},
  };
  for (const Case& c : cases) {
    const std::string forged = Forged(x.challenger, record, "FORGED.TVR", c.change);
    const nlohmann::json fair = Fairness(x.challenger, x.pledger, forged);
    EXPECT_EQ(fair["fair"], false) << c.what;
    EXPECT_EQ(fair["reason"], c.reason) << c.what;
    EXPECT_EQ(fair["text"], U8(c.text)) << c.what;
  }
  // The honest one still is fair; an older record, without a proof, verifies as ever and is no
  // fair match.
  EXPECT_EQ(Fairness(x.challenger, x.pledger, record)["fair"], true);
  x.challenger.CopyFixture("mail/MATCH.TVR");
  x.challenger.CopyFixture("mail/PT_NEWS.TXT");
  const cli_test::Run old =
      x.challenger.Cli({"verify", "--json", "PT_NEWS.TXT", x.challenger.file("MATCH.TVR")});
  EXPECT_EQ(old.exit_code, 0) << old.err;
  const nlohmann::json j = nlohmann::json::parse(old.out);
  EXPECT_EQ(j["verdict"], "verified");
  EXPECT_EQ(j["fair"]["reason"], "no-proof");
}

TEST(FairCli, TheOwnPartyChangedSinceThePledgePlaysAPlainMatchAndSaysSo) {
  Exchange x;
  x.Pledge();
  x.Challenge();
  // The pledger renames its first warrior and writes its party file anew.
  torvo::GameState s;
  s.program_dir = x.pledger.str() + "/";
  torvo::InitGameState(s);
  ASSERT_EQ(torvo::LoadRoster(s), 1);
  torvo::SetField(s.slots[s.lineup[0]].name, "新人"_sj);
  x.pledger.Write(torvo::kRosterFileName, torvo::RosterBytes(s));
  x.pledger.Must({"party", "write"});
  const cli_test::Run match = x.pledger.Must({"--seed", "5", "match", "ALPHA.PFD"});
  EXPECT_NE(match.err.find(U8(u8"not a fair match: 誓約したときのパーティと今のパーティが違うので、"
                              u8"ふつうの対戦になります")),
            std::string::npos)
      << match.err;
  const std::string record = x.pledger.file("records/" + RecordOf(match));
  EXPECT_EQ(x.pledger.Read("records/" + RecordOf(match)).substr(8, 2), std::string("\x01\x00", 2));
  EXPECT_EQ(Fairness(x.challenger, x.pledger, record)["reason"], "no-proof");
}

TEST(FairCli, AChallengeAnsweredASecondTimeIsNotFair) {
  Exchange x;
  x.Pledge();
  x.Challenge();
  // The pledger keeps a copy of its book, plays, puts the copy back and plays the challenge again.
  const std::string kept = x.pledger.Read("FAIR.DAT");
  const std::string first = x.Play("5");
  x.pledger.Write("FAIR.DAT", kept);
  const std::string second = x.Play("6");
  ASSERT_NE(first, second);
  x.challenger.Must({"receive", first});
  const nlohmann::json again = Fairness(x.challenger, x.pledger, second);
  EXPECT_EQ(again["reason"], "answered-before");
  EXPECT_EQ(again["text"],
            U8(u8"公正な対戦ではありません：この挑戦状にはもう別の結果が届いています"));
  EXPECT_EQ(Fairness(x.challenger, x.pledger, first)["fair"], true);
  // Received too, it is kept and said not to be fair.
  const cli_test::Run received = x.challenger.Cli({"receive", second});
  EXPECT_NE(received.err.find(U8(u8"この挑戦状にはもう別の結果が届いています")), std::string::npos)
      << received.err;
}

TEST(FairCli, APledgeAnsweredByAChallengeMeantForAnotherPledgeIsNotFair) {
  Exchange x;
  x.Pledge();
  EXPECT_EQ(x.challenger.Must({"fair", "challenge", "BRAVO.PLG"}).out,
            "challenge: " + x.challenge_file + U8(u8" (to 誓う隊)\n"));
  // The pledger pledges again and answers the challenge's value with that other pledge.
  x.pledger.Must({"fair", "pledge"});
  const std::optional<torvo::Pledge> other =
      torvo::ReadPledgeBlock(x.pledger.Read("BRAVO.PLG")).pledge;
  std::optional<torvo::Challenge> challenge =
      torvo::ReadChallengeBlock(x.challenger.Read(x.challenge_file)).challenge;
  ASSERT_TRUE(other && challenge);
  challenge->pledge = other->commitment;
  x.challenger.Write("MOVED.CHL", torvo::ChallengeBlock(*challenge));
  x.pledger.Must({"receive", x.challenger.file("ALPHA.PFD"), x.challenger.file("MOVED.CHL")});
  const cli_test::Run match = x.pledger.Must({"--seed", "5", "match", "ALPHA.PFD"});
  ASSERT_NE(match.err.find("fair match:"), std::string::npos) << match.err;
  const nlohmann::json fair =
      Fairness(x.challenger, x.pledger, x.pledger.file("records/" + RecordOf(match)));
  EXPECT_EQ(fair["reason"], "other-pledge");
  EXPECT_EQ(fair["text"], U8(u8"公正な対戦ではありません：この挑戦状は別の誓約に出したものです"));
}

namespace {

// A fake xdg-email first on PATH while it lives: it writes the body it is handed to a file.
class BodyCatcher {
 public:
  BodyCatcher() : before_(std::getenv("PATH")) {
    bin_.Write("xdg-email",
               "#!/bin/sh\nwhile [ $# -gt 0 ]; do\n  if [ \"$1\" = --body ]; then printf '%s' "
               "\"$2\" > '" +
                   bin_.str() + "/body'; fi\n  shift\ndone\nexit 0\n");
    ::chmod(bin_.file("xdg-email").c_str(), 0755);
    ::setenv("PATH", (bin_.str() + ":" + before_).c_str(), 1);
  }
  ~BodyCatcher() { ::setenv("PATH", before_.c_str(), 1); }
  std::string Body() const { return bin_.Read("body"); }

 private:
  cli_test::Folder bin_;
  std::string before_;
};

}  // namespace

// The result's mail as the pledger's game hands it to the mail program, then through what mail
// programs and their users do to a text (real iconv, quoted-printable by Python's quopri, fmt and
// fold for re-wrapping): the proof read from it still verifies as fair, and the next pledge it
// carries can be challenged straight from it.
TEST(FairCli, TheProofInTheResultsMailSurvivesWhatMailDoesToText) {
  Exchange x;
  x.Pledge();
  x.Challenge();
  const std::string record = x.Play();
  std::string body;
  {
    BodyCatcher catcher;
    x.pledger.Must({"mail", "record", std::filesystem::path(record).filename().string()});
    body = catcher.Body();
  }
  ASSERT_NE(body.find("TORVO-PROOF 1\n"), std::string::npos) << body;
  ASSERT_NE(body.find("TORVO-PLEDGE 1\n"), std::string::npos) << body;
  x.challenger.Write("MAIL.TXT", body);
  const std::string mail = x.challenger.file("MAIL.TXT"), out = x.challenger.file("MAILED.TXT");
  const std::string to_jis = "iconv -f UTF-8 -t CP932 | iconv -f CP932 -t ISO-2022-JP";
  struct Case {
    const char* what;
    std::string pipeline;
  };
  const Case cases[] = {
      {"as handed over (UTF-8)", "cat"},
      {"CP932, ISO-2022-JP, then UTF-8", to_jis + " | iconv -f ISO-2022-JP -t UTF-8"},
      {"ISO-2022-JP as it lies", to_jis},
      {"CR LF", "sed 's/$/\\r/'"},
      {"CR LF and back to LF", "sed 's/$/\\r/' | tr -d '\\r'"},
      {"quoted-printable", "python3 -m quopri"},
      {"quoted twice", "sed 's/^/> > /'"},
      {"re-wrapped at 72 columns", "fmt -w 72"},
      {"cut at 72 columns inside words", "sed 's/^/> > > /' | fold -w 72"},
      {"all at once", to_jis + " | sed 's/^/> /' | python3 -m quopri | sed 's/^/> /' | fold -w 72 "
                               "| sed 's/$/\\r/'"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(std::system(("cat '" + mail + "' | " + c.pipeline + " > '" + out + "'").c_str()), 0)
        << c.what;
    const cli_test::Run v = x.challenger.Cli(
        {"verify", "--json", "--proof", out, x.pledger.file("PT_NEWS.TXT"), record});
    ASSERT_EQ(v.exit_code, 0) << c.what << "\n" << v.err;
    EXPECT_EQ(nlohmann::json::parse(v.out)["fair"]["fair"], true) << c.what;
    const cli_test::Run next = x.challenger.Cli({"fair", "challenge", out});
    EXPECT_EQ(next.exit_code, 0) << c.what << "\n" << next.err;
  }
  // A digit of the mailed secret changed is no proof at all; the secret rewritten with its check
  // line made right does not open the pledge.
  std::string changed = body;
  const std::size_t secret = changed.find("secret ") + 7;
  changed[secret] = changed[secret] == '0' ? '1' : '0';
  x.challenger.Write("CHANGED.TXT", changed);
  const cli_test::Run damaged =
      x.challenger.Cli({"verify", "--proof", x.challenger.file("CHANGED.TXT"),
                        x.pledger.file("PT_NEWS.TXT"), record});
  EXPECT_EQ(damaged.exit_code, 2);
  EXPECT_NE(damaged.err.find(U8(u8"検査値が合いません")), std::string::npos) << damaged.err;
  torvo::FairProof proof = *torvo::ReadProofBlock(body).proof;
  proof.secret[0] ^= 1;
  x.challenger.Write("RESEALED.TXT", torvo::ProofBlock(proof));
  const cli_test::Run resealed =
      x.challenger.Cli({"verify", "--json", "--proof", x.challenger.file("RESEALED.TXT"),
                        x.pledger.file("PT_NEWS.TXT"), record});
  EXPECT_EQ(nlohmann::json::parse(resealed.out)["fair"]["reason"], "secret-does-not-open-pledge");
}
