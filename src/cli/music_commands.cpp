// music list, music render: the music screen's titles and the synthesizer, from a terminal.
#include <CLI/CLI.hpp>
#include <cmath>
#include <iomanip>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "audio/fluid_player.h"
#include "cli/cli_context.h"
#include "files/roster_file.h"
#include "files/whole_write.h"
#include "music/background_music.h"

namespace {

// CountMusicFiles yields the index of the last piece, not a count, so the loops below run up to
// and including last. A negative value means there is no music. The chosen title is the one
// StartTitle derives from the state's stored index and that same last, and it carries the "* "
// mark in the text listing.
void ListMusic(CliContext& ctx, bool json) {
  ctx.RequireReadableFolder();
  torvo::GameState state = ctx.MakeState();
  torvo::InitGameState(state);
  torvo::LoadRoster(state);
  int last = torvo::CountMusicFiles(torvo::FoldersOf(state), state.music_files);
  std::vector<std::string> titles = torvo::ReadMusicTitles(torvo::FoldersOf(state), last);
  int chosen = torvo::StartTitle(state.bgm_index, last);
  // JSON is handled before the check for missing music, so a caller that parses the output gets an
  // object with an empty "titles" array, not the plain sentence below.
  if (json) {
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i <= last; ++i) {
      list.push_back({{"piece", i}, {"file", state.music_files[i]}, {"title", Utf8(titles[i])}});
    }
    std::cout << nlohmann::json{{"last_music_index", last},
                                {"start_title", chosen},
                                {"titles", list}}
                     .dump(2)
              << "\n";
    return;
  }
  if (last < 0) {
    std::cout << "no music files (TORVO_M1.MID is missing or not a MIDI file)\n";
    return;
  }
  for (int i = 0; i <= last; ++i) {
    std::cout << (i == chosen ? "* " : "  ") << i << "  " << state.music_files[i] << "  "
              << Utf8(titles[i]) << "\n";
  }
}

// 16-bit stereo PCM at the synthesizer's rate, written whole: the file appears, or replaces an
// older one, only once the render has ended well.
class WavWriter {
 public:
  // Writes a header for zero data bytes as a placeholder, so that the samples land behind it.
  // Finish overwrites it once the length is known.
  explicit WavWriter(torvo::FileStager& out) : out_(out) { out_.Write(Header(0)); }
  // Takes n frames from two separate channel buffers and interleaves them as left, right. The
  // statistics use the raw value before it is limited, so peak can exceed 1.0 and show by how much
  // a render overshoots.
  void Add(const float* left, const float* right, int n) {
    block_.clear();
    for (int i = 0; i < n; ++i) {
      for (float v : {left[i], right[i]}) {
        float a = std::fabs(v);
        if (a > peak) peak = a;
        // Counts samples, not frames: a frame with both channels at or above full scale adds two.
        // A value of exactly 1.0 counts as well.
        if (a >= 1.0f) ++clipped;
        sum_squares += static_cast<double>(v) * v;
        // Limiting before scaling keeps the result within -32767..32767, which fits 16 bits. For
        // example 0.5 becomes 16383.5, which lround takes to 16384, stored as the bytes 00 40.
        long s = std::lround(std::fmax(-1.0f, std::fmin(1.0f, v)) * 32767.0f);
        block_.push_back(static_cast<char>(s & 0xFF));
        block_.push_back(static_cast<char>((s >> 8) & 0xFF));
      }
    }
    out_.Write(block_);
    frames += static_cast<std::uint64_t>(n);
  }
  // A frame is two channels of two bytes, hence the factor 4. The && chain keeps the order: if the
  // header cannot be rewritten, nothing is committed.
  bool Finish() { return out_.WriteAt(0, Header(frames * 4)) && out_.Finish().Commit(); }
  // Running totals over the Add calls, which RenderMusic reads after Finish for its report.
  float peak = 0;
  std::uint64_t clipped = 0;
  double sum_squares = 0;
  std::uint64_t frames = 0;

