#include "state/sjis.h"

#include <gtest/gtest.h>

#include "state/sjis_literal.h"

using torvo::operator""_sj;

using namespace torvo;

TEST(Sjis, CutsNeverSplitADoubleByteCharacter) {
  struct Case {
    const char* text;
    std::size_t limit;
    const char* want;
  } cases[] = {
      {"ABCDEFGHIJ", 8, "ABCDEFGH"},
      {"あいうえおかきくけ"_sj, 16,
       "あいうえおかきく"_sj},  // nine full-width characters, cut to eight
      {"Aあいうえおかきく"_sj, 16,
       "Aあいうえおかき"_sj},       // the straddling character is dropped whole
      {"ソ表ソ表"_sj, 3, "ソ"_sj},  // trail bytes 0x5C are not mistaken for ASCII
      {"ｱｲｳｴｵ"_sj, 3, "ｱｲｳ"_sj},    // half-width katakana take one byte
      {"短い"_sj, 16, "短い"_sj},
      {"", 4, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(CutToBytes(c.text, c.limit), c.want) << c.text;
}

TEST(Sjis, StoreTextTerminatesAndZeroFills) {
  TextField<10> f;
  f.fill('Z');
  SetField(f, "あいうえおか"_sj);  // 12 bytes into a 10-byte field: 4 characters fit before the NUL
  EXPECT_EQ(FieldText(f), "あいうえ"_sj);
  for (std::size_t i = 8; i < f.size(); ++i) EXPECT_EQ(f[i], '\0');
}

TEST(Sjis, TerminateDropsADanglingLeadByte) {
  TextField<6> f = {'A', 'B', 'C', 'D', '\x82', '\xA0'};
  TerminateField(f);
  EXPECT_EQ(FieldText(f), "ABCD");
}

TEST(Sjis, PaddingCountsBytes) {
  EXPECT_EQ(PadRight("戦士"_sj, 8), "戦士    "_sj);
  EXPECT_EQ(PadLeft("AB", 4), "  AB");
  EXPECT_EQ(PadRight("長い長い長い長い長"_sj, 16), "長い長い長い長い長"_sj);
}

TEST(Sjis, Utf8RoundTripAndRefusal) {
  const char* sjis = "未登録①髙～＼ｿ"_sj;
  std::string utf8 = SjisToUtf8(sjis);
  EXPECT_EQ(utf8, std::string(u8"未登録①髙～＼ｿ"));
  EXPECT_EQ(Utf8ToSjis(utf8), std::string(sjis));
  EXPECT_EQ(Utf8ToSjis("\xF0\x9F\x98\x80"), std::nullopt);  // an emoji has no CP932 form
  EXPECT_EQ(SjisToUtf8("A\x82"), "A\xEF\xBF\xBD");          // a broken byte shows as U+FFFD
}
