#include "attachment/attachment.h"

#include <algorithm>
#include <cctype>

#include "certificate/news_sheet.h"
#include "state/byte_stream.h"
#include "state/game_folder.h"
#include "state/party_file.h"
#include "state/roster_file.h"
#include "state/shipped_files.h"
#include "state/sjis_literal.h"

namespace torvo {

const char* const kAttachCaption = "添付ファイルの作成"_sj;
const char* const kAttachUnfitNameMessage =
    "添付ファイル名が不適切です\nファイル名を確認してください"_sj;
const char* const kAttachNotFoundMessage =
    "添付するファイルが見つかりません\nファイル名を確認してください"_sj;

namespace {

constexpr const char* kCannotWriteMessage =
    "添付ファイルが書けません\n書き込み禁止していませんか？"_sj;
constexpr const char* kNoPartyFileMessage =
    "パーティファイルを作成できません\n先に仲間集めでパーティーを決定してください"_sj;

// The files the game itself writes and reads back (the match and practice logs included).
constexpr const char* kDataFileNames[] = {kRosterFileName, kNewsFileName, "ALL_LOG.TXT",
                                          "MOGI_LOG.TXT"};
constexpr std::string_view kContainerExtension = ".Q7S";

// The single-byte characters of name, the trail bytes of double-byte characters skipped (a trail
// byte may be 0x5C, the code of "\").
bool HasForbiddenCharacter(std::string_view name) {
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (IsLeadByte(c)) {
      ++i;
      continue;
    }
    if (c < 0x20 || c == 0x7F ||
        std::string_view("\\/:*?").find(static_cast<char>(c)) != std::string_view::npos)
      return true;
  }
  return false;
}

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

}  // namespace

std::string ContainerName(std::string_view party_file_name) {
  std::string_view stem = party_file_name.substr(0, party_file_name.find('.'));
  return std::string(stem.substr(0, 8)) + std::string(kContainerExtension);
}

bool AppendAttachmentTrailer(GameState& state, int condition, std::string_view attachment_name) {
  std::string_view party = FieldText(state.party_file_name);
  if (!IsBareFileName(party)) return false;
  return WriteGameFile(state, party, TrailedPartyBytes(state, condition, attachment_name));
}

int CreateAttachment(GameState& state, Box& box, std::string_view attachment_name, int condition) {
  const std::string name = CutToBytes(attachment_name, kAttachNameSize - 2);
  // A name that no receiver would restore is refused here, before anything is sent.
  if (!IsRestorableName(name, {})) {
    box.Show(kAttachUnfitNameMessage, kAttachCaption, BoxIcon::kStop);
    return -1;
  }
  std::optional<std::string> data = ReadGameFile(state, name);
  if (!data) {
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
  std::string bytes = SeedHead(state);
  bytes.reserve(4 + data->size());
  for (char c : *data)
    bytes += static_cast<char>(state.random.ScrambleByte(static_cast<std::uint8_t>(c)));
  const std::string party_bytes = TrailedPartyBytes(state, condition, name);

  StagedFile staged_container = StageGameFile(state, container, bytes);
  if (!staged_container) {
    box.Show(kCannotWriteMessage, kAttachCaption, BoxIcon::kStop);
    return -1;
  }
  StagedFile staged_party = StageGameFile(state, party, party_bytes);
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

bool IsPlainFileName(std::string_view name) {
  return !name.empty() && name.front() != '.' && IsValidSjis(name) &&
         !HasForbiddenCharacter(name) && IsBareFileName(name);
}

bool IsGameOwnedName(std::string_view name) {
  for (const char* shipped : kShippedNames)
    if (SameFileName(name, shipped)) return true;
  for (const char* data : kDataFileNames)
    if (SameFileName(name, data)) return true;
  return false;
}

bool IsRestorableName(std::string_view name, std::string_view own_party_file) {
  if (!IsPlainFileName(name)) return false;
  if (name.size() >= kContainerExtension.size() &&
      SameFileName(name.substr(name.size() - kContainerExtension.size()), kContainerExtension))
    return false;
  if (!own_party_file.empty() && SameFileName(name, own_party_file)) return false;
  return !IsGameOwnedName(name);
}

bool RestoreAttachment(GameState& state) {
  const std::string_view party = FieldText(state.last_party_file);
  if (party.empty()) return false;
  const std::string name(FieldText(state.attach_file_name));
  if (!IsRestorableName(name, FieldText(state.party_file_name))) return false;
  std::optional<std::string> stored = ReadGameFile(state, ContainerName(party));
  if (!stored) return false;
  std::string_view bytes = *stored;
  ByteReader head(bytes.substr(0, 4));
  ReadSeedHead(state.random, head);
  std::string restored;
  if (bytes.size() > 4) {
    restored.reserve(bytes.size() - 4);
    for (char c : bytes.substr(4))
      restored += static_cast<char>(state.random.UnscrambleByte(static_cast<std::uint8_t>(c)));
  }
  return WriteGameFile(state, name, restored);
}

}  // namespace torvo
