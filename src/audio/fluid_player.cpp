#include "audio/fluid_player.h"

#include <fluidsynth.h>
#include <sys/stat.h>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "files/game_path.h"
#include "music/midi_file.h"

namespace torvo {

namespace {

constexpr const char* kSoundFontPaths[] = {
    "/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    "/usr/share/sounds/sf3/default-GM.sf3", "/usr/share/sounds/sf3/MuseScore_General.sf3",
    "/usr/share/soundfonts/default.sf2",    "/usr/share/soundfonts/FluidR3_GM.sf2",
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
};

// Tried in this order; each fails within milliseconds when there is no sound card. JACK is left
// out because it may try to start a server.
constexpr const char* kDrivers[] = {"pulseaudio", "alsa", "oss"};

constexpr int kBlockFrames = 512;

// The player tells the user itself why there is no music; FluidSynth's own messages on stderr
// would only repeat it.
void QuietFluidSynth() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (int level : {FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG}) {
      fluid_set_log_function(level, nullptr, nullptr);
    }
  });
}

// A tune is read whole, through the game's one bounded reader; a larger file is no tune.
std::optional<std::string> ReadWholeFile(const std::string& path) {
  std::optional<FileBytes> read = ReadRegularFile(path, kMaxMidiFileBytes + 1);
  if (!read || read->bytes.size() > kMaxMidiFileBytes) return std::nullopt;
  return std::move(read->bytes);
}

struct TimedEvent {
  std::uint64_t frame;
  MidiEvent event;
};

// A synthesizer with the sound set loaded, sequencing one piece. Not thread-safe by itself.
class Sequencer {
 public:
  Sequencer() = default;
  // It owns raw FluidSynth handles: one owner only.
  Sequencer(const Sequencer&) = delete;
  Sequencer& operator=(const Sequencer&) = delete;
  ~Sequencer() {
    if (synth_) delete_fluid_synth(synth_);
    if (settings_) delete_fluid_settings(settings_);
  }

  // Settings and synthesizer; the sound set is loaded separately (LoadSoundFont) because it takes
  // the longest and is not needed when no sound device opens.
  OpenResult Create() {
    QuietFluidSynth();
    std::optional<std::string> font = FindSoundFont();
    if (!font) return OpenResult::kNoSoundFont;
    font_ = *font;
    settings_ = new_fluid_settings();
    if (!settings_) return OpenResult::kNoDevice;
    fluid_settings_setnum(settings_, "synth.sample-rate", kSampleRate);
    // Only the instruments a piece uses are read from the sound set, which makes the first open
    // take a tenth of the time.
    fluid_settings_setint(settings_, "synth.dynamic-sample-loading", 1);
    fluid_settings_setnum(settings_, "synth.gain", 0.5);
    synth_ = new_fluid_synth(settings_);
    return synth_ ? OpenResult::kOpened : OpenResult::kNoDevice;
  }
  OpenResult LoadSoundFont() {
    return fluid_synth_sfload(synth_, font_.c_str(), 1) == FLUID_FAILED ? OpenResult::kNoSoundFont
                                                                        : OpenResult::kOpened;
  }
  fluid_settings_t* settings() { return settings_; }

  void Load(const MidiSong& song) {
    events_.clear();
    events_.reserve(song.events.size());
    for (const MidiEvent& e : song.events) {
      events_.push_back({static_cast<std::uint64_t>(std::llround(e.seconds * kSampleRate)), e});
    }
    end_frame_ = std::max<std::uint64_t>(1, std::llround(song.length * kSampleRate));
    for (int channel = 0; channel < 16; ++channel) {
      fluid_synth_cc(synth_, channel, 121, 0);  // reset all controllers
      fluid_synth_pitch_bend(synth_, channel, 8192);
    }
    // Program changes load their instruments here, on the caller's thread, rather than in the
    // middle of rendering. Play sends them again at their times.
    for (const TimedEvent& t : events_) {
      if ((t.event.status & 0xF0) == 0xC0) Dispatch(t.event);
    }
    loaded_ = true;
    playing_ = false;
    Rewind();
  }
  void Unload() {
    Stop();
    loaded_ = false;
    events_.clear();
  }
  bool loaded() const { return loaded_; }
  bool playing() const { return playing_; }
  void Rewind() {
    position_ = 0;
    next_ = 0;
  }
  bool Start() {
    if (!loaded_ || playing_) return false;
    playing_ = true;
    return true;
  }
  // True when a play was cut short. The sounding notes are released, not cut off.
  bool Stop() {
    if (!playing_) return false;
    playing_ = false;
    for (int channel = 0; channel < 16; ++channel) {
      fluid_synth_cc(synth_, channel, 64, 0);
      fluid_synth_all_notes_off(synth_, channel);
    }
    return true;
  }

