// What every screen shows of a warrior's class and abilities: class names and the gauge scale.
#pragma once

#include <cstdint>
#include <string_view>

namespace torvo {

// Class names by class code 0..15 (only the low four bits count), CP932.
std::string_view ClassName(std::int32_t class_code);
// Gauge progress in percent: value * 5 / 8, so that 160 fills a gauge.
constexpr std::int32_t GaugePercent(std::int32_t value) { return value * 5 / 8; }

}  // namespace torvo