 private:
  // Builds 44 bytes whatever data_bytes is, so the final header covers the placeholder exactly and
  // touches no sample.
  static std::string Header(std::uint64_t data_bytes) {
    std::string h;
    // Appends the lowest byte first, as WAV requires: put(16, 4) gives 10 00 00 00.
    auto put = [&h](std::uint32_t v, int bytes) {
      for (int i = 0; i < bytes; ++i) h.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    h += "RIFF";
    // The RIFF size leaves out its own first 8 bytes, so it is the other 36 header bytes plus the
    // data: 1000 frames are 4000 bytes and give 4036.
    put(static_cast<std::uint32_t>(36 + data_bytes), 4);
    h += "WAVEfmt ";
    put(16, 4);
    put(1, 2);  // PCM
    put(2, 2);  // stereo
    put(torvo::kSampleRate, 4);
    // Bytes per second, then the 4 bytes of a frame, then the 16 bits of a sample. All three must
    // change together with the sample format in Add.
    put(torvo::kSampleRate * 4, 4);
    put(4, 2);
    put(16, 2);
    h += "data";
    put(static_cast<std::uint32_t>(data_bytes), 4);
    return h;
  }
  // Held by reference, so the stager must outlive the writer. RenderMusic declares it first for
  // that reason.
  torvo::FileStager& out_;
  std::string block_;
};

// Silence maps to a floor of -200, because log10(0) is minus infinity, which JSON cannot express.
// Full scale 1.0 gives 0 and 0.5 gives about -6.02.
double Decibels(double v) { return v > 0 ? 20 * std::log10(v) : -200.0; }

void RenderMusic(CliContext& ctx, const std::string& midi, const std::string& wav, int loops,
                 double tail, bool json) {
  std::string midi_path = ctx.ResolveFile(midi);
  torvo::FileStager out;
  if (!out.Open(wav)) throw CliError{"cannot write " + wav, 2};
  WavWriter writer(out);
  torvo::RenderResult r =
      torvo::RenderMidiFile(midi_path, loops, tail,
                            [&](const float* l, const float* rr, int n) { writer.Add(l, rr, n); });
  // Tested before the general failure below, which would also match it and blame the MIDI file.
  // Both throws leave before Finish, so the output is not committed.
  if (r.result == torvo::OpenResult::kNoSoundFont) {
    throw CliError{"no General MIDI sound font is installed (Debian: fluid-soundfont-gm)", 3};
  }
  if (r.result != torvo::OpenResult::kOpened) {
    throw CliError{midi_path + " is missing or not a playable standard MIDI file", 1};
  }
  if (!writer.Finish()) throw CliError{"cannot write " + wav, 2};
  double seconds = static_cast<double>(writer.frames) / torvo::kSampleRate;
  // Add sums two squares per frame, so the mean divides by twice the frames. An empty render
  // reports 0 instead of dividing by zero.
  double rms = writer.frames ? std::sqrt(writer.sum_squares / (2.0 * writer.frames)) : 0;
  if (json) {
    std::cout << nlohmann::json{{"piece_seconds", r.piece_seconds},
                                {"seconds", seconds},
                                {"frames", writer.frames},
                                {"sample_rate", torvo::kSampleRate},
                                {"peak_dbfs", Decibels(writer.peak)},
                                {"rms_dbfs", Decibels(rms)},
                                {"clipped_samples", writer.clipped}}
                     .dump(2)
              << "\n";
    return;
  }
  std::cout << std::fixed << std::setprecision(2) << "piece: " << r.piece_seconds
            << " s  wav: " << seconds << " s  peak: " << Decibels(writer.peak)
            << " dBFS  rms: " << Decibels(rms) << " dBFS  clipped samples: " << writer.clipped
            << "\n";
}

}  // namespace

void AddMusicCommands(CLI::App& app, CliContext& ctx) {
  CLI::App* music = app.add_subcommand("music", "Background music: titles and the synthesizer");
  music->require_subcommand(1);

  CLI::App* list = music->add_subcommand("list", "Print the titles the music screen lists");
  // The flag lives in a shared_ptr because parsing and the callback happen after this function has
  // returned. The lambda's copy keeps it alive.
  auto list_json = std::make_shared<bool>(false);
  list->add_flag("--json", *list_json, "One JSON object");
  list->callback([&ctx, list_json] { ListMusic(ctx, *list_json); });

  CLI::App* render = music->add_subcommand(
      "render",
      "Render a MIDI file to a WAV file through the game's synthesizer, faster than real time");
  struct RenderArgs {
    std::string midi, wav;
    int loops = 1;
    double tail = 2.0;
    bool json = false;
  };
  auto args = std::make_shared<RenderArgs>();
  render
      ->add_option("FILE.MID", args->midi,
                   "MIDI file (a bare name is looked for in the game folder)")
      ->required();
  render->add_option("OUT.WAV", args->wav, "WAV file to write")->required();
  render->add_option("--loops", args->loops, "Play the piece this many times in a row")
      ->check(CLI::Range(1, 100));
  render->add_option("--tail", args->tail, "Seconds of release after the last pass")
      ->check(CLI::Range(0.0, 60.0));
  render->add_flag("--json", args->json, "Print the measurements as one JSON object");
  render->callback([&ctx, args] {
    RenderMusic(ctx, args->midi, args->wav, args->loops, args->tail, args->json);
  });
}
