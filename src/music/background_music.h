// Background music: the music list, the looping player control and the opponents' theme tunes.
//
// Pieces 0..7 are the selectable titles "TORVO_M1.MID".."TORVO_M8.MID", 8 the arena's
// "TORVO_F1.MID", 9 the training ground's "TORVO_F2.MID", 10 the theme tune of the opponent party
// loaded last. A music file is a game file whose first two bytes are "MT"; nothing else of it is
// looked at here (the player checks the rest when it opens the file).
#pragma once

#include <array>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "files/game_folders.h"
#include "music/music_player.h"
#include "music/play_music.h"
#include "state/box.h"
#include "state/game_state.h"

namespace torvo {

inline constexpr int kTitlePieces = 8;
inline constexpr std::size_t kMaxTitleBytes = 255;
inline constexpr std::size_t kMaxThemeNameBytes = 12;
inline constexpr const char* kTitleFileName = "BGM_TITL.CFG";

// True when the game file (in the game folder, else the shipped one) exists and begins with "MT".
bool IsMusicFile(const GameFolders& folders, std::string_view name);

// The highest piece i of the titles' unbroken run of music files (music_files 0..7) from piece 0
// on; -1 when piece 0 is not a music file. A missing piece ends the run even if later files exist.
int CountMusicFiles(const GameFolders& folders,
                    const std::array<std::string, kMusicPieces>& music_files);

// The titles of pieces 0..last_music_index: line i+1 of BGM_TITL.CFG (CP932, LF or CR LF, read
// like a text-mode file), else "１番目のＢＧＭ　" and so on. A line longer than 255 bytes gives
// its first 255 bytes (never half a double-byte character) and its rest is read as the next line.
std::vector<std::string> ReadMusicTitles(const GameFolders& folders, int last_music_index);
std::string DefaultTitle(int piece);

// The title start-up plays: bgm_index, or 0 when it is beyond the last title or a negative value
// other than -1; -1 when there is no title at all or the player chose no music (-1 is kept, so
// "ＢＧＭは不要" lasts across restarts).
int StartTitle(int bgm_index, int last_music_index);

// A game folder remembers the last reason for silence it was told in a box, in this hidden file
// (the reason's CP932 text), so that every later start with the same reason tells it only on the
// music screen.
inline constexpr const char* kSilenceToldFileName = ".torvo-silence-told";
// True when reason (non-empty) differs from the one the game folder game_dir was told last; then
// it is remembered as told. A folder that cannot be written is told every time.
bool TellSilenceInThisFolder(const std::string& game_dir, std::string_view reason);

// Looks for the theme tune of an opponent party file: its name up to the first "." plus ".MID",
// at most 12 bytes. Sets party_theme_name, party_theme_found and, when found, piece 10.
void DetectPartyTheme(GameState& state, std::string_view party_file_name);

// The music control of the whole game, driving one player. All calls come from the
// user-interface thread, the player's end-of-play notification included.
class BackgroundMusic : public MusicSwitch {
 public:
  BackgroundMusic(GameState& state, MusicPlayer& player, Box& box);
  ~BackgroundMusic() override;
  BackgroundMusic(const BackgroundMusic&) = delete;
  BackgroundMusic& operator=(const BackgroundMusic&) = delete;

  // Building the music screen at start-up: finds the titles, brings bgm_index back into the list
  // (StartTitle) and starts that title looping; with bgm_index -1 the titles are listed, none is
  // selected and nothing plays. When the player cannot open the title, the list is emptied,
  // silence_reason() says why and the game stays silent until the next start (PlayMusic does
  // nothing); bgm_index keeps the title, so that the choice outlives a machine without sound.
  void StartUp();

  // Switches the looping music to piece n (0..10; anything else is ignored). While a piece plays
  // the new one is only opened: the stopped play's notification starts it from its beginning.
  void PlayMusic(int n) override;

  // "これに決定！" and a double-click in the list: the title at list index (-1 for none) becomes
  // bgm_index, plays, and the roster file is saved.
  void Choose(int index);
  // "ＢＧＭは不要": music off until a title is chosen again; bgm_index -1 is saved.
  void NoMusic();
  // The player's end-of-play notification: while music is on, the piece starts again from its
  // beginning, so every piece loops and a switch completes.
  void MediaPlayer1Notify();

  const std::vector<std::string>& titles() const { return titles_; }
  int selected() const { return selected_; }
  bool can_choose() const { return can_choose_; }
  int last_music_index() const { return last_music_index_; }
  bool music_playing() const { return music_playing_ == 1; }
  // CP932 text saying why start-up left the music off although music files exist; empty otherwise.
  const std::string& silence_reason() const { return silence_reason_; }

 private:
  std::string PiecePath(int n) const;
  // Tells the player once per file why a piece cannot be played.
  void ReportFailure(int n, OpenResult result);

  GameState& state_;
  MusicPlayer& player_;
  Box& box_;
  std::int32_t last_music_index_ = -1;
  std::int32_t music_playing_ = 0;
  std::vector<std::string> titles_;
  int selected_ = -1;
  bool can_choose_ = false;
  std::string silence_reason_;
  bool silenced_ = false;  // start-up could not open the player: no piece is tried again
  std::set<std::string> reported_;
};

}  // namespace torvo