  // Renders frames, sending each message at its frame. True when the piece reached its end
  // within these frames; the synthesizer goes on rendering the release after it.
  bool Render(float* left, float* right, int frames) {
    bool ended = false;
    int done = 0;
    for (;;) {
      if (playing_) {
        while (next_ < events_.size() && events_[next_].frame <= position_) {
          Dispatch(events_[next_++].event);
        }
        if (position_ >= end_frame_) {
          playing_ = false;
          ended = true;
        }
      }
      if (done >= frames) break;
      int chunk = frames - done;
      if (playing_) {
        std::uint64_t until = end_frame_;
        if (next_ < events_.size()) until = std::min(until, events_[next_].frame);
        chunk = static_cast<int>(std::min<std::uint64_t>(chunk, until - position_));
      }
      fluid_synth_write_float(synth_, chunk, left, done, 1, right, done, 1);
      if (playing_) position_ += chunk;
      done += chunk;
    }
    return ended;
  }

  std::uint64_t FramesLeft() const { return playing_ ? end_frame_ - position_ : 0; }
  double PieceSeconds() const { return static_cast<double>(end_frame_) / kSampleRate; }

 private:
  void Dispatch(const MidiEvent& e) {
    int channel = e.status & 0x0F;
    switch (e.status & 0xF0) {
      case 0x80:
        fluid_synth_noteoff(synth_, channel, e.data1);
        break;
      case 0x90:
        if (e.data2 == 0) {
          fluid_synth_noteoff(synth_, channel, e.data1);
        } else {
          fluid_synth_noteon(synth_, channel, e.data1, e.data2);
        }
        break;
      case 0xA0:
        fluid_synth_key_pressure(synth_, channel, e.data1, e.data2);
        break;
      case 0xB0:
        fluid_synth_cc(synth_, channel, e.data1, e.data2);
        break;
      case 0xC0:
        fluid_synth_program_change(synth_, channel, e.data1);
        break;
      case 0xD0:
        fluid_synth_channel_pressure(synth_, channel, e.data1);
        break;
      case 0xE0:
        fluid_synth_pitch_bend(synth_, channel, e.data1 | e.data2 << 7);
        break;
    }
  }

  std::string font_;
  fluid_settings_t* settings_ = nullptr;
  fluid_synth_t* synth_ = nullptr;
  std::vector<TimedEvent> events_;
  std::uint64_t end_frame_ = 1;
  std::uint64_t position_ = 0;
  std::size_t next_ = 0;
  bool loaded_ = false;
  bool playing_ = false;
};

std::optional<MidiSong> ReadSong(const std::string& path) {
  std::optional<std::string> bytes = ReadWholeFile(path);
  if (!bytes) return std::nullopt;
  return ParseMidi(*bytes);
}

}  // namespace

std::optional<std::string> FindSoundFont() {
  for (const char* path : kSoundFontPaths) {
    struct stat st;
    if (::stat(path, &st) == 0 && S_ISREG(st.st_mode)) return std::string(path);
  }
  return std::nullopt;
}

struct FluidPlayer::Impl : std::enable_shared_from_this<FluidPlayer::Impl> {
  PostToUi post;
  AudioOutput output;
  bool real_time;
  Notify notify;

  // Guards the sequencer: the rendering thread holds it for every block it renders.
  std::mutex mu;
  std::unique_ptr<Sequencer> sequencer;
  fluid_audio_driver_t* driver = nullptr;

  std::thread offline;
  std::condition_variable wake;
  bool quit = false;
  std::atomic<std::uint64_t> rendered{0};

  ~Impl() {
    if (driver) delete_fluid_audio_driver(driver);
    if (offline.joinable()) {
      {
        std::lock_guard lock(mu);
        quit = true;
      }
      wake.notify_all();
      offline.join();
    }
  }

  // Called with mu held: one notification for the play that just ended, run later on the
  // user-interface thread, and only if the player still exists then.
  void PostEndOfPlay() {
    std::weak_ptr<Impl> self = weak_from_this();
    post([self] {
      if (std::shared_ptr<Impl> impl = self.lock(); impl && impl->notify) impl->notify();
    });
  }

  void RenderLocked(float* left, float* right, int frames) {
    if (sequencer->Render(left, right, frames)) PostEndOfPlay();
  }

  static int DriverCallback(void* data, int len, int, float*[], int nout, float* out[]) {
    auto* impl = static_cast<Impl*>(data);
    if (nout < 2) return FLUID_FAILED;
    std::lock_guard lock(impl->mu);
    impl->RenderLocked(out[0], out[1], len);
    return FLUID_OK;
  }

  void OfflineLoop() {
    std::vector<float> left(kBlockFrames), right(kBlockFrames);
    auto start = std::chrono::steady_clock::now();
    std::unique_lock lock(mu);
    while (!quit) {
      if (!real_time && !sequencer->playing()) {
        wake.wait(lock, [this] { return quit || sequencer->playing(); });
        continue;
      }
      RenderLocked(left.data(), right.data(), kBlockFrames);
      std::uint64_t frames = rendered += kBlockFrames;
      if (real_time) {
        lock.unlock();
        std::this_thread::sleep_until(start +
                                      std::chrono::microseconds(frames * 1'000'000 / kSampleRate));
        lock.lock();
      } else {
        // Let the user-interface thread in between blocks.
        lock.unlock();
        std::this_thread::yield();
        lock.lock();
      }
    }
  }

