/*
 * Looks up a class name by its code.
 */
#include "state/classes.h"

#include <array>

#include "state/sjis_literal.h"

namespace torvo {

namespace {

constexpr std::array<const char*, 16> kClassNames = {
    "戦士"_sj, "幻術師"_sj,   "風使い"_sj, "黒魔導師"_sj, "超兄貴"_sj, "僧侶"_sj,
    "盗賊"_sj, "仙人"_sj,     "狂戦士"_sj, "くのいち"_sj, "武闘家"_sj, "忍者"_sj,
    "騎士"_sj, "魔導騎士"_sj, "侍"_sj,     "聖者"_sj};

}  // namespace

// The mask keeps any code inside the table: 17 gives entry 1 and -1 gives entry 15.
std::string_view ClassName(std::int32_t class_code) { return kClassNames[class_code & 15]; }

}  // namespace torvo
