// How the other screens switch the background music.
//
// PlayMusic(n) switches the looping music to piece n: 0..7 the selectable titles, 8 the arena,
// 9 the training ground, 10 the theme tune of the opponent loaded last. It always returns
// normally; a piece that cannot be opened is reported to the player and the music stays off.
// Numbers outside 0..10 are ignored.
//
// The callers switch only while a title is chosen, that is while bgm_index >= 0:
//   arena shown: 8; arena closed: bgm_index;
//   match starts / ends against a party with a theme tune (party_theme_found == 1): 10 / 8;
//   training ground shown: 9; training ground closed: bgm_index.
// The screens call the helpers at the end of this file, which keep that rule.
// The game passes its BackgroundMusic (src/music/background_music.h) as a MusicSwitch&; tests
// pass a recorder.
#pragma once

#include <cstdint>

namespace torvo {

inline constexpr int kArenaPiece = 8;
inline constexpr int kTrainingPiece = 9;
inline constexpr int kThemePiece = 10;

class MusicSwitch {
 public:
  virtual ~MusicSwitch() = default;
  virtual void PlayMusic(int n) = 0;
};

// The switches of the screens, each given the game state's bgm_index (and party_theme_found) and
// doing nothing while no title is chosen (bgm_index -1).
// A screen with its own music shown (arena: kArenaPiece, training ground: kTrainingPiece).
inline void MusicForScreenShown(std::int32_t bgm_index, MusicSwitch& music, int piece) {
  if (bgm_index >= 0) music.PlayMusic(piece);
}
// That screen closed: back to the chosen title.
inline void MusicForScreenClosed(std::int32_t bgm_index, MusicSwitch& music) {
  if (bgm_index >= 0) music.PlayMusic(bgm_index);
}
// A match starts: the opponent's theme tune, if it brought one (party_theme_found 1).
inline void MusicForMatchStart(std::int32_t bgm_index, std::int32_t party_theme_found,
                               MusicSwitch& music) {
  if (bgm_index >= 0 && party_theme_found == 1) music.PlayMusic(kThemePiece);
}
// A match ends: back to the arena music after a theme tune.
inline void MusicForMatchEnd(std::int32_t bgm_index, std::int32_t party_theme_found,
                             MusicSwitch& music) {
  if (bgm_index >= 0 && party_theme_found == 1) music.PlayMusic(kArenaPiece);
}

}  // namespace torvo
