/*
 * Finds the music files that can be played, picks the title to start with and keeps the chosen
 * piece going. StartUp comes first: it counts the files, reads their titles and opens the player,
 * and if that fails it sets silenced_, after which PlayMusic does nothing. Choose and NoMusic
 * change bgm_index and save the roster. music_playing_ is the switch between them and the player's
 * notifications, which restart the piece only while it is 1.
 */
#include "music/background_music.h"

#include <cstdio>

#include "files/game_folders.h"
#include "files/game_path.h"
#include "files/roster_file.h"
#include "files/whole_write.h"
#include "state/sjis_literal.h"

namespace torvo {

namespace {

constexpr const char* kDefaultTitles[kTitlePieces] = {
    "１番目のＢＧＭ　"_sj, "２番目のＢＧＭ　"_sj, "３番目のＢＧＭ　"_sj, "４番目のＢＧＭ　"_sj,
    "５番目のＢＧＭ　"_sj, "６番目のＢＧＭ　"_sj, "７番目のＢＧＭ　"_sj, "８番目のＢＧＭ　"_sj};

constexpr const char* kPlaybackCaption = "ＢＧＭの演奏"_sj;

// One line as a 256-byte line buffer reads it: up to and including LF, at most 255 bytes, never
// ending on half a double-byte character. False at the end of the text.
bool ReadLine(std::string_view text, std::size_t& pos, std::string& line) {
  if (pos >= text.size()) return false;
  std::size_t start = pos;
  std::size_t end = pos;
  while (end < text.size() && end - start < kMaxTitleBytes) {
    unsigned char c = static_cast<unsigned char>(text[end]);
    if (c == '\n') {
      ++end;
      break;
    }
    // A lead byte just before the line end stands alone: the line end is never a trail byte.
    std::size_t width = IsLeadByte(c) && end + 1 < text.size() && text[end + 1] != '\n' ? 2 : 1;
    // A character that does not fit whole is left for the next call: with 254 bytes taken, a
    // double-byte one would make 256, so the line ends at 254. The rest of an overlong line thus
    // becomes the next title.
    if (end - start + width > kMaxTitleBytes) break;
    end += width;
  }
  line.assign(text.substr(start, end - start));
  pos = end;
  // pos is already past the line end, so cutting CR and LF here loses nothing. An empty line still
  // counts as read and gives an empty title, not the default one.
  std::size_t cut = line.find_first_of("\r\n");
  if (cut != std::string::npos) line.resize(cut);
  return true;
}

std::string FileNameText(const std::string& name) { return "曲ファイル「"_sj + name + "」"_sj; }

}  // namespace

bool IsMusicFile(const GameFolders& folders, std::string_view name) {
  FilePtr f = OpenInProgramDir(folders, name, "rb");
  if (!f) return false;
  char head[2];
  return std::fread(head, 1, 2, f.get()) == 2 && head[0] == 'M' && head[1] == 'T';
}

// Returns the index of the last piece in an unbroken row from the first, not a count: pieces 0, 1
// and 3 give 1 because 2 is missing, and no first piece gives -1.
int CountMusicFiles(const GameFolders& folders,
                    const std::array<std::string, kMusicPieces>& music_files) {
  int last = -1;
  for (int i = 0; i < kTitlePieces; ++i) {
    if (!IsMusicFile(folders, music_files[i])) break;
    last = i;
  }
  return last;
}

std::string DefaultTitle(int piece) { return kDefaultTitles[piece]; }

std::vector<std::string> ReadMusicTitles(const GameFolders& folders, int last_music_index) {
  std::string text = ReadGameTextFile(folders, kTitleFileName).value_or(std::string());
  std::vector<std::string> titles;
  std::size_t pos = 0;
  for (int i = 0; i <= last_music_index && i < kTitlePieces; ++i) {
    std::string line;
    // A missing title file reads as empty text, so it and a file with too few lines both fall back
    // to the default titles.
    titles.push_back(ReadLine(text, pos, line) ? line : DefaultTitle(i));
  }
  return titles;
}

void DetectPartyTheme(GameState& state, std::string_view party_file_name) {
  // The name is cut at its first dot: "HERO.PFD" looks for "HERO.MID". A name still too long with
  // its suffix counts as not found and leaves party_theme_name as it was.
  std::string_view stem = party_file_name.substr(0, party_file_name.find('.'));
  std::string name = CutToBytes(stem, kFileNameSize - 1) + ".MID";
  if (name.size() > kMaxThemeNameBytes) {
    state.party_theme_found = 0;
    return;
  }
  SetField(state.party_theme_name, name);
  if (IsMusicFile(FoldersOf(state), name)) {
    state.party_theme_found = 1;
    // Changed only when the file is found; after a miss it keeps the earlier name, so
    // party_theme_found has to be asked first.
    state.music_files[kThemePiece] = name;
  } else {
    state.party_theme_found = 0;
  }
}

BackgroundMusic::BackgroundMusic(GameState& state, MusicPlayer& player, Box& box)
    : state_(state), player_(player), box_(box) {
  player_.SetNotify([this] { MediaPlayer1Notify(); });
}

// The callback holds this, and the player is only borrowed and may live on, so it must be taken
// back here.
BackgroundMusic::~BackgroundMusic() { player_.SetNotify(nullptr); }

std::string BackgroundMusic::PiecePath(int n) const {
  const std::string& name = state_.music_files[n];
  std::optional<std::string> path = GameReadPath(FoldersOf(state_), name);
  return path ? *path : state_.program_dir + name;
}

bool TellSilenceInThisFolder(const std::string& game_dir, std::string_view reason) {
  if (reason.empty()) return false;
  const std::optional<std::string> told =
      ReadGameFile(GameFolders{game_dir, ""}, kSilenceToldFileName, kMaxTitleBytes * 2);
  // The same reason is told once per folder; a new reason, or a note that cannot be read, is
  // written down and told.
  if (told && *told == reason) return false;
  WriteGameFile(game_dir, kSilenceToldFileName, reason);
  return true;
}

// -1 is the choice of no music and is kept; other values out of range fall back to the first
// title. With a last index of 4, 3 stays 3, while 7 and -3 become 0.
int StartTitle(int bgm_index, int last_music_index) {
  if (last_music_index < 0 || bgm_index == -1) return -1;
  return bgm_index < 0 || bgm_index > last_music_index ? 0 : bgm_index;
}

void BackgroundMusic::StartUp() {
  music_playing_ = 0;
  silenced_ = false;
  titles_.clear();
  selected_ = -1;
  can_choose_ = false;
  silence_reason_.clear();
  last_music_index_ = CountMusicFiles(FoldersOf(state_), state_.music_files);
  state_.bgm_index = StartTitle(state_.bgm_index, last_music_index_);
  if (last_music_index_ < 0) return;
  titles_ = ReadMusicTitles(FoldersOf(state_), last_music_index_);
  selected_ = state_.bgm_index;
  if (state_.bgm_index < 0) {
    // The player chose no music: the titles stay on offer, nothing is opened.
    can_choose_ = true;
    return;
  }

  player_.Close();
  OpenResult result = player_.Open(PiecePath(state_.bgm_index));
  if (result != OpenResult::kOpened) {
    switch (result) {
      case OpenResult::kNoDevice:
        silence_reason_ = "音を出せる装置が見つからないので、ＢＧＭなしで遊びます。"_sj;
        break;
      case OpenResult::kNoSoundFont:
        silence_reason_ =
            "ＭＩＤＩの音色データ（サウンドフォント）が見つからないので、ＢＧＭなしで遊びます。\n"_sj
            "fluid-soundfont-gm を入れると音楽が鳴ります。"_sj;
        break;
      default:
        silence_reason_ = FileNameText(state_.music_files[state_.bgm_index]) +
                          "を演奏できないので、ＢＧＭなしで遊びます。"_sj;
        break;
    }
    // bgm_index keeps the title: set to -1 it would be saved with the next change of the roster
    // and read as the player's choice of no music on a machine that can play.
    titles_.clear();
    selected_ = -1;
    // Keeps PlayMusic quiet from now on, so the one reason in silence_reason_ is not followed by a
    // box for each piece.
    silenced_ = true;
    return;
  }
  player_.Rewind();
  player_.Play();
  can_choose_ = true;
  music_playing_ = 1;
}

void BackgroundMusic::PlayMusic(int n) {
  // A damaged roster file can bring back any bgm_index; only the eleven pieces exist.
  if (n < 0 || n >= kMusicPieces || silenced_) return;
  std::string path = PiecePath(n);
  if (music_playing_ == 1) {
    music_playing_ = 0;
    player_.Stop();
    player_.Close();
    OpenResult result = player_.Open(path);
    if (result != OpenResult::kOpened) return ReportFailure(n, result);
  } else {
    if (player_.IsOpen()) player_.Close();
    OpenResult result = player_.Open(path);
    if (result != OpenResult::kOpened) return ReportFailure(n, result);
    player_.Rewind();
    player_.Play();
  }
  music_playing_ = 1;
}

void BackgroundMusic::ReportFailure(int n, OpenResult result) {
  const std::string& name = state_.music_files[n];
  // Each file name is reported once, however often it fails. The key is the name and not n, so
  // another party's theme in the same place still gets its own message.
  if (!reported_.insert(name).second) return;
  std::string text;
  switch (result) {
    case OpenResult::kNoDevice:
      text = "音を出せる装置が見つからないので、"_sj + FileNameText(name) + "を演奏できません。"_sj;
      break;
    case OpenResult::kNoSoundFont:
      text = "ＭＩＤＩの音色データ（サウンドフォント）が見つからないので、"_sj +
             FileNameText(name) + "を演奏できません。"_sj;
      break;
    default:
      text = FileNameText(name) + "を演奏できません。\nファイルがないか、壊れています。"_sj;
      break;
  }
  box_.Show(text, kPlaybackCaption, BoxIcon::kStop);
}

void BackgroundMusic::Choose(int index) {
  state_.bgm_index = index;
  PlayMusic(state_.bgm_index);
  SaveRoster(state_, box_);
}

void BackgroundMusic::NoMusic() {
  // Cleared before the player stops, so a notification that arrives meanwhile does not start the
  // piece again.
  music_playing_ = 0;
  if (player_.IsOpen()) {
    player_.Stop();
    player_.Close();
  }
  state_.bgm_index = -1;
  SaveRoster(state_, box_);
}

void BackgroundMusic::MediaPlayer1Notify() {
  if (music_playing_ != 1) return;
  player_.Rewind();
  player_.Play();
}

}  // namespace torvo
