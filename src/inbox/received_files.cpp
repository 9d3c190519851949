#include "inbox/received_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "arena/record_history.h"
#include "attachment/attachment.h"
#include "fair/fair_book.h"
#include "fair/fair_files.h"
#include "fair/fair_verdict.h"
#include "files/game_path.h"
#include "files/party_file.h"
#include "files/whole_write.h"
#include "records/match_record.h"
#include "records/record_folder.h"
#include "state/party_shelf.h"
#include "state/sjis.h"
#include "state/sjis_literal.h"

namespace torvo {

const char* const kReceiveCaption = "ファイルの受け取り"_sj;

namespace {

constexpr std::string_view kPartyExtension = ".PFD";
// A container holds at least the generator's two seed words.
constexpr off_t kContainerHeadBytes = 4;

bool HasExtension(std::string_view name, std::string_view ext) {
  return name.size() > ext.size() && SameFileName(name.substr(name.size() - ext.size()), ext);
}

std::string_view BaseName(std::string_view path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string Quoted(std::string_view sjis_name) {
  return "「"_sj + std::string(sjis_name) + "」"_sj;
}

// A descriptor closed when it goes out of scope.
struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

// Copies a regular file (a container, which has no bound), slice by slice, into a temporary file
// beside path, flushed to disk; empty when any step fails (nothing is then left behind). It is
// opened without waiting and checked to be a regular file again once open.
StagedFile StageStreamed(const std::string& from_path, const std::string& path) {
  Descriptor from{::open(from_path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC)};
  struct stat st {};
  if (from.fd < 0 || ::fstat(from.fd, &st) != 0 || !S_ISREG(st.st_mode)) return {};
  FileStager stager;
  if (!stager.Open(path)) return {};
  char buffer[64 * 1024];
  for (;;) {
    ssize_t n = ::read(from.fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return {};
    if (n == 0) return stager.Finish();
    if (!stager.Write(std::string_view(buffer, static_cast<std::size_t>(n)))) return {};
  }
}

Received Refuse(Box& box, std::string_view name, std::string_view why, BoxIcon icon) {
  box.Show(Quoted(name) + std::string(why), kReceiveCaption, icon);
  return Received::kRefused;
}

}  // namespace

bool IsReceivableFileName(std::string_view disk_path) {
  std::string_view name = BaseName(disk_path);
  return HasExtension(name, kPartyExtension) || HasExtension(name, kContainerExtension) ||
         HasExtension(name, kRecordExtension) || HasExtension(name, kPledgeExtension) ||
         HasExtension(name, kChallengeExtension);
}

namespace {

// A record of a fair match that answers one of the own challenges: the book takes the result in
// (the challenge answered, the opponent's next pledge held) and the player hears whether the
// seeds are proven fair. Any other record leaves the book alone.
void TakeFairRecord(const std::string& game_dir, Box& box, std::string_view bytes,
                    std::string_view shown) {
  const DecodedRecord decoded = DecodeRecord(bytes);
  if (!decoded.record || !decoded.record->proof) return;
  FairBook book;
  if (ReadFairBook(game_dir, book) != BookRead::kRead) return;
  const RecordStanding standing = AssessRecord(decoded);
  const FairVerdict verdict = JudgeStanding(standing, book);
  if (verdict.side != FairSide::kChallenger) return;
  if (verdict.fair()) {
    if (TakeFairResult(book, *standing.fair_evidence, verdict) && !WriteFairBook(game_dir, book)) {
      box.Show(Quoted(shown) +
                   "\n公正な対戦の控え [FAIR.DAT] が書けません\n書き込み禁止していませんか？"_sj,
               kReceiveCaption, BoxIcon::kStop);
      return;
    }
    box.Show(Quoted(shown) + "\n公正な対戦の結果です"_sj, kReceiveCaption, BoxIcon::kInformation);
  } else {
    box.Show(Quoted(shown) + "\n"_sj + FairVerdictText(verdict), kReceiveCaption,
             BoxIcon::kExclamation);
  }
}

}  // namespace

Received ReceiveRecordFile(const std::string& game_dir, Box& box, const std::string& source_path,
                           std::string* stored_name) {
  const std::string shown = ShownFileName(BaseName(source_path));
  // Only a regular file is read, and no more than a record can hold.
  const std::optional<FileBytes> read = ReadRegularFile(source_path, kMaxRecordBytes + 1);
  if (!read) return Refuse(box, shown, "を読めません"_sj, BoxIcon::kStop);
  const RecordReceipt receipt = ReceiveRecord(game_dir, read->bytes);
  switch (receipt.result) {
    case RecordReceipt::kRefused:
      box.Show(
          Quoted(shown) + "\n"_sj + RecordFaultText(receipt.fault) + "\n受け取りませんでした"_sj,
          kReceiveCaption, BoxIcon::kExclamation);
      return Received::kRefused;
    case RecordReceipt::kCannotWrite:
      return Refuse(box, shown,
                    "を書き込めません\nゲームフォルダの records を書き込み禁止していませんか？"_sj,
                    BoxIcon::kStop);
    case RecordReceipt::kAlreadyKept:
    case RecordReceipt::kKept:
      break;
  }
  TakeFairRecord(game_dir, box, read->bytes, shown);
  if (stored_name) *stored_name = receipt.file_name;
  return receipt.result == RecordReceipt::kKept ? Received::kCopied : Received::kSameMatch;
}

Received ReceiveFile(GameState& state, Box& box, const std::string& source_path,
                     std::string* stored_name) {
  const std::string_view disk_name = BaseName(source_path);
  const std::string shown = ShownFileName(disk_name);
  const bool party_file = HasExtension(disk_name, kPartyExtension);
  const bool pledge_file = HasExtension(disk_name, kPledgeExtension);
  const bool challenge_file = HasExtension(disk_name, kChallengeExtension);
  if (HasExtension(disk_name, kRecordExtension))
    return ReceiveRecordFile(state.program_dir, box, source_path, stored_name);

  // The name the file takes in the game folder.
  std::optional<std::string> name = Utf8ToSjis(disk_name);
  std::optional<std::string> path;
  if (name && IsPlainFileName(*name) && !IsGameOwnedName(*name))
    path = GamePath(state.program_dir, *name);
  if (!path)
    return Refuse(box, shown, "はこの名前では受け取れません\nファイル名を変えてください"_sj,
                  BoxIcon::kExclamation);
  const std::string own_party(FieldText(state.party_file_name));
  if (!own_party.empty() &&
      (SameFileName(*name, own_party) || SameFileName(*name, ContainerName(own_party)) ||
       SameFileName(*name, PledgeFileName(own_party))))
    return Refuse(box, shown,
                  "は自分のパーティのファイルと同じ名前なので受け取れません\n"
                  "ファイル名を変えてください"_sj,
                  BoxIcon::kExclamation);

  // A pipe or a device would never end (or never open): only a regular file is read.
  struct stat from {};
  if (::stat(source_path.c_str(), &from) != 0 || !S_ISREG(from.st_mode))
    return Refuse(box, shown, "を読めません"_sj, BoxIcon::kStop);
  struct stat existing {};
  const bool exists = ::lstat(path->c_str(), &existing) == 0;
  if (exists && existing.st_dev == from.st_dev && existing.st_ino == from.st_ino)
    return Received::kInPlace;

  std::optional<std::string> party_bytes;  // a file read whole: a party file, pledge or challenge
  std::optional<Party> party;
  std::optional<FairBook> fair_book;  // the book with a received pledge held
  if (party_file) {
    std::optional<FileBytes> read = ReadRegularFile(source_path, kMaxPartyFileBytes + 1);
    if (!read) return Refuse(box, shown, "を読めません"_sj, BoxIcon::kStop);
    party_bytes = std::move(read->bytes);
    if (party_bytes->size() > kMaxPartyFileBytes)
      return Refuse(box, shown, "はパーティファイルにしては大きすぎます\n受け取りませんでした"_sj,
                    BoxIcon::kExclamation);
    party = DecodeParty(*party_bytes);
    if (!party)
      return Refuse(box, shown, "は壊れています\n受け取りませんでした"_sj, BoxIcon::kExclamation);
  } else if (pledge_file || challenge_file) {
    // A pledge is held as its opponent's latest; a challenge is kept only when it answers an
    // own pledge (the arena finds it by the party file's hash it names).
    std::optional<FileBytes> read = ReadRegularFile(source_path, kMaxFairFileBytes + 1);
    if (!read) return Refuse(box, shown, "を読めません"_sj, BoxIcon::kStop);
    if (read->bytes.size() > kMaxFairFileBytes)
      return Refuse(box, shown, "は誓約や挑戦状にしては大きすぎます\n受け取りませんでした"_sj,
                    BoxIcon::kExclamation);
    FairBook book;
    if (ReadFairBook(state.program_dir, book) == BookRead::kDamaged)
      return Refuse(box, shown, "\n"_sj + DamagedBookText(), BoxIcon::kStop);
    if (pledge_file) {
      const PledgeReading reading = ReadPledgeBlock(read->bytes);
      if (!reading.pledge)
        return Refuse(box, shown,
                      "の誓約は"_sj + BlockFaultText(reading.fault) + "\n受け取りませんでした"_sj,
                      BoxIcon::kExclamation);
      if (HoldPledge(book, *reading.pledge) == Held::kOwn)
        return Refuse(box, shown, "は自分の誓約なので受け取りません"_sj, BoxIcon::kInformation);
      fair_book = std::move(book);
    } else {
      const ChallengeReading reading = ReadChallengeBlock(read->bytes);
      if (!reading.challenge)
        return Refuse(box, shown,
                      "の挑戦状は"_sj + BlockFaultText(reading.fault) + "\n受け取りませんでした"_sj,
                      BoxIcon::kExclamation);
      if (!FindOwnPledge(book, reading.challenge->pledge))
        return Refuse(box, shown,
                      "はこのゲームフォルダの誓約への挑戦状ではないので受け取りません"_sj,
                      BoxIcon::kInformation);
    }
    party_bytes = std::move(read->bytes);
  } else if (from.st_size < kContainerHeadBytes) {
    return Refuse(box, shown, "は壊れています\n受け取りませんでした"_sj, BoxIcon::kExclamation);
  }

  if (exists) {
    const std::string existing_name = ShownFileName(BaseName(*path));
    if (!box.Ask(Quoted(existing_name) + "はもうあります。置き換えますか？"_sj, kReceiveCaption))
      return Received::kDeclined;
  }
  StagedFile staged =
      party_bytes ? StageFileWhole(*path, *party_bytes) : StageStreamed(source_path, *path);
  if (!staged.Commit())
    return Refuse(box, shown, "を書き込めません\n書き込み禁止していませんか？"_sj, BoxIcon::kStop);
  if (fair_book && !WriteFairBook(state.program_dir, *fair_book))
    return Refuse(box, shown,
                  "を控えられません\n公正な対戦の控え [FAIR.DAT] を書き込み禁止していませんか？"_sj,
                  BoxIcon::kStop);
  // What was decoded here is what every list of the folder's parties takes: the file is not read
  // again while it stays as it was written.
  if (party && state.party_shelf)
    if (std::optional<FileStamp> stamp = StampOfRegularFile(*path))
      state.party_shelf->Keep(*path, *stamp, std::make_shared<const Party>(std::move(*party)));
  if (stored_name) *stored_name = std::string(BaseName(*path));
  return Received::kCopied;
}

int ReceiveFiles(GameState& state, Box& box, const std::vector<std::string>& source_paths,
                 std::vector<std::string>* copied_party_files, std::vector<Received>* outcomes) {
  std::string copied, others, twins;
  int count = 0;
  for (const std::string& path : source_paths) {
    if (!IsReceivableFileName(path)) {
      others += "\n" + ShownFileName(BaseName(path));
      if (outcomes) outcomes->push_back(Received::kRefused);
      continue;
    }
    std::string stored;
    const Received received = ReceiveFile(state, box, path, &stored);
    if (outcomes) outcomes->push_back(received);
    if (received == Received::kSameMatch) twins += "\n" + ShownFileName(BaseName(path));
    if (received == Received::kCopied) {
      copied += "\n" + ShownFileName(BaseName(path));
      ++count;
      if (copied_party_files && HasExtension(stored, kPartyExtension))
        copied_party_files->push_back(stored);
    }
  }
  if (!others.empty())
    box.Show(
        "パーティファイル（*.PFD）、添付ファイル（*.Q7S）、対戦記録（*.TVR）、誓約（*.PLG）と挑戦状（*.CHL）のほかは受け取りません"_sj +
            others,
        kReceiveCaption, BoxIcon::kExclamation);
  if (!twins.empty())
    box.Show("同じ試合の記録はもうあるので、受け取りませんでした"_sj + twins, kReceiveCaption,
             BoxIcon::kInformation);
  if (count > 0)
    box.Show("ファイルを受け取りました"_sj + copied, kReceiveCaption, BoxIcon::kInformation);
  return count;
}

}  // namespace torvo
