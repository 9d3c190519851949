/*
 * Builds the Japanese labels the pages share; a warrior's class is derived from its abilities, not
 * read from class_code.
 */
#include "strategy/strategy_tab_qt.h"

#include "state/classes.h"
#include "ui/text_qt.h"

QString StrategyPositionText(int position) { return FromSjis(torvo::PositionName(position)); }

QString StrategyWarriorText(const torvo::WarriorSlot& slot) {
  return FromField(slot.name) + QStringLiteral(u"（") +
         FromSjis(torvo::ClassName(torvo::ClassCodeOf(slot.ability))) + QStringLiteral(u"）");
}
