// The party screen's working line-up and its decision.
//
// The draft holds up to five roster indices in bout order; adding never puts one index in twice.
// Only the decision ("決定") changes the game state: line-up, party name, party file name, then
// the party file and the roster file. Texts are CP932.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "state/box.h"
#include "state/game_state.h"

namespace torvo {

struct PartyDraft {
  std::array<int, kPartySize> members{};
  int count = 0;
  bool operator==(const PartyDraft&) const = default;
};

// The line-up of the game state, all five.
PartyDraft DraftOf(const GameState& state);

// Appends roster index r unless the draft is full; "その人は登録済みです" when r is already in it.
// True when the draft changed.
bool AddMember(PartyDraft& draft, int r, Box& box);
// Takes out the member at place p; those behind move up. True when the draft changed.
bool RemoveMember(PartyDraft& draft, int p);
// Moves the member at place p to the last place; those behind move up.
bool MoveToEnd(PartyDraft& draft, int p);

inline constexpr std::size_t kPartyNameLimit = 16;
inline constexpr std::size_t kFileStemLimit = 8;

// The stem the file name edit shows: the text before the first ".", or all of it.
std::string FileStemOf(std::string_view party_file_name);
// The party file name "決定" makes of the edit's text: its first 8 bytes up to the first ".",
// then ".PFD"; empty when that stem is empty.
std::string PartyFileNameOf(std::string_view file_name);

// "決定" with its checks in order: five members ("メンバーが５人揃っていません..."), then the
// line-up, party name (16 bytes) and file name (8 bytes, cut at the first ".") go into the state;
// an empty file name ("ファイル名が不適切です...") writes nothing; otherwise ".PFD" is added, the
// party file and the roster file are written and "パーティー登録を完了しました" is shown; then the
// party file's pledge and a challenge to every opponent's pledge held are written beside it
// (WriteFairFiles), the message naming the challenges, and a second message saying why when they
// cannot be written. A party
// file that cannot be written gives the stop message "パーティファイルが書けません" instead.
// 0 when both files were written.
int DecideParty(GameState& state, const PartyDraft& draft, std::string_view party_name,
                std::string_view file_name, Box& box);

extern const char* const kPartyFileFailedMessage;

}  // namespace torvo
