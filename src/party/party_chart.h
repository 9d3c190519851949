// Geometry of the party screen's picture: five ability charts and the five position labels.
//
// Column i (0..4) is centred at (60 + 120 i, 80). Each chart: a circle of radius 30, six spokes
// of length 40 with a letter at distance 46, the warrior's polygon through its six abilities at
// distance value * 5 / 10, and its name at (cx - 3 * name bytes, 126). A point at angle a
// (degrees clockwise from straight up) and distance r is (cx + trunc(r sin a), cy - trunc(r cos a))
// with pi taken as 3.14159, each offset truncated toward zero.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "party/party_draft.h"
#include "state/game_state.h"

namespace torvo {

inline constexpr int kChartWidth = 597;
inline constexpr int kChartHeight = 141;
inline constexpr int kChartCircleRadius = 30;
inline constexpr int kChartSpokeLength = 40;
inline constexpr int kChartLetterDistance = 46;

struct ChartPoint {
  int x = 0;
  int y = 0;
  bool operator==(const ChartPoint&) const = default;
};

ChartPoint ChartPointAt(ChartPoint centre, int angle_degrees, int distance);

// One spoke per ability, in ability order.
struct SpokeStyle {
  int angle;
  std::uint32_t rgb;  // 0xRRGGBB
  int pen_width;
  std::string_view letter;  // CP932
};
const std::array<SpokeStyle, 6>& SpokeStyles();

struct ChartColumn {
  ChartPoint centre;
  std::array<ChartPoint, 6> spoke_ends;
  std::array<ChartPoint, 6> letters;  // top-left corner of each letter's text
  std::array<ChartPoint, 7> polygon;  // at, df, hp, in, dx, mp, at again
  ChartPoint name_at;
  std::string name;  // CP932
};
// The charts of the draft's members, in bout order.
std::vector<ChartColumn> PartyCharts(const GameState& state, const PartyDraft& draft);
// The charts of up to five warriors, in bout order (a line-up shown elsewhere as the party screen
// shows its members).
std::vector<ChartColumn> WarriorCharts(const std::vector<const WarriorSlot*>& warriors);

struct PositionLabel {
  std::string text;      // CP932: 先鋒 次鋒 中堅 副将 主将
  ChartPoint shadow_at;  // drawn first, in silver
  ChartPoint text_at;
  std::uint32_t rgb;  // navy, maroon for 主将
};
std::array<PositionLabel, 5> PositionLabels();

inline constexpr std::uint32_t kSilver = 0xC0C0C0;

}  // namespace torvo
