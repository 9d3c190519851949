// A player that records what the music control asks of it and owes notifications as the real
// one does: one per play, when the test ends the piece or when Stop or Close cuts it short.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "music/music_player.h"

namespace torvo_test {

class FakePlayer : public torvo::MusicPlayer {
 public:
  void SetNotify(Notify notify) override { notify_ = std::move(notify); }
  torvo::OpenResult Open(const std::string& path) override {
    std::string name = path.substr(path.find_last_of('/') + 1);
    calls.push_back("open " + name);
    if (fail_all != torvo::OpenResult::kOpened) return fail_all;
    if (unplayable.count(name)) return torvo::OpenResult::kUnplayable;
    open_ = true;
    file = name;
    return torvo::OpenResult::kOpened;
  }
  bool IsOpen() const override { return open_; }
  void Close() override {
    calls.push_back("close");
    CutShort();
    open_ = false;
  }
  void Stop() override {
    calls.push_back("stop");
    CutShort();
  }
  void Rewind() override { calls.push_back("rewind"); }
  void Play() override {
    calls.push_back("play");
    if (open_ && !playing) {
      playing = true;
      played.push_back(file);
    }
  }

  // The open piece has played to its end.
  void EndPiece() {
    if (!playing) return;
    playing = false;
    ++owed;
  }
  // Hands the notifications owed so far to the music control, as the event loop would.
  void Deliver() {
    int n = owed;
    owed = 0;
    for (int i = 0; i < n; ++i) notify_();
  }

  std::vector<std::string> calls;
  std::vector<std::string> played;  // the file of every play that started
  std::set<std::string> unplayable;
  torvo::OpenResult fail_all = torvo::OpenResult::kOpened;
  std::string file;
  bool playing = false;
  int owed = 0;

 private:
  void CutShort() {
    if (playing) {
      playing = false;
      ++owed;
    }
  }
  Notify notify_;
  bool open_ = false;
};

}  // namespace torvo_test
