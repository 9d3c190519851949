#include "attachment/attachment.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>

#include "certificate/news_sheet.h"
#include "files/file_names.h"
#include "files/game_path.h"
#include "files/party_file.h"
#include "files/roster_file.h"
#include "files/shipped_files.h"
#include "files/whole_write.h"
#include "state/byte_stream.h"
#include "state/sjis.h"
#include "state/sjis_literal.h"

namespace torvo {

const char* const kAttachCaption = "添付ファイルの作成"_sj;
const char* const kAttachUnfitNameMessage =
    "添付ファイル名が不適切です\nファイル名を確認してください"_sj;
const char* const kAttachNotFoundMessage =
    "添付するファイルが見つかりません\nファイル名を確認してください"_sj;
const char* const kRestoreCaption = "添付ファイルの復元"_sj;

namespace {

constexpr const char* kCannotWriteMessage =
    "添付ファイルが書けません\n書き込み禁止していませんか？"_sj;
constexpr const char* kNoPartyFileMessage =
    "パーティファイルを作成できません\n先に仲間集めでパーティーを決定してください"_sj;

// The own party file as a trailer makes it: freshly seeded, then 0x01 and the scrambled condition
// and 14-byte name field, continuing the same generator stream.
std::string TrailedPartyBytes(GameState& state, int condition, std::string_view attachment_name) {
  std::string bytes = PartyFileBytes(state);
  bytes += '\x01';
  const auto condition_byte = static_cast<std::uint8_t>(condition);
  WriteScrambled(state.random, bytes, &condition_byte, 1);
  TextField<kAttachNameSize> name{};
  SetField(name, attachment_name);
  WriteScrambled(state.random, bytes, name.data(), kAttachNameSize);
  return bytes;
}

enum class CopyOutcome { kDone, kReadFailed, kWriteFailed };

// Copies the rest of in to out a piece at a time, each byte scrambled (or unscrambled) with the
// next draw of random.
CopyOutcome CopyScrambled(std::FILE* in, FileStager& out, GameRandom& random, bool scramble) {
  constexpr std::size_t kPieceBytes = 64 * 1024;
  std::string piece(kPieceBytes, '\0');
  for (;;) {
    const std::size_t n = std::fread(piece.data(), 1, piece.size(), in);
    for (std::size_t i = 0; i < n; ++i) {
      const auto byte = static_cast<std::uint8_t>(piece[i]);
      piece[i] =
          static_cast<char>(scramble ? random.ScrambleByte(byte) : random.UnscrambleByte(byte));
    }
    if (!out.Write(std::string_view(piece.data(), n))) return CopyOutcome::kWriteFailed;
    if (n < piece.size()) return std::ferror(in) ? CopyOutcome::kReadFailed : CopyOutcome::kDone;
  }
}

}  // namespace

std::string ContainerName(std::string_view party_file_name) {
  std::string_view stem = party_file_name.substr(0, party_file_name.find('.'));
  return std::string(stem.substr(0, 8)) + std::string(kContainerExtension);
}

bool AppendAttachmentTrailer(GameState& state, int condition, std::string_view attachment_name) {
  std::string_view party = FieldText(state.party_file_name);
  if (!IsBareFileName(party)) return false;
  return WriteGameFile(state.program_dir, party,
                       TrailedPartyBytes(state, condition, attachment_name));
}

int CreateAttachment(GameState& state, Box& box, std::string_view attachment_name, int condition) {
  const std::string name = CutToBytes(attachment_name, kAttachNameSize - 2);
  // A name that no receiver would restore is refused here, before anything is sent.
  if (!IsRestorableName(name, {})) {
    box.Show(kAttachUnfitNameMessage, kAttachCaption, BoxIcon::kStop);
    return -1;
  }
  FilePtr attachment = OpenInProgramDir(FoldersOf(state), name, "rb");
  if (!attachment) {
    box.Show(kAttachNotFoundMessage, kAttachCaption, BoxIcon::kStop);
    return -1;
  }
  // Without a party file name the container would be a hidden ".Q7S" beside no party file.
  const std::string party(FieldText(state.party_file_name));
  const std::string container = ContainerName(party);
  if (!IsBareFileName(party) || SameFileName(party, container) || party.front() == '.') {
    box.Show(kNoPartyFileMessage, kAttachCaption, BoxIcon::kStop);
    return -1;
  }
  // The container is scrambled as it is read, a piece at a time, so an attachment of any size
  // fits in memory; the party file's fresh seed follows the container's stream, as before.
  FileStager container_stager;
  const std::optional<std::string> container_path = GamePath(state.program_dir, container);
  if (!container_path || !container_stager.Open(*container_path)) {
    box.Show(kCannotWriteMessage, kAttachCaption, BoxIcon::kStop);
    return -1;
  }
  container_stager.Write(SeedHead(state));
  switch (CopyScrambled(attachment.get(), container_stager, state.random, true)) {
    case CopyOutcome::kReadFailed:
      box.Show(kAttachNotFoundMessage, kAttachCaption, BoxIcon::kStop);
      return -1;
    case CopyOutcome::kWriteFailed:
      box.Show(kCannotWriteMessage, kAttachCaption, BoxIcon::kStop);
      return -1;
    case CopyOutcome::kDone:
      break;
  }
  attachment.reset();
  const std::string party_bytes = TrailedPartyBytes(state, condition, name);

  StagedFile staged_container = container_stager.Finish();
  if (!staged_container) {
    box.Show(kCannotWriteMessage, kAttachCaption, BoxIcon::kStop);
    return -1;
  }
  StagedFile staged_party = StageGameFile(state.program_dir, party, party_bytes);
  if (!staged_party) {
    box.Show(kNoPartyFileMessage, kAttachCaption, BoxIcon::kStop);
    return -1;
  }
  if (!staged_container.Commit()) {
    box.Show(kCannotWriteMessage, kAttachCaption, BoxIcon::kStop);
    return -1;
  }
  if (!staged_party.Commit()) {
    box.Show(kNoPartyFileMessage, kAttachCaption, BoxIcon::kStop);
    return -1;
  }
  box.Show("指定ファイルから ["_sj + container + "] を作成し、\nパーティファイル["_sj + party +
               "] に添付ファイル指定を付けました"_sj,
           kAttachCaption, BoxIcon::kInformation);
  return 0;
}

bool IsRestorableName(std::string_view name, std::string_view own_party_file) {
  if (!IsPlainFileName(name)) return false;
  if (name.size() >= kContainerExtension.size() &&
      SameFileName(name.substr(name.size() - kContainerExtension.size()), kContainerExtension))
    return false;
  if (!own_party_file.empty() && SameFileName(name, own_party_file)) return false;
  return !IsGameOwnedName(name);
}

std::optional<std::string> AlternativeRestoreName(const GameState& state, std::string_view name) {
  // Many tries only when the player has kept many restores of the same attachment.
  constexpr int kMaxNumber = 999;
  // "." is never the second byte of a double-byte character.
  const std::size_t dot = name.rfind('.');
  const std::string_view extension = dot == std::string_view::npos ? "" : name.substr(dot);
  const std::string_view party = FieldText(state.last_party_file);
  const std::string base = std::string(name.substr(0, name.size() - extension.size())) + "_" +
                           std::string(party.substr(0, party.find('.')));
  const std::string_view own_party = FieldText(state.party_file_name);
  for (int number = 1; number <= kMaxNumber; ++number) {
    const std::string tail =
        (number == 1 ? std::string() : "_" + std::to_string(number)) + std::string(extension);
    // The longest cut of the stems whose path fits the folder's limit.
    std::optional<std::string> candidate, path;
    for (std::size_t limit = base.size(); !path; --limit) {
      candidate = CutToBytes(base, limit) + tail;
      path = GamePath(state.program_dir, *candidate);
      if (limit == 0) break;
    }
    struct stat st {};
    if (path && IsRestorableName(*candidate, own_party) && ::lstat(path->c_str(), &st) != 0)
      return candidate;
  }
  return std::nullopt;
}

std::optional<std::string> RestoreAttachment(GameState& state, Box& box) {
  const std::string_view party = FieldText(state.last_party_file);
  if (party.empty()) return std::nullopt;
  const std::string name(FieldText(state.attach_file_name));
  if (!IsRestorableName(name, FieldText(state.party_file_name))) return std::nullopt;
  FilePtr stored = OpenInProgramDir(FoldersOf(state), ContainerName(party), "rb");
  if (!stored) return std::nullopt;
  char head[4];
  const std::size_t head_bytes = std::fread(head, 1, sizeof head, stored.get());
  if (std::ferror(stored.get())) return std::nullopt;
  std::optional<std::string> path = GamePath(state.program_dir, name);
  if (!path) return std::nullopt;

  std::string written = name;
  struct stat st {};
  if (::lstat(path->c_str(), &st) == 0) {
    // Only a file can be replaced; a folder or a broken link of that name is left alone.
    if (::stat(path->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    // The look-up found it in its own letter case: the question names the file as it stands.
    const std::string existing = ShownFileName(path->substr(state.program_dir.size()));
    if (box.Ask("「"_sj + existing + "」はもうあります。置き換えますか？"_sj, kRestoreCaption)) {
      written = existing;
    } else {
      std::optional<std::string> other = AlternativeRestoreName(state, name);
      if (!other) return std::nullopt;
      written = *other;
      path = GamePath(state.program_dir, written);
      if (!path) return std::nullopt;
    }
  }

  ByteReader head_reader(std::string_view(head, head_bytes));
  ReadSeedHead(state.random, head_reader);
  FileStager restored;
  if (!restored.Open(*path)) return std::nullopt;
  if (CopyScrambled(stored.get(), restored, state.random, false) != CopyOutcome::kDone)
    return std::nullopt;
  if (!restored.Finish().Commit()) return std::nullopt;
  return written;
}

}  // namespace torvo
