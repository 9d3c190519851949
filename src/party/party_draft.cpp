#include "party/party_draft.h"

#include <algorithm>
#include <filesystem>

#include "attachment/attachment.h"
#include "fair/fair_files.h"
#include "files/game_path.h"
#include "files/party_file.h"
#include "files/party_file_standing.h"
#include "files/roster_file.h"
#include "state/sjis_literal.h"

namespace torvo {

const char* const kPartyFileFailedMessage = "パーティファイルが書けません"_sj;

PartyDraft DraftOf(const GameState& state) {
  PartyDraft draft;
  draft.members = state.lineup;
  draft.count = kPartySize;
  return draft;
}

bool AddMember(PartyDraft& draft, int r, Box& box) {
  if (draft.count >= kPartySize || r < 0 || r >= kRosterSlots) return false;
  auto end = draft.members.begin() + draft.count;
  // Only the places in use are searched, since the unused ones hold 0, which is also a valid
  // roster index.
  if (std::find(draft.members.begin(), end, r) != end) {
    box.Show("その人は登録済みです"_sj, "", BoxIcon::kNone);
    return false;
  }
  draft.members[draft.count++] = r;
  return true;
}

bool RemoveMember(PartyDraft& draft, int p) {
  if (p < 0 || p >= draft.count) return false;
  // Taking place 1 out of 7, 3, 9 gives 7, 9, 9, and clearing the freed place gives 7, 9, 0.
  // Without the clearing, equal line-ups could differ under ==, which compares all five places.
  std::copy(draft.members.begin() + p + 1, draft.members.begin() + draft.count,
            draft.members.begin() + p);
  --draft.count;
  draft.members[draft.count] = 0;
  return true;
}

bool MoveToEnd(PartyDraft& draft, int p) {
  if (p < 0 || p >= draft.count) return false;
  // With p = 1, the order 7, 3, 9 becomes 7, 9, 3; the count stays the same.
  std::rotate(draft.members.begin() + p, draft.members.begin() + p + 1,
              draft.members.begin() + draft.count);
  return true;
}

std::string FileStemOf(std::string_view party_file_name) {
  return std::string(party_file_name.substr(0, party_file_name.find('.')));
}

std::string PartyFileNameOf(std::string_view file_name) {
  // The cut comes before the search for the dot: "TOURNAMENT.X" gives "TOURNAME.PFD", while ".X"
  // has no stem and gives an empty name.
  std::string stem = FileStemOf(CutToBytes(file_name, kFileStemLimit));
  return stem.empty() ? std::string() : stem + ".PFD";
}

namespace {

// The line the completion message gains when the file written afresh had carried an attachment.
std::string DroppedAttachmentLine(const GameState& state, std::string_view attachment) {
  std::string line = "\n添付ファイル "_sj + std::string(attachment) + " は外されました"_sj;
  const std::string container = ContainerName(FieldText(state.party_file_name));
  const std::optional<std::string> path = GamePath(state.program_dir, container);
  // With an error code the check below answers false on failure instead of throwing.
  std::error_code error;
  if (path && std::filesystem::exists(*path, error))
    line += "（"_sj + container + " は残っていますが、もう使われません）"_sj;
  return line;
}

}  // namespace

int DecideParty(GameState& state, const PartyDraft& draft, std::string_view party_name,
                std::string_view file_name, Box& box) {
  if (draft.count != kPartySize) {
    box.Show("メンバーが５人揃っていません\n揃えてから決定を押してください"_sj, "", BoxIcon::kNone);
    return -1;
  }
  state.lineup = draft.members;
  SetField(state.own_party_name, CutToBytes(party_name, kPartyNameLimit));
  const std::string name = PartyFileNameOf(file_name);
  SetField(state.party_file_name, name);
  if (name.empty()) {
    box.Show("ファイル名が不適切です\nファイル名を確認してください"_sj, "", BoxIcon::kNone);
    return -1;
  }
  // A party file written afresh carries no attachment: a player who attached one must hear that
  // it is gone, and that its container no longer belongs to anything.
  const std::optional<std::string> dropped = AttachmentOfPartyFile(state, name);
  // Each failure is told as it happens, in the order of the writes; the last message then
  // says plainly what was kept.
  int party = WritePartyFile(state);
  if (party != 0) box.Show(kPartyFileFailedMessage, "", BoxIcon::kStop);
  int roster = SaveRoster(state, box);
  if (party == 0 && roster == 0) {
    // The new party file's pledge, and a challenge to each opponent's pledge held, go beside it.
    const FairWriting fair = WriteFairFiles(state);
    std::string done = "パーティー登録を完了しました"_sj;
    if (dropped) done += DroppedAttachmentLine(state, *dropped);
    if (!fair.challenge_files.empty()) {
      done += "\n公正な対戦の挑戦状も作りました："_sj;
      for (std::size_t i = 0; i < fair.challenge_files.size(); ++i)
        done += "\n　"_sj + fair.challenge_files[i] + "（"_sj + fair.challenged[i] + "へ）"_sj;
    }
    box.Show(done, "", BoxIcon::kNone);
    if (!fair.ok)
      box.Show("公正な対戦の誓約と挑戦状は作れませんでした\n"_sj + fair.refusal, "",
               BoxIcon::kExclamation);
    return 0;
  }
  if (party == 0)
    box.Show("パーティファイル "_sj + name +
                 " は保存しました\n人物ファイルには保存できなかったので、"
                 "次に起動したときはこの編成が元に戻ります"_sj,
             "", BoxIcon::kStop);
  else if (roster == 0)
    box.Show("パーティファイルは保存できませんでした\n編成は人物ファイルに保存しました"_sj, "",
             BoxIcon::kStop);
  else
    box.Show("パーティファイルも人物ファイルも保存できませんでした\n何も保存されていません"_sj, "",
             BoxIcon::kStop);
  return -1;
}

}  // namespace torvo
