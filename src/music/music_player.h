// The media player behind the background music, as the music control sees it.
//
// Contract, which every player (the FluidSynth one, the tests' recording fake) keeps:
// - Open, Close, Stop and Rewind complete before they return and produce no notification.
// - Play starts the open piece at its current position and returns at once. Every Play produces
//   exactly one end-of-play notification later, on the user-interface thread: when the piece has
//   been played to its end, or when Stop or Close cuts the play short.
// - Open fails for a missing or unplayable file, and when there is no way to make sound at all.
#pragma once

#include <functional>
#include <string>

namespace torvo {

enum class OpenResult {
  kOpened,
  kUnplayable,   // missing, unreadable or not a standard MIDI file that can be played
  kNoDevice,     // no sound output could be opened
  kNoSoundFont,  // no General MIDI sound set is installed
};

// Runs a task on the user-interface thread later; a player's own threads call it to deliver the
// end-of-play notification.
using PostToUi = std::function<void(std::function<void()>)>;

class MusicPlayer {
 public:
  using Notify = std::function<void()>;

  virtual ~MusicPlayer() = default;
  // The handler of the end-of-play notification; called on the user-interface thread only.
  virtual void SetNotify(Notify notify) = 0;
  // Opens a file by its full path, closing any open one first.
  virtual OpenResult Open(const std::string& path) = 0;
  virtual bool IsOpen() const = 0;
  virtual void Close() = 0;
  virtual void Stop() = 0;
  virtual void Rewind() = 0;
  virtual void Play() = 0;
};

}  // namespace torvo
