// torvo-cli music list and music render, run as a player would run them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "cli/cli_runner.h"
#include "state/sjis_literal.h"

using torvo::operator""_sj;

namespace {

namespace fs = std::filesystem;
using cli_test::RunCli;

// A MIDI header chunk and nothing after it: length 6, format 0, one track, and 0x01E0 = 480 ticks
// to the quarter note. The explicit size of 14 is needed because the string would otherwise end at
// the first zero byte.
const std::string kMidi = std::string("MThd\0\0\0\6\0\0\0\1\1\xE0", 14);

TEST(MusicList, PrintsTheTitlesTheMusicScreenLists) {
  cli_test::Folder folder;
  // TORVO_M4.MID is left out on purpose. The list has to stop at the gap, so TORVO_M5.MID does not
  // appear and the last index is 2, for files 1 to 3 counted from 0.
  for (const char* name : {"TORVO_M1.MID", "TORVO_M2.MID", "TORVO_M3.MID", "TORVO_M5.MID"}) {
    folder.Write(name, kMidi);
  }
  // Only the first title is given; the second and third tunes must fall back to a title made from
  // their number.
  folder.Write("BGM_TITL.CFG", "朝の広場\r\n"_sj);
  cli_test::Run run = RunCli({"--dir", folder.str(), "music", "list", "--json"});
  ASSERT_EQ(run.exit_code, 0);
  nlohmann::json j = nlohmann::json::parse(run.out);
  EXPECT_EQ(j["last_music_index"], 2);
  EXPECT_EQ(j["start_title"], 0);
  ASSERT_EQ(j["titles"].size(), 3u);
  EXPECT_EQ(j["titles"][0]["title"], u8"朝の広場");
  EXPECT_EQ(j["titles"][1]["title"], u8"２番目のＢＧＭ　");
  EXPECT_EQ(j["titles"][2]["file"], "TORVO_M3.MID");

  cli_test::Run text = RunCli({"--dir", folder.str(), "music", "list"});
  // The asterisk marks the start title, index 0 here.
  EXPECT_EQ(text.out, std::string("* 0  TORVO_M1.MID  ") + u8"朝の広場" + "\n  1  TORVO_M2.MID  " +
                          u8"２番目のＢＧＭ　" + "\n  2  TORVO_M3.MID  " + u8"３番目のＢＧＭ　" +
                          "\n");
}

TEST(MusicList, SaysSoWhenThereIsNoMusic) {
  cli_test::Folder folder;
  cli_test::Run run = RunCli({"--dir", folder.str(), "music", "list"});
  // Having no music is an answer and not a failure, hence exit code 0.
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, "no music files (TORVO_M1.MID is missing or not a MIDI file)\n");
}

TEST(MusicRender, RefusesAFileThatIsNotAPlayableMidiFile) {
  cli_test::Folder folder;
  // Begins like a MIDI file but has no MThd tag.
  folder.Write("BAD.MID", "MTgarbage that is no header");
  std::string wav = folder.str() + "/bad.wav";
  EXPECT_EQ(RunCli({"--dir", folder.str(), "music", "render", "BAD.MID", wav}).exit_code, 1);
  EXPECT_EQ(RunCli({"--dir", folder.str(), "music", "render", "NONE.MID", wav}).exit_code, 1);
}

// The WAV file is written whole: a render that fails leaves an older file of that name as it was,
// with no temporary file beside it, and a read-only one is not replaced.
TEST(MusicRender, AFailedRenderLeavesTheOlderFileAsItWas) {
  // The output has a folder to itself, so that its entries can be counted below.
  cli_test::Folder game, out;
  game.Write("BAD.MID", "MTgarbage that is no header");
  out.Write("old.wav", "an older render");
  const std::string wav = out.file("old.wav");
  EXPECT_EQ(RunCli({"--dir", game.str(), "music", "render", "BAD.MID", wav}).exit_code, 1);
  EXPECT_EQ(out.Read("old.wav"), "an older render");
  // One entry means that old.wav is alone, with no temporary file left over.
  EXPECT_EQ(std::distance(fs::directory_iterator(out.str()), fs::directory_iterator()), 1);

  // Takes away every write permission. The tune rendered next is a good one, so the read-only
  // target is the only thing in the way; that gives exit code 2, where a bad MIDI file gave 1.
  fs::permissions(wav, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const std::string assets =
      (fs::path(TORVO_TEST_DATA).parent_path().parent_path() / "assets").string();
  cli_test::Run run = RunCli({"--dir", assets, "music", "render", "TORVO_M1.MID", wav});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.err, "torvo-cli: cannot write " + wav + "\n");
  EXPECT_EQ(out.Read("old.wav"), "an older render");
}

