// FDATA.DAT, the roster file: 2934 bytes of fixed-width fields, little-endian 2-byte integers.
//
//   offset  size      content
//   0       10 x 28   per roster slot: at df hp in dx mp (6 x 2), first 16 bytes of the name
//   280     2         version word, always 2
//   282     10 x 258  per roster slot: use_detail (2); profile, start, win, lose lines (4 x 34);
//                     five pairs of magic name (10) and attack name (14)
//   2862    18        own_party_name
//   2880    5 x 2     lineup
//   2890    6 x 2     coach_index, arena_speed, arena_detail, training_speed, training_detail,
//                     bgm_index (-1 stored as 0xFFFF)
//   2902    32        party_file_name
// Integers are the low 16 bits, read back sign-extended. Class codes are not stored.
#pragma once

#include <string>

#include "files/file_names.h"
#include "state/box.h"
#include "state/game_state.h"

namespace torvo {

inline constexpr std::size_t kRosterFileSize = 2934;

// -1: no roster file (nothing changed); 0: only the first section was taken (the version word is
// missing or not 2); 1: the whole file was read. Shows no message.
int LoadRoster(GameState& state);
// Replaces FDATA.DAT whole. 0 on success; -1 after the message "人物ファイルが書けません".
int SaveRoster(GameState& state, Box& box);

// The file's bytes for the current state, and the reading of such bytes (as LoadRoster does).
std::string RosterBytes(const GameState& state);
int ParseRoster(GameState& state, std::string_view bytes);

}  // namespace torvo
