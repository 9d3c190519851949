#include "attachment/attachment.h"

#include <algorithm>
#include <cctype>

#include "state/byte_stream.h"
#include "state/game_folder.h"
#include "state/party_file.h"
#include "state/sjis_literal.h"

namespace torvo {

namespace {

constexpr const char* kCaption = "添付ファイルの作成"_sj;

// Files a restore must never replace, besides the container being read.
constexpr const char* kProtectedNames[] = {"FDATA.DAT",    "PT_NEWS.TXT",  "ALL_LOG.TXT",
                                           "MOGI_LOG.TXT", "BGM_TITL.CFG", "torvo",
                                           "torvo-cli"};


}  // namespace

std::string ContainerName(std::string_view party_file_name) {
  std::string_view stem = party_file_name.substr(0, party_file_name.find('.'));
  return std::string(stem.substr(0, 8)) + ".Q7S";
}

bool AppendAttachmentTrailer(GameState& state, int condition, std::string_view attachment_name) {
  std::string_view party = FieldText(state.party_file_name);
  if (!IsBareFileName(party)) return false;
  std::string bytes = PartyFileBytes(state);
  bytes += '\x01';
  const auto condition_byte = static_cast<std::uint8_t>(condition);
  WriteScrambled(state.random, bytes, &condition_byte, 1);
  TextField<kAttachNameSize> name{};
  SetField(name, attachment_name);
  WriteScrambled(state.random, bytes, name.data(), kAttachNameSize);
  return WriteGameFile(state, party, bytes);
}

int CreateAttachment(GameState& state, Box& box, std::string_view attachment_name, int condition) {
  const std::string name = CutToBytes(attachment_name, kAttachNameSize - 2);
  if (name.empty()) {
    box.Show("添付ファイル名が不適切です\nファイル名を確認してください"_sj, kCaption, BoxIcon::kStop);
    return -1;
  }
  std::optional<std::string> data = ReadGameFile(state, name);
  if (!data) {
    box.Show("添付するファイルが見つかりません\nファイル名を確認してください"_sj, kCaption,
             BoxIcon::kStop);
    return -1;
  }
  const std::string party(FieldText(state.party_file_name));
  const std::string container = ContainerName(party);
  std::string bytes = SeedHead(state);
  for (char c : *data)
    bytes += static_cast<char>(state.random.ScrambleByte(static_cast<std::uint8_t>(c)));
  if (!WriteGameFile(state, container, bytes)) {
    box.Show("添付ファイルが書けません\n書き込み禁止していませんか？"_sj, kCaption, BoxIcon::kStop);
    return -1;
  }
  // A party file that cannot be rewritten keeps its old form; the closing message still follows.
  AppendAttachmentTrailer(state, condition, name);
  box.Show("指定ファイルから ["_sj + container + "] を作成し、\nパーティファイル["_sj + party +
               "] に添付ファイル指定を付けました"_sj,
           kCaption, BoxIcon::kInformation);
  return 0;
}

bool IsRestorableName(std::string_view name, std::string_view container) {
  if (name.empty() || name == "." || name == "..") return false;
  if (name.find_first_of("\\/:") != std::string_view::npos) return false;
  if (!IsBareFileName(name) || SameFileName(name, container)) return false;
  for (const char* own : kProtectedNames)
    if (SameFileName(name, own)) return false;
  return true;
}

bool RestoreAttachment(GameState& state) {
  const std::string container = ContainerName(FieldText(state.last_party_file));
  std::optional<std::string> stored = ReadGameFile(state, container);
  if (!stored) return false;
  const std::string name(FieldText(state.attach_file_name));
  if (!IsRestorableName(name, container)) return false;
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
