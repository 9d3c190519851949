// The real player: FluidSynth with a General MIDI sound set, sequenced by the game itself.
//
// FluidSynth's own file player cannot keep the player contract (no end-of-play callback, its
// done status comes about two seconds after the last note, a missing file "plays"), so the
// player reads the MIDI file itself (ParseMidi) and feeds its messages to the synthesizer at
// sample-exact times while rendering. The end of a piece is the end of its longest track; the
// synthesizer keeps rendering the notes' release after it, so a loop restarts without a cut.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "music/music_player.h"

namespace torvo {

inline constexpr int kSampleRate = 44100;

// The first General MIDI sound set found at the standard places, nullopt when none is installed.
std::optional<std::string> FindSoundFont();

enum class AudioOutput {
  kSoundDevice,  // PulseAudio, ALSA or OSS, whichever opens first
  kOffline,      // no sound: a thread of the player's own renders and drops the samples
};

class FluidPlayer : public MusicPlayer {
 public:
  // Offline, the thread renders as fast as the machine allows, or at the pace of a sound card
  // when real_time is set. Nothing is loaded before the first Open.
  explicit FluidPlayer(PostToUi post, AudioOutput output = AudioOutput::kSoundDevice,
                       bool real_time = false);
  ~FluidPlayer() override;

  void SetNotify(Notify notify) override;
  OpenResult Open(const std::string& path) override;
  bool IsOpen() const override;
  void Close() override;
  void Stop() override;
  void Rewind() override;
  // Does nothing when no piece is open or the piece is already playing.
  void Play() override;

  // Frames rendered so far by the offline thread.
  std::uint64_t RenderedFrames() const;

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

struct RenderResult {
  OpenResult result = OpenResult::kUnplayable;
  double piece_seconds = 0;  // one pass of the piece
  std::uint64_t frames = 0;  // frames handed to the sink
};

// Renders a MIDI file offline through the same synthesizer and sound set: the piece loops times
// over, each pass starting when the previous one ends, then tail_seconds of the last release.
// The sink receives blocks of left and right samples.
RenderResult RenderMidiFile(const std::string& midi_path, int loops, double tail_seconds,
                            const std::function<void(const float*, const float*, int)>& sink);

}  // namespace torvo
