// Reading standard MIDI files: timing from the tempo map, and damaged files refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "music/midi_file.h"

namespace {

// Each cast keeps only the low eight bits, so the shifts pick out the bytes from the highest down:
// 6 becomes 00 00 00 06. The braces build the string from four chars, so zero bytes stay in it.
std::string Be32(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}

// Format and track count fill only the low byte of their two-byte fields, so they must stay below
// 256. The division is split over both bytes: 480 is 0x01E0 and is stored as 01 E0.
std::string Header(int format, int tracks, int division) {
  return "MThd" + Be32(6) +
         std::string{0,
                     static_cast<char>(format),
                     0,
                     static_cast<char>(tracks),
                     static_cast<char>(division >> 8),
                     static_cast<char>(division)};
}

// The length is taken from the body, so a damaged body still sits in a chunk whose length is
// right.
std::string Track(const std::string& body) { return "MTrk" + Be32(body.size()) + body; }

// The explicit length is needed because the literal starts with a zero byte; built from the
// pointer alone, the string would be empty.
const std::string kEnd("\x00\xFF\x2F\x00", 4);

// 480 ticks a quarter: note on at 0, off at 480 (0x83 0x60), end of track.
const std::string kNoteBody = std::string("\x00\x90\x3C\x64\x83\x60\x80\x3C\x00", 9) + kEnd;

// The tempo events stand in the first track and the notes in the second, so the times come out
// right only if one tempo map serves all tracks. 0x0F4240 is 1,000,000 microseconds a quarter and
// 0x03D090 is 250,000.
TEST(ParseMidi, TimesFollowTheTempoMap) {
  // Tempo 1 s a quarter from tick 0, 0.25 s a quarter from tick 480.
  std::string conductor = std::string("\x00\xFF\x51\x03\x0F\x42\x40", 7) +
                          std::string("\x83\x60\xFF\x51\x03\x03\xD0\x90", 8) + kEnd;
  // The delta 0x87 0x40 is 7 * 128 + 64 = 960 ticks. No status byte follows it, so 0x90 from the
  // first note still holds.
  std::string notes = std::string("\x00\x90\x3C\x64", 4) +
                      std::string("\x87\x40\x3C\x00", 4) +  // running status
                      std::string("\x00\xF0\x02\x7E\xF7", 5) + kEnd;
  auto song = torvo::ParseMidi(Header(1, 2, 480) + Track(conductor) + Track(notes));
  ASSERT_TRUE(song);
  // The tempo changes, the F0 message and the end of track yield no events, which leaves the two
  // notes.
  ASSERT_EQ(song->events.size(), 2u);
  EXPECT_DOUBLE_EQ(song->events[0].seconds, 0.0);
  // A note on with velocity 0 is handed on as it stands and not turned into 0x80.
  EXPECT_EQ(song->events[1].status, 0x90);
  EXPECT_EQ(song->events[1].data2, 0);
  EXPECT_DOUBLE_EQ(song->events[1].seconds, 1.0 + 0.25);  // tick 960
  EXPECT_DOUBLE_EQ(song->length, 1.25);
}

// With no tempo event a quarter lasts half a second. In 0xE728 the high byte 0xE7 is -25 as a
// signed byte, which marks frame-based time, and 0x28 is 40 ticks a frame.
TEST(ParseMidi, DefaultTempoAndSmpteTime) {
  auto metrical = torvo::ParseMidi(Header(0, 1, 480) + Track(kNoteBody));
  ASSERT_TRUE(metrical);
  EXPECT_DOUBLE_EQ(metrical->length, 0.5);
  // 25 frames of 40 ticks: 480 ticks are 0.48 s.
  auto smpte = torvo::ParseMidi(Header(0, 1, 0xE728) + Track(kNoteBody));
  ASSERT_TRUE(smpte);
  EXPECT_NEAR(smpte->length, 0.48, 1e-9);
}

TEST(ParseMidi, RefusesDamagedFiles) {
  // 35 bytes: 14 of header, 8 of chunk head and 13 of body. Cutting three off the end leaves 10
  // where the track still claims 13.
  const std::string good = Header(0, 1, 480) + Track(kNoteBody);
  struct Case {
    const char* why;
    std::string bytes;
  } cases[] = {
      {"only MT", "MT"},
      {"MT and garbage", "MTgarbage that is not a header at all"},
      {"cut in the header", good.substr(0, 10)},
      {"track length past the end", good.substr(0, good.size() - 3)},
      {"no track", Header(0, 1, 480)},
      {"format 2", Header(2, 1, 480) + Track(kNoteBody)},
      {"division 0", Header(0, 1, 0) + Track(kNoteBody)},
      {"data byte with no running status",
       Header(0, 1, 480) + Track(std::string("\x00\x3C\x64", 3) + kEnd)},
      {"status byte where data belongs",
       Header(0, 1, 480) + Track(std::string("\x00\x90\x3C\x90", 4) + kEnd)},
      {"variable length of five bytes",
       Header(0, 1, 480) + Track(std::string("\x80\x80\x80\x80\x00\x90\x3C\x64", 8) + kEnd)},
      {"note number of 0x80 or more",
       Header(0, 1, 480) + Track(std::string("\x00\x90\x80\x64\x83\x60\x80\x3C\x00", 9) + kEnd)},
      {"velocity of 0x80 or more",
       Header(0, 1, 480) + Track(std::string("\x00\x90\x3C\xC0\x83\x60\x80\x3C\x00", 9) + kEnd)},
      {"program number of 0x80 or more",
       Header(0, 1, 480) + Track(std::string("\x00\xC0\x81", 3) + kNoteBody)},
      {"system common message",
       Header(0, 1, 480) + Track(std::string("\x00\xF2\x00\x00", 4) + kEnd)},
      {"piece of no length", Header(0, 1, 480) + Track(std::string("\x00\x90\x3C\x64", 4) + kEnd)},
      {"tempo of zero",
       Header(0, 1, 480) + Track(std::string("\x00\xFF\x51\x03\x00\x00\x00", 7) + kNoteBody)},
  };
  for (const Case& c : cases) EXPECT_FALSE(torvo::ParseMidi(c.bytes)) << c.why;
  // Without this check a parser that refuses everything would pass the loop above.
  EXPECT_TRUE(torvo::ParseMidi(good));
}

// A shipped tune cut short or with bytes overwritten: refused, or read into events in time order
// within the piece, never read past its end.
TEST(ParseMidi, DamagedShippedTuneIsRefusedOrReadSafely) {
  // From the test data's folder: __FILE__ is relative when a compiler cache rewrites the paths.
  std::filesystem::path tune = std::filesystem::path(TORVO_TEST_DATA).parent_path().parent_path() /
                               "assets" / "TORVO_M3.MID";
  std::ifstream in(tune, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  // An unreadable file gives an empty string. The cutting loop would then test nothing, and the
  // overwriting loop would take a remainder by zero.
  ASSERT_GT(bytes.size(), 1000u);
  // A refusal passes. A failed ASSERT leaves only this lambda, so the remaining damaged copies are
  // still tried.
  auto check = [](const std::string& damaged) {
    auto song = torvo::ParseMidi(damaged);
    if (!song) return;
    // Starting at zero also catches a negative time on the first event.
    double last = 0;
    for (const torvo::MidiEvent& e : song->events) {
      ASSERT_GE(e.seconds, last);
      ASSERT_LE(e.seconds, song->length);
      ASSERT_GE(e.status, 0x80);
      last = e.seconds;
    }
  };
  for (std::size_t cut = 0; cut < bytes.size(); cut += 7) check(bytes.substr(0, cut));
  // The fixed seed gives the same damage on each run, so a failing round can be repeated.
  std::mt19937 random(5);
  for (int round = 0; round < 2000; ++round) {
    std::string damaged = bytes;
    // Two of the three writes may hit the same place, or write the value already there, so a round
    // changes at most three bytes.
    for (int k = 0; k < 3; ++k) damaged[random() % damaged.size()] = static_cast<char>(random());
    check(damaged);
  }
}

}  // namespace