  // The synthesizer and the sound output, made at the first open; a failure is tried again at
  // the next open.
  OpenResult EnsureOutput() {
    if (sequencer) return OpenResult::kOpened;
    auto made = std::make_unique<Sequencer>();
    if (OpenResult r = made->Create(); r != OpenResult::kOpened) return r;
    if (output == AudioOutput::kSoundDevice) {
      // The driver starts calling back at once: the sequencer must be in place, behind the lock.
      std::lock_guard lock(mu);
      sequencer = std::move(made);
      for (const char* name : kDrivers) {
        fluid_settings_setstr(sequencer->settings(), "audio.driver", name);
        driver = new_fluid_audio_driver2(sequencer->settings(), &Impl::DriverCallback, this);
        if (driver) break;
      }
      if (!driver) {
        sequencer.reset();
        return OpenResult::kNoDevice;
      }
      if (sequencer->LoadSoundFont() != OpenResult::kOpened) {
        delete_fluid_audio_driver(driver);
        driver = nullptr;
        sequencer.reset();
        return OpenResult::kNoSoundFont;
      }
      return OpenResult::kOpened;
    }
    if (made->LoadSoundFont() != OpenResult::kOpened) return OpenResult::kNoSoundFont;
    sequencer = std::move(made);
    offline = std::thread([this] { OfflineLoop(); });
    return OpenResult::kOpened;
  }
};

FluidPlayer::FluidPlayer(PostToUi post, AudioOutput output, bool real_time)
    : impl_(std::make_shared<Impl>()) {
  impl_->post = std::move(post);
  impl_->output = output;
  impl_->real_time = real_time;
}

FluidPlayer::~FluidPlayer() = default;

void FluidPlayer::SetNotify(Notify notify) { impl_->notify = std::move(notify); }

OpenResult FluidPlayer::Open(const std::string& path) {
  Close();
  if (OpenResult r = impl_->EnsureOutput(); r != OpenResult::kOpened) return r;
  std::optional<MidiSong> song = ReadSong(path);
  if (!song) return OpenResult::kUnplayable;
  std::lock_guard lock(impl_->mu);
  impl_->sequencer->Load(*song);
  return OpenResult::kOpened;
}

bool FluidPlayer::IsOpen() const {
  std::lock_guard lock(impl_->mu);
  return impl_->sequencer && impl_->sequencer->loaded();
}

void FluidPlayer::Close() {
  std::lock_guard lock(impl_->mu);
  if (!impl_->sequencer) return;
  if (impl_->sequencer->Stop()) impl_->PostEndOfPlay();
  impl_->sequencer->Unload();
}

void FluidPlayer::Stop() {
  std::lock_guard lock(impl_->mu);
  if (impl_->sequencer && impl_->sequencer->Stop()) impl_->PostEndOfPlay();
}

void FluidPlayer::Rewind() {
  std::lock_guard lock(impl_->mu);
  if (impl_->sequencer) impl_->sequencer->Rewind();
}

void FluidPlayer::Play() {
  {
    std::lock_guard lock(impl_->mu);
    if (!impl_->sequencer || !impl_->sequencer->Start()) return;
  }
  impl_->wake.notify_all();
}

std::uint64_t FluidPlayer::RenderedFrames() const { return impl_->rendered; }

RenderResult RenderMidiFile(const std::string& midi_path, int loops, double tail_seconds,
                            const std::function<void(const float*, const float*, int)>& sink) {
  RenderResult out;
  Sequencer sequencer;
  if (OpenResult r = sequencer.Create(); r != OpenResult::kOpened) {
    out.result = r;
    return out;
  }
  std::optional<MidiSong> song = ReadSong(midi_path);
  if (!song) return out;
  if (OpenResult r = sequencer.LoadSoundFont(); r != OpenResult::kOpened) {
    out.result = r;
    return out;
  }
  sequencer.Load(*song);
  out.result = OpenResult::kOpened;
  out.piece_seconds = sequencer.PieceSeconds();
  std::vector<float> left(kBlockFrames), right(kBlockFrames);
  // A new pass starts right at the frame where the last one ended, as a seamless loop would.
  for (int pass = 0; pass < loops; ++pass) {
    sequencer.Rewind();
    sequencer.Start();
    while (sequencer.playing()) {
      int n = static_cast<int>(std::min<std::uint64_t>(kBlockFrames, sequencer.FramesLeft()));
      sequencer.Render(left.data(), right.data(), n);
      sink(left.data(), right.data(), n);
      out.frames += n;
    }
  }
  auto tail = static_cast<std::uint64_t>(std::llround(tail_seconds * kSampleRate));
  while (tail > 0) {
    int n = static_cast<int>(std::min<std::uint64_t>(tail, kBlockFrames));
    sequencer.Render(left.data(), right.data(), n);
    sink(left.data(), right.data(), n);
    out.frames += n;
    tail -= n;
  }
  return out;
}

}  // namespace torvo