// Every shipped tune, rendered whole through the game's synthesizer: sound all through, no
// clipping, and exactly the length its source gives. One test a tune, so that the runner spreads
// the renders over the cores.
struct ShippedTune {
  const char* file;
  double seconds;
};

class MusicRenderTune : public ::testing::TestWithParam<ShippedTune> {};

TEST_P(MusicRenderTune, IsAudibleUnclippedAndOfItsLength) {
  const ShippedTune& t = GetParam();
  const std::string assets =
      (fs::path(TORVO_TEST_DATA).parent_path().parent_path() / "assets").string();
  cli_test::Folder out;
  // With no tail added, the rendered length has to equal the length of the piece, so both figures
  // below are held to the same number.
  cli_test::Run run = RunCli({"--dir", assets, "music", "render", t.file, out.str() + "/tune.wav",
                              "--tail", "0", "--json"});
  ASSERT_EQ(run.exit_code, 0);
  nlohmann::json j = nlohmann::json::parse(run.out);
  EXPECT_NEAR(j["piece_seconds"].get<double>(), t.seconds, 0.01);
  EXPECT_NEAR(j["seconds"].get<double>(), t.seconds, 0.01);
  // A frame is two 16-bit samples, 4 bytes. A tune of 75 seconds at 44100 Hz has 3307500 frames,
  // so 13230000 data bytes and a file 44 bytes longer.
  const std::uint64_t data_bytes = 4u * j["frames"].get<std::uint64_t>();
  EXPECT_EQ(fs::file_size(out.str() + "/tune.wav"), 44u + data_bytes);
  // The header, written last, names the lengths: RIFF size, 16-bit stereo at 44.1 kHz, data size.
  auto le32 = [](const std::string& b, int at) {
    std::uint32_t v = 0;
    // Takes the highest byte first: 44 AC 00 00 becomes 0x0000AC44 = 44100. The cast to unsigned
    // char keeps bytes from 0x80 up from being extended with sign bits.
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
  };
  const std::string head = out.Read("tune.wav").substr(0, 44);
  EXPECT_EQ(head.substr(0, 4) + head.substr(8, 8) + head.substr(36, 4), "RIFFWAVEfmt data");
  // The RIFF size leaves out the tag and the size field themselves: 44 - 8 = 36 header bytes plus
  // the data.
  EXPECT_EQ(le32(head, 4), 36u + data_bytes);
  // Reads two 16-bit fields at once, the format 1 in the low half and the channel count 2 in the
  // high half.
  EXPECT_EQ(le32(head, 20), 0x00020001u);  // PCM, two channels
  EXPECT_EQ(le32(head, 24), 44100u);
  EXPECT_EQ(le32(head, 40), data_bytes);
  EXPECT_GT(j["rms_dbfs"].get<double>(), -30.0) << "too quiet";
  EXPECT_LT(j["peak_dbfs"].get<double>(), -1.0) << "too close to clipping";
  EXPECT_EQ(j["clipped_samples"], 0);
}

INSTANTIATE_TEST_SUITE_P(
    EveryShippedTune, MusicRenderTune,
    ::testing::Values(ShippedTune{"TORVO_M1.MID", 75.0}, ShippedTune{"TORVO_M2.MID", 69.565},
                      ShippedTune{"TORVO_M3.MID", 101.053}, ShippedTune{"TORVO_M4.MID", 100.0},
                      ShippedTune{"TORVO_M5.MID", 85.714}, ShippedTune{"TORVO_M6.MID", 83.478},
                      ShippedTune{"TORVO_M7.MID", 85.714}, ShippedTune{"TORVO_M8.MID", 63.158},
                      ShippedTune{"TORVO_F1.MID", 72.0}, ShippedTune{"TORVO_F2.MID", 82.759}),
    [](const ::testing::TestParamInfo<ShippedTune>& info) {
      // Test names may hold only letters, digits and underscores, so the extension goes with its
      // dot: TORVO_M1.MID becomes TORVO_M1.
      std::string name = info.param.file;
      return name.substr(0, name.find('.'));
    });

}  // namespace
