/*
 * Turns warriors' abilities into plain coordinates and colours for the party picture, without
 * drawing anything. PartyCharts resolves a draft's roster indices to warrior slots and hands them
 * to WarriorCharts, which places every point through ChartPointAt. The results hold their own
 * copies of the names.
 */
#include "party/party_chart.h"

#include <cmath>

#include "state/sjis_literal.h"

namespace torvo {

namespace {

// The value of pi the charts were always drawn with; the truncated offsets depend on it (a spoke
// at 90 degrees ends at 39, not 40).
constexpr double kChartPi = 3.14159;

// Entry k belongs to ability[k], so the order here must follow the ability order.
constexpr std::array<SpokeStyle, 6> kSpokes = {{
    {30, 0x0000FF, 2, "Ｓ"_sj},
    {90, 0xFFFF00, 3, "Ｄ"_sj},
    {150, 0xFF0000, 2, "Ｈ"_sj},
    {210, 0x00FFFF, 2, "Ｉ"_sj},
    {270, 0xFF00FF, 3, "Ｘ"_sj},
    {330, 0x00FF00, 2, "Ｍ"_sj},
}};

ChartPoint ColumnCentre(int i) { return {60 + 120 * i, 80}; }

}  // namespace

ChartPoint ChartPointAt(ChartPoint centre, int angle_degrees, int distance) {
  // With centre (60, 80), angle 30 and distance 40, the sine product is just under 20 and
  // truncates to 19, the cosine product 34.6 to 34, giving (79, 46).
  double radians = angle_degrees * kChartPi / 180.0;
  return {centre.x + static_cast<int>(distance * std::sin(radians)),
          centre.y - static_cast<int>(distance * std::cos(radians))};
}

const std::array<SpokeStyle, 6>& SpokeStyles() { return kSpokes; }

std::vector<ChartColumn> WarriorCharts(const std::vector<const WarriorSlot*>& warriors) {
  std::vector<ChartColumn> columns;
  for (std::size_t i = 0; i < warriors.size(); ++i) {
    const WarriorSlot& warrior = *warriors[i];
    ChartColumn c;
    c.centre = ColumnCentre(static_cast<int>(i));
    for (int k = 0; k < 6; ++k) {
      c.spoke_ends[k] = ChartPointAt(c.centre, kSpokes[k].angle, kChartSpokeLength);
      ChartPoint letter = ChartPointAt(c.centre, kSpokes[k].angle, kChartLetterDistance);
      c.letters[k] = {letter.x - 6, letter.y - 6};
      // An ability of 60 lies on the circle (30), 80 at the spoke's end (40), and 75 gives 37
      // because the fraction is dropped.
      c.polygon[k] = ChartPointAt(c.centre, kSpokes[k].angle, warrior.ability[k] * 5 / 10);
    }
    // Repeating the first corner closes the outline.
    c.polygon[6] = c.polygon[0];
    c.name = std::string(FieldText(warrior.name));
    // Three pixels per byte is half of a six-pixel byte width, which centres the name: 8 bytes in
    // column 0 start at x = 36.
    c.name_at = {c.centre.x - 3 * static_cast<int>(c.name.size()), 126};
    columns.push_back(std::move(c));
  }
  return columns;
}

std::vector<ChartColumn> PartyCharts(const GameState& state, const PartyDraft& draft) {
  std::vector<const WarriorSlot*> members;
  for (int i = 0; i < draft.count; ++i) members.push_back(&state.slots[draft.members[i]]);
  return WarriorCharts(members);
}

std::array<PositionLabel, 5> PositionLabels() {
  std::array<PositionLabel, 5> labels;
  // The shadow lies 3 pixels right of and below the text; for i = 2 they are at (267, 4) and (264,
  // 1).
  for (int i = 0; i < 5; ++i)
    labels[i] = {std::string(PositionName(i)),
                 {27 + 120 * i, 4},
                 {24 + 120 * i, 1},
                 i == 4 ? 0x800000u : 0x000080u};
  return labels;
}

}  // namespace torvo
